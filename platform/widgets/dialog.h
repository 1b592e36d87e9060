// TDialog: a dialog window built from a dialog template. Create shows it modeless; Execute runs
// it modally and returns its result. The template's place is that of the window's outer frame,
// counted from the outer top-left corner of the program's main window as it stands when the
// dialog is made (from the screen's corner while there is none), so that each dialog shows
// beside that window wherever the user has put it; the frame is kept wholly on the main window's
// screen. Under a window manager the window moves once the frame's size is known, so that the
// whole frame fits. A modeless dialog made while another of its template shows stands one title
// bar down and to the right of the latest of them, so that neither hides the other. OK (command 1) closes it with result 1, Cancel (command 2),
// Escape and a close request destroy its window with result 2. A derived dialog extends the
// command table (TEventTable: its own rows first, then TDialog's) and binds its controls by id
// (static.h, edit.h) in its constructor. The object outlives its window: Destroy keeps it.
#pragma once

#include "platform/widgets/dialog_template.h"
#include "platform/widgets/window.h"

#include <QElapsedTimer>
#include <QPoint>
#include <QRect>

#include <span>

class QEventLoop;

class TDialog : public TEventTable<TDialog, TWindow> {
public:
  // Raises TXWindow when there is no template with this id.
  TDialog(TWindow* parent, int resourceId);
  TDialog(TWindow* parent, const DialogTemplate& dialogTemplate);
  ~TDialog() override;

  // Creates the window modeless and shows it. With no parent window it is a top-level window of
  // its own, owned by no other window, and every other window stays usable while it shows.
  void Create() override;
  // Creates the window modal to its parent (to the whole program when it has none), shows it,
  // and returns when the window has gone: the result given to Destroy, or -1 when it went with
  // its parent.
  int Execute();
  // Destroys the window, records `result` and ends a modal run.
  void Destroy(int result = IDCANCEL) override;

  const DialogTemplate* GetTemplate() const override { return &Template; }
  // The widget of the item with this id while the window exists, else nullptr.
  QWidget* GetItem(int id) const;
  // Makes the text item `labelId` the label of `control` for screen readers, which then name
  // the control by that text and find the one through the other. Once both windows exist.
  void SetLabelFor(int labelId, const TWindow& control);

  // The class's own rows of its command table.
  static std::span<const TEventEntry> EventTable();

protected:
  // Creates the windows of the bound and coded controls; a derived dialog calls it first.
  void SetupWindow() override;
  QWidget* CreateWidget(QWidget* parentWidget) override;
  void WindowGone() override;
  std::uint32_t EvClose(std::uint32_t, std::uint32_t) override;

  void CmOk();     // CloseWindow(IDOK)
  void CmCancel(); // Destroy(IDCANCEL)

  bool HandleEvent(QEvent* event) override;

private:
  enum class TMode { Modeless, Modal };
  void CreateDialog(TMode mode);
  void PlaceOnScreen();
  QPoint KeptOnScreen(const QRect& outer) const;
  void FitToFrame();

  const DialogTemplate& Template;
  TMode Mode = TMode::Modeless;
  QEventLoop* ModalLoop = nullptr;
  int Result = -1;
  // Where the outer frame's top-left corner belongs, in screen pixels, the screen's area it is
  // kept in, and whether the window still waits to learn its frame.
  QPoint Anchor;
  QRect ScreenArea;
  bool AwaitingFrame = false;
  int FitMoves = 0;
  QElapsedTimer SinceShown;
};
