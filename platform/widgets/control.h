// TControl: a window inside a dialog or frame, such as a text, an entry field or a gauge. Either
// it stands for an item of its parent's dialog template, bound by id when the parent's window is
// created, or it is created in code at a place in pixels. The parent owns it: its window goes
// with the parent's, and the parent deletes the object (one deleted first leaves its parent).
#pragma once

#include "platform/widgets/dialog_template.h"
#include "platform/widgets/window.h"

#include <optional>

class TControl : public TWindow {
public:
  ~TControl() override;

  int GetId() const { return Id; }

  // Places the control at x, y counted from the outer top-left corner of the parent's window,
  // title bar and border included, and keeps it there: the window system tells the size of that
  // decoration only once the window shows, and may tell it anew whenever it moves. Where no
  // title bar of at least `titleBar` pixels is drawn (no window manager), the place is counted
  // as if one that high were there, so the layout stays as it was drawn.
  void PlaceFromOuterCorner(int x, int y, int titleBar);

protected:
  // Binds to the item `resourceId` of the parent's dialog template, which must be of class
  // `itemClass`; raises TXWindow at once when the template has no such item.
  TControl(TWindow* parent, int resourceId, DialogClass itemClass);
  // A control created in code, x and y in pixels from the parent's top-left corner.
  TControl(TWindow* parent, int id, const char* title, int x, int y, int w, int h);

  QWidget* CreateWidget(QWidget* parentWidget) override;
  void SetupWindow() override;
  // Makes the widget of a control created in code.
  virtual QWidget* CreateControlWidget(QWidget* parentWidget);

private:
  friend class TWindow;

  struct OuterPlace {
    int X;
    int Y;
    int TitleBar;
  };

  // Moves the control to its place from the parent's outer corner, if it has one.
  void FollowOuterCorner();

  int Id;
  bool FromTemplate;
  std::optional<OuterPlace> Outer;
};
