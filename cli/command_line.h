// kestravo-cli: encode or decode one file from a terminal or a script with the codec of the desktop
// program. Takes its options as GNU tools do (anywhere, "--" ends them), reads standard input and
// writes standard output unless files are named, shows a progress line on a terminal, reports a
// failure in one line on standard error, and returns the exit status: 0 on success, 1 when the
// conversion failed, 2 on bad usage.
#pragma once

int RunCommandLine(int argc, char** argv);
