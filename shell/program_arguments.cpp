#include "shell/program_arguments.h"

#include "platform/text/user_text.h"
#include "platform/widgets/translation.h"

#include <getopt.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

// The macro only marks the text for translation; the lookup happens when it is printed, under the
// same "ProgramArguments" context.
constexpr char kUsage[] = QT_TRANSLATE_NOOP(
    "ProgramArguments",
    "Usage: kestravo [OPTION]... [FILE]...\n"
    "Convert files between binary form and Base64 text in the window \"Kestravo Decoder\".\n"
    "\n"
    "Each FILE is converted as if it were dropped on the window: a file named like the stored\n"
    "Base64 pattern, or one that starts with Base64 text, is decoded; any other file is\n"
    "encoded. A save dialog asks for each output file, one file after another.\n"
    "\n"
    "  -h, --help     display this help and exit\n"
    "  -V, --version  output version information and exit\n"
    "\n"
    "Exit status: 0 when the window was closed, 1 when no display could be opened, 2 on bad\n"
    "usage.\n"
    "\n"
    "To convert without a window, see kestravo-cli(1).\n");

// Each long option returns its short letter, so one case serves both; the letters must also stand
// in the string given to getopt_long. The zero entry ends the table.
constexpr option kOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

} // namespace

ProgramArguments ReadProgramArguments(int argc, char* argv[]) {
  ProgramArguments arguments;
  // getopt_long keeps its place between calls; 0 starts a new scan.
  optind = 0;
  for (;;) {
    const int option = getopt_long(argc, argv, "hV", kOptions, nullptr);
    if (option == -1) break;
    switch (option) {
    case 'h':
      std::fputs(kestravo::UserText("ProgramArguments", kUsage).c_str(), stdout);
      arguments.ExitStatus = 0;
      return arguments;
    case 'V':
      std::printf("kestravo %s\n%s\n", KESTRAVO_VERSION, KESTRAVO_LICENCE);
      arguments.ExitStatus = 0;
      return arguments;
    default:
      // getopt_long has said what is wrong, in one line.
      std::fputs(
          kestravo::UserText("ProgramArguments", "Try 'kestravo --help' for more information.\n")
              .c_str(),
          stderr);
      arguments.ExitStatus = 2;
      return arguments;
    }
  }
  for (int i = optind; i < argc; ++i) {
    std::error_code unknown;
    // With an error code passed, a failure does not throw a filesystem error, and the argument is
    // kept as typed.
    const std::filesystem::path absolute = std::filesystem::absolute(argv[i], unknown);
    arguments.Files.push_back(unknown ? std::string(argv[i]) : absolute.string());
  }
  return arguments;
}
