// kestravo-trace: creates the trace queue, prints every line that arrives as "HH:MM:SS text"
// (a line that held a BEL is flagged), and removes the queue again on Ctrl-C or SIGTERM.
#pragma once

int RunTraceViewer(int argc, char** argv);
