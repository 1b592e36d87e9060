#include "platform/widgets/dialog.h"

#include "platform/widgets/application.h"
#include "platform/widgets/dialog_builder.h"
#include "platform/widgets/frame_hints.h"
#include "platform/widgets/frame_window.h"
#include "platform/widgets/post_message.h"
#include "platform/widgets/templates.h"

#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QMargins>
#include <QScreen>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

const DialogTemplate& RequireTemplate(int resourceId) {
  const DialogTemplate* found = FindDialogTemplate(resourceId);
  if (!found)
    throw TXWindow("Cannot load dialog " + std::to_string(resourceId) +
                   ": there is no such dialog template");
  return *found;
}

// The dialog's widget. Escape reaches reject(), which here issues the cancel command, so that
// the dialog's command table decides; Enter presses the default button as QDialog does.
class DialogWidget : public QDialog {
public:
  DialogWidget(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {}

  void reject() override { WinPostMsg(TWindow::HandleOf(*this), WM_COMMAND, IDCANCEL, 0); }
};

// The title bar a dialog is taken to have where no window manager draws one, so that dialogs
// stacked one title bar apart still show their edges.
constexpr int kNominalTitleBar = 20;

// How long after showing, and in how many moves at most, a window is fitted to its frame.
constexpr qint64 kSettleTime = 2000;
constexpr int kMostFitMoves = 3;

// The dialogs whose windows show, oldest first. Window thread only.
std::vector<TDialog*>& Shown() {
  static std::vector<TDialog*> shown;
  return shown;
}

// The window manager's frame around a top-level window: title bar and borders; none without a
// window manager.
QMargins FrameMargins(const QWidget& window) {
  const QRect inner = window.geometry();
  const QRect outer = window.frameGeometry();
  return QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                  outer.right() - inner.right(), outer.bottom() - inner.bottom());
}

// The program's main window, while it shows: the dialogs stand beside it.
const QWidget* MainWindowWidget() {
  const TApplication* application = TApplication::Current();
  const TFrameWindow* main = application ? application->GetMainWindow() : nullptr;
  const QWidget* widget = main ? main->GetWidget() : nullptr;
  return widget && widget->isVisible() ? widget : nullptr;
}

} // namespace

std::span<const TEventEntry> TDialog::EventTable() {
  static constexpr TEventEntry kRows[] = {
      CommandEntry<&TDialog::CmOk>(IDOK),
      CommandEntry<&TDialog::CmCancel>(IDCANCEL),
  };
  return kRows;
}

TDialog::TDialog(TWindow* parent, int resourceId) : TDialog(parent, RequireTemplate(resourceId)) {}

TDialog::TDialog(TWindow* parent, const DialogTemplate& dialogTemplate)
    : TEventTable(parent, nullptr), Template(dialogTemplate) {}

TDialog::~TDialog() {
  std::erase(Shown(), this);
}

void TDialog::Create() {
  CreateDialog(TMode::Modeless);
}

int TDialog::Execute() {
  CreateDialog(TMode::Modal);
  QEventLoop loop;
  ModalLoop = &loop;
  if (GetWidget()) loop.exec(QEventLoop::DialogExec);
  ModalLoop = nullptr;
  Mode = TMode::Modeless;
  return Result;
}

void TDialog::Destroy(int result) {
  if (GetWidget()) Result = result;
  TWindow::Destroy(result);
}

QWidget* TDialog::GetItem(int id) const {
  return GetWidget() ? FindDialogItem(*GetWidget(), id) : nullptr;
}

void TDialog::SetLabelFor(int labelId, const TWindow& control) {
  if (auto* label = qobject_cast<QLabel*>(GetItem(labelId))) label->setBuddy(control.GetWidget());
}

void TDialog::SetupWindow() {
  TWindow::SetupWindow();
}

QWidget* TDialog::CreateWidget(QWidget* parentWidget) {
  // A dialog with a parent stays above it; one without is a window of its own, which no window
  // manager ties to another.
  auto widget =
      std::make_unique<DialogWidget>(parentWidget, parentWidget ? Qt::Dialog : Qt::Window);
  if (Mode == TMode::Modal)
    widget->setWindowModality(parentWidget ? Qt::WindowModal : Qt::ApplicationModal);
  DialogWidget* target = widget.get();
  BuildDialog(Template, *widget, [target](int id) {
    WinPostMsg(TWindow::HandleOf(*target), WM_COMMAND, std::uint32_t(id), 0);
  });
  return widget.release();
}

void TDialog::WindowGone() {
  std::erase(Shown(), this);
  if (ModalLoop) ModalLoop->exit();
}

// The frame hints go to the native window as soon as Qt has made it, before it maps. Making it
// earlier, just for them, would change how Qt shows the window (which window has the focus).
bool TDialog::HandleEvent(QEvent* event) {
  if (event->type() == QEvent::WinIdChange && GetWidget())
    SetFrameHints(*GetWidget(), Template.Frame().Style);
  if (event->type() == QEvent::Show || event->type() == QEvent::Move) FitToFrame();
  return TEventTable::HandleEvent(event);
}

// The template's place counts from the main window's outer top-left corner. A dialog of the same
// template that shows already pushes it one title bar down and to the right of that one, back
// to the template's place when the screen has no room.
void TDialog::PlaceOnScreen() {
  QWidget* window = GetWidget();
  const QWidget* main = MainWindowWidget();
  QScreen* screen = main && main->screen() ? main->screen() : QGuiApplication::primaryScreen();
  ScreenArea = screen ? screen->availableGeometry() : QRect();
  const QPoint origin = main ? main->frameGeometry().topLeft() : ScreenArea.topLeft();
  Anchor = origin + DialogUnits(window->font()).Offset(Template.Frame());
  const auto& shown = Shown();
  const auto latest = std::find_if(shown.rbegin(), shown.rend(), [this](const TDialog* other) {
    return &other->Template == &Template && other->GetWidget();
  });
  QSize outerSize = window->size();
  if (latest != shown.rend()) {
    const QWidget* other = (*latest)->GetWidget();
    const QRect outer = other->frameGeometry();
    const int step = std::max(FrameMargins(*other).top(), kNominalTitleBar);
    const QRect next = outer.translated(step, step);
    if (ScreenArea.isEmpty() || ScreenArea.contains(next)) {
      Anchor = next.topLeft();
      // Until this window's own frame is known, it is taken to be like the other's.
      outerSize = outer.size();
    }
  }
  window->move(KeptOnScreen(QRect(Anchor, outerSize)));
  Shown().push_back(this);
  AwaitingFrame = true;
  FitMoves = 0;
  SinceShown.start();
}

// The top-left corner at which `outer` lies wholly on the screen's area, or, where the area is
// too small for it, shows its top-left part.
QPoint TDialog::KeptOnScreen(const QRect& outer) const {
  if (ScreenArea.isEmpty()) return outer.topLeft();
  const int lastLeft = ScreenArea.left() + ScreenArea.width() - outer.width();
  const int lastTop = ScreenArea.top() + ScreenArea.height() - outer.height();
  return {std::max(ScreenArea.left(), std::min(outer.left(), lastLeft)),
          std::max(ScreenArea.top(), std::min(outer.top(), lastTop))};
}

// Runs whenever the window shows or moves, until the outer frame stands at its place, which may
// take a second move: a window manager reports the frame while it is still settling the window
// in it. Moves after that, or after a short while, are the user's.
void TDialog::FitToFrame() {
  QWidget* window = GetWidget();
  if (!AwaitingFrame || !window || !window->isVisible()) return;
  if (SinceShown.isValid() && SinceShown.elapsed() > kSettleTime) AwaitingFrame = false;
  if (!AwaitingFrame || FrameMargins(*window).isNull()) return;
  const QRect outer = window->frameGeometry();
  const QPoint corner = KeptOnScreen(QRect(Anchor, outer.size()));
  if (outer.topLeft() == corner || FitMoves >= kMostFitMoves) {
    AwaitingFrame = false;
    return;
  }
  ++FitMoves;
  window->move(corner);
}

std::uint32_t TDialog::EvClose(std::uint32_t, std::uint32_t) {
  CmCancel();
  return 0;
}

void TDialog::CmOk() {
  CloseWindow(IDOK);
}

void TDialog::CmCancel() {
  Destroy(IDCANCEL);
}

void TDialog::CreateDialog(TMode mode) {
  if (GetWidget())
    throw TXWindow("Dialog " + std::to_string(Template.Id) + " already has a window");
  Mode = mode;
  Result = -1;
  TWindow::Create();
  PlaceOnScreen();
  Show();
  if (mode == TMode::Modal) {
    GetWidget()->raise();
    GetWidget()->activateWindow();
  }
}
