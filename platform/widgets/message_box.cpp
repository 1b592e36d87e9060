/*
 * Both functions turn the owner handle into a parent widget, build a QMessageBox on the stack and
 * run it in a nested event loop, so other handlers may run before either returns.
 */
#include "platform/widgets/message_box.h"

#include "platform/widgets/text.h"

#include <QMessageBox>
#include <QPushButton>

namespace {

QMessageBox::Icon ToQtIcon(TMessageIcon icon) {
  switch (icon) {
  case TMessageIcon::Information:
    return QMessageBox::Information;
  case TMessageIcon::Warning:
    return QMessageBox::Warning;
  case TMessageIcon::Error:
    return QMessageBox::Critical;
  }
  return QMessageBox::NoIcon;
}

} // namespace

void WinMessageBox(HWND owner, const char* text, const char* caption, TMessageIcon icon) {
  TWindow* window = TWindow::FromHandle(owner);
  QMessageBox box(ToQtIcon(icon), FromText(caption), FromText(text), QMessageBox::Ok,
                  window ? window->GetWidget() : nullptr);
  // Left to itself Qt guesses the format, and a text holding something like "<b>" would be shown
  // as markup.
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

bool WinQuestionBox(HWND owner, const char* text, const char* caption, const char* goOnText) {
  TWindow* window = TWindow::FromHandle(owner);
  QMessageBox box(QMessageBox::Question, FromText(caption), FromText(text), QMessageBox::NoButton,
                  window ? window->GetWidget() : nullptr);
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::ApplicationModal);
  QPushButton* goOn = box.addButton(MnemonicText(goOnText), QMessageBox::AcceptRole);
  QPushButton* cancel = box.addButton(QMessageBox::Cancel);
  box.setDefaultButton(goOn);
  box.setEscapeButton(cancel);
  box.exec();
  // Escape or closing the box counts as Cancel, so the answer is true for the go-on button alone.
  return box.clickedButton() == goOn;
}
