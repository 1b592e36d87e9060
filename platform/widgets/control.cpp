#include "platform/widgets/control.h"

#include "platform/widgets/dialog_builder.h"

#include <QWidget>

#include <algorithm>
#include <string>

namespace {

const char* ClassName(DialogClass itemClass) {
  switch (itemClass) {
  case DialogClass::Frame:
    return "frame";
  case DialogClass::Static:
    return "static text";
  case DialogClass::Button:
    return "button";
  case DialogClass::EntryField:
    return "entry field";
  case DialogClass::TextField:
    return "text field";
  case DialogClass::ComboBox:
    return "combo box";
  case DialogClass::Picture:
    return "picture";
  }
  return "item";
}

TWindow* RequireParent(TWindow* parent) {
  if (!parent) throw TXWindow("A control needs a parent window");
  return parent;
}

} // namespace

TControl::TControl(TWindow* parent, int resourceId, DialogClass itemClass)
    : TWindow(RequireParent(parent), nullptr), Id(resourceId), FromTemplate(true) {
  const DialogTemplate* dialogTemplate = parent->GetTemplate();
  const DialogItem* item = dialogTemplate ? dialogTemplate->FindItem(resourceId) : nullptr;
  if (!item || item->Class != itemClass) {
    std::string owner =
        dialogTemplate ? "Dialog " + std::to_string(dialogTemplate->Id) : "The parent window";
    throw TXWindow(owner + " has no " + ClassName(itemClass) + " " + std::to_string(resourceId));
  }
  // Joining comes last: a throw above skips ~TControl, so an entry made earlier would dangle.
  parent->Children.push_back(this);
}

TControl::TControl(TWindow* parent, int id, const char* title, int x, int y, int w, int h)
    : TWindow(RequireParent(parent), title), Id(id), FromTemplate(false) {
  SetWindowPos(0, x, y, w, h, kSwpNoZOrder);
  parent->Children.push_back(this);
}

TControl::~TControl() {
  // The parent must still be alive here; a control already off the list changes nothing.
  auto& siblings = GetParent()->Children;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
}

QWidget* TControl::CreateWidget(QWidget* parentWidget) {
  if (!parentWidget)
    throw TXWindow("The parent of control " + std::to_string(Id) + " has no window");
  QWidget* widget = nullptr;
  if (FromTemplate) {
    widget = FindDialogItem(*parentWidget, Id);
    if (!widget) throw TXWindow("The window of control " + std::to_string(Id) + " is missing");
  } else {
    widget = CreateControlWidget(parentWidget);
    // Qt leaves a child hidden when it is added to a parent that already shows.
    widget->show();
  }
  return widget;
}

void TControl::PlaceFromOuterCorner(int x, int y, int titleBar) {
  Outer = OuterPlace{x, y, titleBar};
  FollowOuterCorner();
}

void TControl::SetupWindow() {
  TWindow::SetupWindow();
  FollowOuterCorner();
}

// Qt places children inside the decoration, so the control stands that much further up and
// left in the parent's own coordinates.
void TControl::FollowOuterCorner() {
  QWidget* window = GetParent()->GetWidget();
  if (!Outer || !window || !GetWidget()) return;
  const QPoint decoration = window->geometry().topLeft() - window->frameGeometry().topLeft();
  // The taller of the real and the nominal title bar comes off Y. With a place of 10, 50 and a
  // nominal 20, a decoration 1 wide and 30 high gives 9, 20, and no decoration gives 10, 30;
  // neither goes below 0.
  const int titleBar = std::max(decoration.y(), Outer->TitleBar);
  const TWindowAttr& place = GetAttributes();
  SetWindowPos(0, std::max(0, Outer->X - decoration.x()), std::max(0, Outer->Y - titleBar), place.W,
               place.H, kSwpNoSize | kSwpNoZOrder);
}

QWidget* TControl::CreateControlWidget(QWidget* parentWidget) {
  return new QWidget(parentWidget);
}
