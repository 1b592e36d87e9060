// kestravo-cli: encode or decode one file from a terminal or a script with the codec of the desktop
// program. Reads its arguments, runs the conversion, reports a failure in one line on standard
// error, and returns the exit status: 0 on success, 1 when the conversion failed, 2 on bad usage.
#pragma once

int RunCommandLine(int argc, char** argv);
