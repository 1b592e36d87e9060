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

// The handlers that remove the temporary file and erase the progress line are put in place only
// when there is one of them: before a temporary file is made that keeps its name while it is
// written, and by PrepareForProgressLine. A run that writes an unnamed temporary file (which
// vanishes by itself; its name at the end lasts a few calls, during which the ending signals wait)
// and shows no line leaves every signal its default action, which ends it by that signal too.
void InstallSignalHandlers();
void PrepareForProgressLine();

// The signals from outside that end the program through its handler, for a thread to block that
// must never run it.
sigset_t EndingSignals();
