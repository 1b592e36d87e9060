#include "cli/command_line.h"

#include "cli/input_head.h"
#include "cli/mail_command.h"
#include "cli/progress_line.h"
#include "cli/quote.h"
#include "cli/signals.h"
#include "codec/b64file.h"
#include "mail/mail_file.h"
#include "platform/mime/media_type.h"
#include "platform/posix/syscalls.h"
#include "platform/text/user_text.h"

#include <cctype>
#include <charconv>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <getopt.h>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace {

using kestravo::FillIn;
using kestravo::NoopText;
using kestravo::UserText;

constexpr char kProgram[] = "kestravo-cli";

constexpr const char* kHelp =
    NoopText("kestravo-cli",
             "Usage: kestravo-cli [encode] [OPTION]... [INPUT [OUTPUT]]\n"
             "  or:  kestravo-cli decode [OPTION]... [INPUT [OUTPUT]]\n"
             "Convert INPUT between binary form and Base64 text, writing the result to OUTPUT.\n"
             "\n"
             "  encode  write the MIME Base64 text of INPUT: lines of 76 characters, each\n"
             "          ended by CR LF; the command when none is named\n"
             "  decode  turn Base64 text back into bytes; CR LF, LF or CR line ends,\n"
             "          lines of any length, blanks and \"=\" padding are taken as they\n"
             "          come. Read too: a data: URI (its %XX escapes as well), PEM blocks\n"
             "          (-----BEGIN LABEL-----) among any other text, uuencode -m text\n"
             "          (begin-base64 ... ====), and a text that is one value in quotes, a\n"
             "          JSON member (\"key\": \"...\"), a CSS url(...) or an HTML or XML\n"
             "          attribute (src=\"data:...\"). A text whose symbols hold - or _\n"
             "          and no + or / is read in the URL alphabet. Other bytes that are\n"
             "          not Base64 are skipped with a warning; a text whose last group\n"
             "          holds a single symbol is refused as damaged\n"
             "\n"
             "With no INPUT, or when INPUT is -, read standard input. With no OUTPUT, or\n"
             "when OUTPUT is -, write standard output; decoded bytes go to a terminal only\n"
             "when OUTPUT is given as -. OUTPUT is replaced only once the conversion has\n"
             "succeeded: a failed or interrupted one leaves it as it was.\n"
             "\n"
             "A first word encode or decode is the command. A file of that name is named\n"
             "as ./encode, or after --, which ends the options and the command:\n"
             "  kestravo-cli -- encode       kestravo-cli encode ./encode\n"
             "\n"
             "  -e, --encode          the command encode\n"
             "  -d, --decode          the command decode\n"
             "  -w, --wrap=COLS       encode in lines of COLS characters (76); 0 writes one\n"
             "                        line with no line end\n"
             "      --lf              end the encoded lines with LF alone, as Unix tools do\n"
             "      --url             the URL and file name alphabet, with - and _ for + and\n"
             "                        /, to encode and to decode\n"
             "      --standard        decode in the standard alphabet, + and /, whatever\n"
             "                        the text shows\n"
             "      --pem=LABEL       encode as one PEM block: -----BEGIN LABEL-----, lines\n"
             "                        of 64 characters ended by LF, -----END LABEL-----\n"
             "      --data-uri[=TYPE] encode as one line data:TYPE;base64,...; TYPE is by\n"
             "                        default the media type of INPUT's content\n"
             "  -i, --ignore-garbage  skip bytes that are not Base64 without a warning,\n"
             "                        and decode the rest of a damaged text\n"
             "  -q, --quiet           show no progress line, no warnings and no word of\n"
             "                        what held the Base64\n"
             "      --strict          fail at the first byte that is not Base64, a group\n"
             "                        of a single symbol or padding bits that are not\n"
             "                        zero (SB==); to standard output, what came before\n"
             "                        it stays written\n"
             "  -h, --help            display this help and exit\n"
             "  -V, --version         output version information and exit\n"
             "\n"
             "A mail (a file named *.eml, or one that begins with mail header fields) is\n"
             "decoded into a folder, named as OUTPUT: each of its parts in Base64 becomes a\n"
             "file there, named as the mail names it (without a directory, a leading dot or\n"
             "characters that hide or reorder text), else part-1, part-2, ...; each path is\n"
             "printed. Without a folder, or where one of the files exists, nothing is written.\n"
             "  kestravo-cli -d mail.eml parts/\n"
             "\n"
             "On standard error, a decode says what held its Base64 when it was more than\n"
             "Base64 (\"read 2 PEM blocks: CERTIFICATE, CERTIFICATE\"); on a terminal a\n"
             "progress line shows there too. For example:\n"
             "  kestravo-cli -d cert.pem cert.der\n"
             "  kestravo-cli encode --pem=CERTIFICATE cert.der cert.pem\n"
             "\n"
             "Exit status: 0 on success, 1 when the conversion failed, 2 on bad usage.\n");

// The names of the standard streams: in English in the trace lines, in the user's language in
// messages.
constexpr const char* kStandardInput = NoopText("kestravo-cli", "standard input");
constexpr const char* kStandardOutput = NoopText("kestravo-cli", "standard output");

using Direction = B64File::Direction;

enum ExitStatus { kSuccess = 0, kFailed = 1, kBadUsage = 2 };

// What the arguments ask for.
struct Request {
  Direction direction = Direction::Encode;
  std::string input = "-";
  std::string output = "-";
  bool outputNamed = false; // an OUTPUT was given, "-" included
  bool quiet = false;
  bool strict = false;
  bool ignoreGarbage = false;
  bool url = false;                   // the URL alphabet, both ways
  bool standard = false;              // the standard alphabet to decode, not one guessed
  std::optional<std::string> pem;     // the label of a PEM block to encode into
  std::optional<size_t> wrap;         // the line length asked for; 0 for one line
  bool lf = false;                    // lines end with LF alone
  std::optional<std::string> dataUri; // the media type of a data: URI, empty to guess it
};

// The long options without a short one take codes past every character.
enum LongOption {
  kStrictOption = 256,
  kUrlOption,
  kLfOption,
  kDataUriOption,
  kStandardOption,
  kPemOption
};

constexpr option kOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {"quiet", no_argument, nullptr, 'q'},
    {"encode", no_argument, nullptr, 'e'},
    {"decode", no_argument, nullptr, 'd'},
    {"ignore-garbage", no_argument, nullptr, 'i'},
    {"strict", no_argument, nullptr, kStrictOption},
    {"url", no_argument, nullptr, kUrlOption},
    {"standard", no_argument, nullptr, kStandardOption},
    {"pem", required_argument, nullptr, kPemOption},
    {"wrap", required_argument, nullptr, 'w'},
    {"lf", no_argument, nullptr, kLfOption},
    {"data-uri", optional_argument, nullptr, kDataUriOption},
    {nullptr, 0, nullptr, 0},
};

int BadUsage(const std::string& problem) {
  std::fprintf(
      stderr, "%s: %s\n%s", kProgram, problem.c_str(),
      FillIn(UserText("kestravo-cli", "Try '%1 --help' for more information.\n"), {kProgram})
          .c_str());
  return kBadUsage;
}

// How many long options begin with what was typed, when it names none of them whole.
size_t LongOptionsBeginningWith(std::string_view typed) {
  size_t count = 0;
  for (const option& known : kOptions) {
    if (known.name == nullptr) break;
    const std::string_view name = known.name;
    if (name == typed) return 1;
    if (name.substr(0, typed.size()) == typed) ++count;
  }
  return count;
}

// The usage error of the option that getopt_long has just refused, argv[optind - 1] for a long
// option or a last short one; `missing` when the option's argument was missing.
std::string RefusedOption(char** argv, bool missing) {
  const std::string_view word = argv[optind - 1];
  if (word.substr(0, 2) == "--") {
    const std::string name = QuoteWord(word.substr(0, word.find('=')));
    if (missing) return FillIn(UserText("kestravo-cli", "option %1 requires an argument"), {name});
    if (LongOptionsBeginningWith(word.substr(2, word.find('=') - 2)) > 1)
      return FillIn(UserText("kestravo-cli", "option %1 is ambiguous"), {name});
    if (optopt != 0)
      return FillIn(UserText("kestravo-cli", "option %1 doesn't allow an argument"), {name});
    return FillIn(UserText("kestravo-cli", "unrecognized option %1"), {QuoteWord(word)});
  }
  const std::string letter = QuoteWord(std::string(1, static_cast<char>(optopt)));
  if (missing)
    return FillIn(UserText("kestravo-cli", "option requires an argument -- %1"), {letter});
  return FillIn(UserText("kestravo-cli", "invalid option -- %1"), {letter});
}

// A PEM label: printable ASCII, blanks between words, no hyphen or blank at either end.
bool IsPemLabel(std::string_view label) {
  if (label.empty() || label.front() == '-' || label.back() == '-' || label.front() == ' ' ||
      label.back() == ' ')
    return false;
  for (const char c : label)
    if (c < ' ' || c > '~') return false;
  return label.find("--") == std::string_view::npos;
}

// The number of columns of --wrap: digits alone.
std::optional<size_t> Columns(std::string_view text) {
  size_t columns = 0;
  const char* end = text.data() + text.size();
  const auto [last, error] = std::from_chars(text.data(), end, columns);
  if (text.empty() || error != std::errc() || last != end) return std::nullopt;
  return columns;
}

// The command that a word names, when it names one.
std::optional<Direction> CommandNamed(std::string_view word) {
  if (word == "encode") return Direction::Encode;
  if (word == "decode") return Direction::Decode;
  return std::nullopt;
}

// Reads the options and operands into request; returns the exit status when the arguments end the
// program already (help, version, bad usage).
std::optional<int> ParseArguments(int argc, char** argv, Request& request) {
  std::vector<std::string> operands;
  // The command that the options -e and -d name, and whether they named both.
  std::optional<Direction> chosen;
  bool bothChosen = false;
  auto choose = [&](Direction direction) {
    bothChosen = bothChosen || (chosen && *chosen != direction);
    chosen = direction;
  };
  opterr = 0;
  // A leading "-" hands over the operands in their places, so options may come anywhere whatever
  // POSIXLY_CORRECT says, and "--" ends them.
  int code;
  // After the "-", a ":" tells a missing argument apart from an unknown option.
  while ((code = getopt_long(argc, argv, "-:hVqediw:", kOptions, nullptr)) != -1) {
    switch (code) {
    case 1:
      operands.emplace_back(optarg);
      break;
    case 'h':
      std::fputs(UserText("kestravo-cli", kHelp).c_str(), stdout);
      return kSuccess;
    case 'V':
      std::printf("%s %s\n%s\n", kProgram, KESTRAVO_VERSION, KESTRAVO_LICENCE);
      return kSuccess;
    case 'q':
      request.quiet = true;
      break;
    case 'e':
      choose(Direction::Encode);
      break;
    case 'd':
      choose(Direction::Decode);
      break;
    case 'i':
      request.ignoreGarbage = true;
      break;
    case kStrictOption:
      request.strict = true;
      break;
    case kUrlOption:
      request.url = true;
      break;
    case kStandardOption:
      request.standard = true;
      break;
    case kPemOption:
      if (!IsPemLabel(optarg))
        return BadUsage(FillIn(UserText("kestravo-cli", "invalid PEM label %1 for --pem"),
                               {QuoteWord(optarg)}));
      request.pem = optarg;
      break;
    case 'w':
      request.wrap = Columns(optarg);
      if (!request.wrap)
        return BadUsage(
            FillIn(UserText("kestravo-cli", "invalid number of columns: %1"), {QuoteWord(optarg)}));
      break;
    case kLfOption:
      request.lf = true;
      break;
    case kDataUriOption:
      request.dataUri = optarg != nullptr ? optarg : "";
      if (optarg != nullptr && !kestravo::mime::IsMediaType(optarg))
        return BadUsage(FillIn(UserText("kestravo-cli", "invalid media type %1 for --data-uri"),
                               {QuoteWord(optarg)}));
      break;
    case ':':
      return BadUsage(RefusedOption(argv, true));
    default:
      return BadUsage(RefusedOption(argv, false));
    }
  }
  // Only a word before "--" may be the command, so that "-- encode" names a file.
  const size_t beforeDoubleDash = operands.size();
  for (int index = optind; index < argc; ++index)
    operands.emplace_back(argv[index]);

  size_t first = 0;
  if (beforeDoubleDash > 0) {
    if (const std::optional<Direction> named = CommandNamed(operands[0])) {
      choose(*named);
      first = 1;
    }
  }
  if (bothChosen) return BadUsage(UserText("kestravo-cli", "cannot both encode and decode"));
  if (request.strict && request.ignoreGarbage)
    return BadUsage(
        UserText("kestravo-cli", "--strict and --ignore-garbage cannot be used together"));
  request.direction = chosen.value_or(Direction::Encode);
  if (request.url && request.standard)
    return BadUsage(UserText("kestravo-cli", "--url and --standard cannot be used together"));
  if (request.pem) {
    if (request.direction == Direction::Decode)
      return BadUsage(UserText("kestravo-cli",
                               "--pem is for encoding; decode reads PEM blocks as they come"));
    if (request.url || request.dataUri || request.wrap || request.lf)
      return BadUsage(UserText("kestravo-cli", "a PEM block has its own layout: no --url, "
                                               "--data-uri, --wrap or --lf"));
  }
  if (request.dataUri) {
    if (request.direction == Direction::Decode)
      return BadUsage(UserText("kestravo-cli",
                               "--data-uri is for encoding; decode reads data: URIs as they come"));
    if (request.url)
      return BadUsage(
          UserText("kestravo-cli", "a data: URI takes the standard alphabet, not --url"));
    if (request.wrap.value_or(0) != 0)
      return BadUsage(UserText("kestravo-cli", "a data: URI is one line: no --wrap"));
  }
  if (operands.size() > first + 2)
    return BadUsage(
        FillIn(UserText("kestravo-cli", "extra operand %1"), {QuoteWord(operands[first + 2])}));
  if (operands.size() > first) request.input = operands[first];
  if (operands.size() > first + 1) {
    request.output = operands[first + 1];
    request.outputNamed = true;
  }
  return std::nullopt;
}

// Whether the named file is one of the terminals that the program is on (/dev/stdout, /dev/tty,
// /dev/pts/N), where what is written shows as it goes.
bool IsOurTerminal(const std::string& path) {
  struct stat named;
  if (kestravo::sys::FstatAt(AT_FDCWD, path.c_str(), &named, 0) != 0 || !S_ISCHR(named.st_mode))
    return false;
  if (named.st_rdev == makedev(5, 0)) return true; // the controlling terminal, whichever it is
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    struct stat own;
    if (isatty(fd) && kestravo::sys::Fstat(fd, &own) == 0 && own.st_rdev == named.st_rdev)
      return true;
  }
  return false;
}

// A failed read of the input, for the reads that the codec does not do itself.
int CannotRead(const std::string& inputName, int error) {
  std::fprintf(
      stderr, "%s: %s\n", kProgram,
      FillIn(UserText("kestravo-cli", "cannot read %1: %2"), {inputName, std::strerror(error)})
          .c_str());
  return kFailed;
}

// Where a process finds the file that its standard input reads.
constexpr char kStandardInputFile[] = "/dev/stdin";

bool StandardInputIsAFile() {
  struct stat info;
  return kestravo::sys::Fstat(STDIN_FILENO, &info) == 0 && S_ISREG(info.st_mode);
}

int Convert(const Request& request) {
  const bool inputIsStream = request.input == "-";
  const bool outputIsStream = request.output == "-";
  // A mail's parts are files of their own, written into the folder that OUTPUT names. Standard
  // input is a mail when it is a file that is one ("< mail.eml"), or a pipe whose start is one.
  const std::string mailPath = inputIsStream ? kStandardInputFile : request.input;
  const bool pipedMail = request.direction == Direction::Decode && inputIsStream && PipeHoldsAMail();
  if (pipedMail || (request.direction == Direction::Decode &&
                    (!inputIsStream || StandardInputIsAFile()) &&
                    kestravo::mail::LooksLikeMailFile(mailPath))) {
    MailRequest mail;
    mail.input = mailPath;
    mail.fromPipe = pipedMail;
    if (inputIsStream) mail.shownInput = UserText("kestravo-cli", kStandardInput);
    if (request.outputNamed) mail.folder = request.output;
    mail.quiet = request.quiet;
    mail.ignoreGarbage = request.ignoreGarbage;
    if (request.strict) mail.strictness = B64File::Strictness::Strict;
    if (request.ignoreGarbage) mail.strictness = B64File::Strictness::Forgiving;
    return DecodeMail(mail);
  }
  const bool outputOnTerminal =
      outputIsStream ? isatty(STDOUT_FILENO) != 0 : IsOurTerminal(request.output);
  // A terminal obeys the escape sequences that decoded bytes may hold; "-" says the user wants
  // them there all the same.
  if (request.direction == Direction::Decode && outputOnTerminal &&
      !(outputIsStream && request.outputNamed))
    return BadUsage(UserText("kestravo-cli", "decoded bytes are not written to a terminal; give - "
                                             "as OUTPUT to write them there"));
  const std::string inputName =
      inputIsStream ? UserText("kestravo-cli", kStandardInput) : QuoteName(request.input);
  const std::string outputName =
      outputIsStream ? UserText("kestravo-cli", kStandardOutput) : QuoteName(request.output);

  auto source = inputIsStream ? std::make_unique<B64File>(STDIN_FILENO, kStandardInput)
                              : std::make_unique<B64File>(request.input.c_str());
  B64File::Options options;
  options.Symbols =
      request.url ? kestravo::kernels::Alphabet::Url : kestravo::kernels::Alphabet::Standard;
  options.LineLength = request.dataUri ? 0 : request.wrap.value_or(options.LineLength);
  options.LineEnds = request.lf ? kestravo::kernels::LineEnd::Lf : kestravo::kernels::LineEnd::CrLf;
  if (request.standard) options.DecodeAlphabet = kestravo::wrappers::AlphabetChoice::Standard;
  if (request.pem) {
    options.LineLength = 64;
    options.LineEnds = kestravo::kernels::LineEnd::Lf;
    options.Prefix = "-----BEGIN " + *request.pem + "-----\n";
    options.Suffix = "-----END " + *request.pem + "-----\n";
  }

  // The media type of a data: URI is the desktop's answer for the input's name and first bytes
  // (the bytes alone for standard input); from a pipe,
  // they and the rest are handed on to a second codec object that the conversion runs on. The
  // helper that hands them on may stop that object, so it ends first.
  std::unique_ptr<B64File> handedOn;
  std::optional<InputHead> head;
  if (request.dataUri) {
    std::string type = *request.dataUri;
    if (type.empty() && source->IsOpen()) {
      head.emplace(source->Handle(), kestravo::mime::kMediaTypeHead);
      if (head->Error() != 0) return CannotRead(inputName, head->Error());
      type = kestravo::mime::MediaTypeOf(inputIsStream ? "" : request.input, head->Bytes());
      if (head->Descriptor() != source->Handle()) {
        handedOn = std::make_unique<B64File>(head->Descriptor(), kStandardInput);
        head->HandOn([&handedOn] { handedOn->Stop(); });
      }
    }
    options.Prefix =
        "data:" +
        (type.empty() ? kestravo::mime::MediaTypeOf(inputIsStream ? "" : request.input, {}) : type) +
        ";base64,";
  }
  B64File* const file = handedOn ? handedOn.get() : source.get();
  file->SetOptions(options);
  if (request.strict) file->SetStrictness(B64File::Strictness::Strict);
  if (request.ignoreGarbage) file->SetStrictness(B64File::Strictness::Forgiving);
  // The line would mix with what is typed in or written out on the same terminal.
  const bool showProgress = !request.quiet && isatty(STDERR_FILENO) &&
                            !(inputIsStream && isatty(STDIN_FILENO)) && !outputOnTerminal;
  B64File::Outcome result;
  {
    std::optional<ProgressLine> progress;
    if (showProgress) progress.emplace(*file);
    result = outputIsStream ? file->Convert(request.direction, STDOUT_FILENO, kStandardOutput)
                            : file->Convert(request.direction, request.output.c_str());
    if (progress)
      progress->Finish(result == B64File::Outcome::Done ? ProgressLine::Outcome::Succeeded
                                                        : ProgressLine::Outcome::Failed);
  }
  // A read of the input that failed while it was handed on has stopped the conversion.
  if (head && head->Error() != 0) return CannotRead(inputName, head->Error());
  if (result == B64File::Outcome::Done) {
    const std::string read = file->What().Describe();
    if (request.direction == Direction::Decode && !read.empty() && !request.quiet)
      std::fprintf(stderr, "%s: %s\n", kProgram,
                   FillIn(UserText("kestravo-cli", "%1: read %2"), {inputName, read}).c_str());
    const std::string skipped = file->SkipText();
    if (!skipped.empty() && !request.quiet && !request.ignoreGarbage)
      std::fprintf(
          stderr, "%s: %s\n", kProgram,
          FillIn(UserText("kestravo-cli", "warning: %1: %2"), {inputName, skipped}).c_str());
    return kSuccess;
  }
  std::fprintf(
      stderr, "%s: %s\n", kProgram,
      file->FailureText(inputName, outputName, B64File::TextStart::AfterProgramName).c_str());
  return kFailed;
}

} // namespace

int RunCommandLine(int argc, char** argv) {
  // Names in messages are shown as the locale's characters, and the messages speak its language;
  // nothing else follows the locale.
  std::setlocale(LC_CTYPE, "");
  kestravo::OpenToolCatalog();
  Request request;
  if (const std::optional<int> status = ParseArguments(argc, argv, request)) return *status;
  InstallSignalHandlers();
  return Convert(request);
}
