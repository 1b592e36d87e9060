// TControl: a window inside a dialog or frame, such as a text, an entry field or a gauge. Either
// it stands for an item of its parent's dialog template, bound by id when the parent's window is
// created, or it is created in code at a place in pixels. The parent owns it: its window goes
// with the parent's, and the object is deleted with the parent unless it is deleted first.
#pragma once

#include "platform/widgets/dialog_template.h"
#include "platform/widgets/window.h"

class TControl : public TWindow {
public:
  ~TControl() override;

  int GetId() const { return Id; }

protected:
  // Binds to the item `resourceId` of the parent's dialog template, which must be of class
  // `itemClass`; raises TXWindow at once when the template has no such item.
  TControl(TWindow* parent, int resourceId, DialogClass itemClass);
  // A control created in code, x and y in pixels from the parent's top-left corner.
  TControl(TWindow* parent, int id, const char* title, int x, int y, int w, int h);

  QWidget* CreateWidget(QWidget* parentWidget) override;
  // Makes the widget of a control created in code.
  virtual QWidget* CreateControlWidget(QWidget* parentWidget);

private:
  int Id;
  bool FromTemplate;
};
