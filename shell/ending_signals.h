// The signals that end the desktop program (a logout, `systemctl --user stop`, Ctrl-C or Ctrl-\ in
// its terminal, a crash): before it ends, the hidden temporary files of its running jobs are
// removed.
#pragma once

// Installs the handlers for every signal whose default action ends the program (SIGTERM, SIGHUP,
// SIGINT, SIGQUIT, SIGUSR1, SIGSEGV, ...), except where a signal is ignored (a program started
// under nohup keeps ignoring SIGHUP). The handler removes the temporary files, then the signal's
// default action ends the program with the signal's usual status. SIGPIPE and SIGXFSZ are
// ignored: a job whose output pipe has lost its reader, or that passes the file-size limit, fails
// alone with "Broken pipe" or "File too large". An end through exit() (a lost display) removes
// the temporary files as well.
void InstallEndingSignalHandlers();
