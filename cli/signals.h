// How kestravo-cli meets the signals that end or limit it. Every signal whose default action ends
// the program (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE when the reader of standard output has
// gone, SIGUSR1, SIGALRM, SIGXCPU, a crash's SIGSEGV or SIGABRT, ...) removes the hidden temporary
// file of an output in progress and erases the progress line, then ends the program by the same
// signal, as a shell expects of a program it runs; a signal that was ignored when the program
// started (nohup) stays ignored. SIGXFSZ is ignored, so a write past the file-size limit fails
// with EFBIG and is reported like any failed write. SIGWINCH has the progress line take the
// terminal's new width.
#pragma once

#include <csignal>

void InstallSignalHandlers();

// The signals from outside that end the program through its handler, for a thread to block that
// must never run it.
sigset_t EndingSignals();
