// Turns a dialog template into Qt widgets: places and sizes the frame and its items in dialog
// units of the frame's font, converting the lower-left origin of the templates into Qt's
// top-left one, and gives each item its class's widget, text and styles. It builds; it does not
// run a dialog (dialog.h does).
#pragma once

#include "platform/widgets/dialog_template.h"

#include <QPoint>
#include <QRect>

#include <functional>

class QFont;
class QWidget;

// Dialog units of one font: across, a quarter of the average character width; up, an eighth of
// the character height.
class DialogUnits {
public:
  explicit DialogUnits(const QFont& font);

  int ToPixelsX(int units) const;
  int ToPixelsY(int units) const;
  // Where a dialog's frame stands from the window it belongs to, in pixels right and down: the
  // template counts its x and y from the lower-left corner of a screen whose main window stood
  // in that corner, so, mirrored to a top-left origin, they count from that window's top-left
  // corner.
  QPoint Offset(const DialogItem& frame) const;
  // The pixel rectangle, top-left origin, of an item whose lower-left corner is x, y units from
  // the lower-left corner of a parent `parentHeight` pixels high, cx by cy units in size. Each
  // edge is converted on its own, so items that share an edge in units share it in pixels.
  QRect Place(int x, int y, int cx, int cy, int parentHeight) const;

private:
  int CharWidth;
  int CharHeight;
};

// Gives `frame` the template's frame (title, font, size, colours, frame controls) and creates
// the items as its children; where the frame stands is the dialog's to say (dialog.h). The font is the frame's, at 10 points or more; dialog units are taken from it.
// A button reports its id through `onCommand` when pressed, except a help button.
void BuildDialog(const DialogTemplate& dialogTemplate, QWidget& frame,
                 const std::function<void(int id)>& onCommand);

// The item widget with this id among the children of a built dialog, or nullptr.
QWidget* FindDialogItem(const QWidget& dialog, int id);
