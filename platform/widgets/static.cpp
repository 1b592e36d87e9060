/*
 * Passes a dialog item's text between the program's 8-bit strings and the Qt widget, which holds
 * the only copy of it. While there is no widget, writes are dropped and reads give an empty text.
 */
#include "platform/widgets/static.h"

#include "platform/widgets/text.h"

#include <QWidget>

TStatic::TStatic(TWindow* parent, int resourceId, unsigned textLimit)
    : TStatic(parent, resourceId, textLimit, DialogClass::Static) {}

TStatic::TStatic(TWindow* parent, int resourceId, unsigned textLimit, DialogClass itemClass)
    : TControl(parent, resourceId, itemClass), TextLimit(textLimit) {}

void TStatic::SetText(const char* text) {
  if (QWidget* widget = GetWidget()) SetWidgetText(*widget, FromText(text));
}

int TStatic::GetText(char* buffer, int size) const {
  QByteArray text;
  if (QWidget* widget = GetWidget()) text = ToText(WidgetText(*widget));
  // A null buffer ends here, before the next step would read it.
  if (CopyText(text, buffer, size) == 0) return 0;
  return RemoveCarriageReturns(buffer);
}

int TStatic::GetTextLen() const {
  QWidget* widget = GetWidget();
  return widget ? static_cast<int>(ToText(WidgetText(*widget)).size()) : 0;
}
