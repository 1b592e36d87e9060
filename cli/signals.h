// How kestravo-cli meets the signals that end or limit it. SIGINT, SIGTERM and SIGHUP (and SIGQUIT,
// and SIGPIPE when the reader of standard output has gone) remove the hidden temporary file of an
// output in progress and erase the progress line, then end the program by the same signal, as a
// shell expects of a program it runs; a signal that was ignored when the program started (nohup)
// stays ignored. SIGXFSZ is ignored, so a write past the file-size limit
// fails with EFBIG and is reported like any failed write. SIGWINCH has the progress line take the
// terminal's new width.
#pragma once

#include <csignal>

void InstallSignalHandlers();

// The signals that end the program through its handler.
sigset_t EndingSignals();
