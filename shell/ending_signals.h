// The signals that end the desktop program from outside (a logout, `systemctl --user stop`, Ctrl-C
// in its terminal): before it ends, the hidden temporary files of its running jobs are removed.
#pragma once

// Installs the handlers for SIGTERM, SIGHUP and SIGINT, except where a signal is ignored (a
// program started under nohup keeps ignoring SIGHUP). The handler removes the temporary files,
// then the signal's default action ends the program with the signal's usual status.
void InstallEndingSignalHandlers();
