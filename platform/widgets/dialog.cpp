#include "platform/widgets/dialog.h"

#include "platform/widgets/dialog_builder.h"
#include "platform/widgets/post_message.h"
#include "platform/widgets/templates.h"

#include <QDialog>
#include <QEventLoop>

#include <memory>
#include <string>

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

TDialog::~TDialog() = default;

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
  if (ModalLoop) ModalLoop->exit();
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
  Show();
  if (mode == TMode::Modal) {
    GetWidget()->raise();
    GetWidget()->activateWindow();
  }
}
