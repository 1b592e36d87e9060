// The Configuration command.
#include "dialogs/config_dialog.h"
#include "shell/b64frame.h"

// The dialog is modal to the frame, which takes no input until it closes. Whether it closed with
// OK or Cancel does not matter here: OK has stored the settings itself.
void B64Frame::CmConfiguration() {
  CONFIGDLG(this).Execute();
}
