#include "platform/widgets/edit.h"

#include "platform/widgets/dialog_builder.h"
#include "platform/widgets/text.h"

#include <QLabel>
#include <QLineEdit>
#include <QValidator>

#include <string>

namespace {

// Refuses an edit that would make the 8-bit text longer than the limit.
class ByteLimitValidator : public QValidator {
public:
  ByteLimitValidator(unsigned limit, QObject* parent) : QValidator(parent), Limit(limit) {}

  State validate(QString& input, int&) const override {
    return static_cast<unsigned>(ToText(input).size()) <= Limit ? Acceptable : Invalid;
  }

private:
  unsigned Limit;
};

void LimitText(QLineEdit& edit, unsigned limit) {
  const QValidator* old = edit.validator();
  edit.setValidator(nullptr);
  delete old;
  if (limit == 0) {
    edit.setMaxLength(32767); // QLineEdit's own default
    return;
  }
  // A character takes at least one byte, so the character limit is never the tighter one; it
  // also cuts a longer text that is set in code.
  edit.setMaxLength(static_cast<int>(limit));
  edit.setValidator(new ByteLimitValidator(limit, &edit));
}

} // namespace

TEdit::TEdit(TWindow* parent, int resourceId, unsigned textLimit)
    : TStatic(parent, resourceId, textLimit, DialogClass::EntryField) {}

void TEdit::SetTextLimit(unsigned limit) {
  TextLimit = limit;
  if (auto* edit = qobject_cast<QLineEdit*>(GetWidget())) LimitText(*edit, TextLimit);
}

void TEdit::SetLabel(int labelId) {
  const DialogTemplate* dialogTemplate = GetParent()->GetTemplate();
  const DialogItem* item = dialogTemplate ? dialogTemplate->FindItem(labelId) : nullptr;
  if (!item || item->Class != DialogClass::Static)
    throw TXWindow("Entry field " + std::to_string(GetId()) + " has no static text " +
                   std::to_string(labelId) + " to be named by");
  LabelId = labelId;
  if (QWidget* field = GetWidget()) BindLabel(*field);
}

QWidget* TEdit::CreateWidget(QWidget* parentWidget) {
  QWidget* widget = TStatic::CreateWidget(parentWidget);
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) LimitText(*edit, TextLimit);
  BindLabel(*widget);
  return widget;
}

// Qt names a field after the label whose buddy it is.
void TEdit::BindLabel(QWidget& field) const {
  if (LabelId == 0 || !field.parentWidget()) return;
  if (auto* label = qobject_cast<QLabel*>(FindDialogItem(*field.parentWidget(), LabelId)))
    label->setBuddy(&field);
}
