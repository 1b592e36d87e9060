// The Configuration command.
#include "shell/b64frame.h"

// FIXME: run the configuration dialog.
void B64Frame::CmConfiguration() {}
