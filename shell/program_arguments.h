// What the desktop program's command line asks for: help, the version, or files to convert
// once the window is up. Help, the version and a usage error are answered here, on standard
// output or standard error, so that they need no display.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct ProgramArguments {
  // Set when the program ends at once with this status: 0 after --help or --version, 2 after a
  // usage error.
  std::optional<int> ExitStatus;
  // The files to convert, each made absolute from the working directory, so that its dialogs
  // and messages name it wholly.
  std::vector<std::string> Files;
};

// Options may stand anywhere; "--" ends them, so that a file named "-x" can be given.
ProgramArguments ReadProgramArguments(int argc, char* argv[]);
