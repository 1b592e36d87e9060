// The About command.
#include "shell/b64frame.h"

// FIXME: run the About box.
void B64Frame::CmAbout() {}
