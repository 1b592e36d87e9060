// The signals whose default action ends the process, and handlers for them that tidy up first: a
// program that leaves hidden temporary files behind when it ends installs one for each, and ends
// from it by the same signal, with the status a shell expects of a program ended by it.
#pragma once

#include <csignal>
#include <initializer_list>
#include <vector>

// Every signal whose default action ends the process, with or without a core dump: those sent
// from outside (SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGALRM, the real-time ones, ...),
// those of a limit (SIGXCPU, SIGXFSZ) and those of a crash (SIGSEGV, SIGBUS, SIGABRT, SIGTRAP,
// SIGILL, SIGFPE, SIGSYS).
std::vector<int> FatalSignals();

// Whether the signal comes from what the thread that gets it was doing (a crash, abort), not from
// outside: blocking it in a thread does not keep it from that thread.
bool IsCrashSignal(int signal);

// Has handler run for every fatal signal but those in except, with all of those signals blocked
// while it runs. A signal that is ignored when the program starts (nohup ignores SIGHUP) stays
// ignored. Returns the signals now handled.
sigset_t HandleFatalSignals(void (*handler)(int), std::initializer_list<int> except);

// For the end of a handler: gives the signal its default action back and raises it, so the
// process ends by it once the handler returns (a crash signal comes again as the instruction that
// caused it runs again). Safe in a signal handler.
void EndByDefaultAction(int signal) noexcept;
