#include "cli/command_line.h"

#include "cli/progress_bar.h"
#include "codec/b64file.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

constexpr char kProgram[] = "kestravo-cli";

constexpr char kUsage[] =
    "Usage: kestravo-cli encode INPUT OUTPUT\n"
    "       kestravo-cli decode INPUT OUTPUT\n"
    "       kestravo-cli --help | --version\n"
    "\n"
    "encode writes the MIME Base64 text of INPUT to OUTPUT: lines of 76 characters, each\n"
    "ended by CR LF. decode turns Base64 text back into bytes; it takes CR LF, LF or CR line\n"
    "ends and lines of any length, and skips every byte that is not a Base64 symbol.\n"
    "A file named - is standard input or standard output. OUTPUT is replaced only once the\n"
    "conversion has succeeded.\n"
    "\n"
    "Exit status: 0 on success, 1 when the conversion failed, 2 on bad usage.\n";

constexpr char kStandardInput[] = "standard input";
constexpr char kStandardOutput[] = "standard output";

using Direction = B64File::Direction;

enum ExitStatus { kSuccess = 0, kFailed = 1, kBadUsage = 2 };

std::optional<Direction> ParseDirection(const char* word) {
  if (std::strcmp(word, "encode") == 0) return Direction::Encode;
  if (std::strcmp(word, "decode") == 0) return Direction::Decode;
  return std::nullopt;
}

int BadUsage(const std::string& problem) {
  std::fprintf(stderr, "%s: %s\n%s", kProgram, problem.c_str(), kUsage);
  return kBadUsage;
}

int Convert(Direction direction, const char* input, const char* output) {
  const bool inputIsStream = std::strcmp(input, "-") == 0;
  const bool outputIsStream = std::strcmp(output, "-") == 0;
  auto file = inputIsStream ? std::make_unique<B64File>(STDIN_FILENO, kStandardInput)
                            : std::make_unique<B64File>(input);

  int result;
  {
    std::optional<ProgressBar> progress;
    if (isatty(STDERR_FILENO)) progress.emplace(*file);
    result = outputIsStream ? file->Convert(direction, STDOUT_FILENO, kStandardOutput)
                            : file->Convert(direction, output);
    if (progress) progress->Finish(result == B64File::kDone);
  }
  if (result == B64File::kDone) return kSuccess;

  // "Cannot open x: reason" reads, after the program's name, as "cannot open x: reason".
  std::string text = file->FailureText();
  if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  std::fprintf(stderr, "%s: %s\n", kProgram, text.c_str());
  return kFailed;
}

} // namespace

int RunCommandLine(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsage, stdout);
    return kSuccess;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("%s %s\n", kProgram, KESTRAVO_VERSION);
    return kSuccess;
  }
  if (argc < 2) return BadUsage("no command given");
  const std::optional<Direction> direction = ParseDirection(argv[1]);
  if (!direction) return BadUsage(std::string("unknown command '") + argv[1] + "'");
  if (argc != 4) return BadUsage(std::string(argv[1]) + " takes an INPUT and an OUTPUT");
  return Convert(*direction, argv[2], argv[3]);
}
