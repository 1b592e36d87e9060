// The About command.
#include "dialogs/about_dialog.h"
#include "shell/b64frame.h"

// The box is modal to the frame, which takes no input until it closes.
void B64Frame::CmAbout() {
  ABOUTDLG(this).Execute();
}
