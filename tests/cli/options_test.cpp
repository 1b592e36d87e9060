// kestravo-cli takes its arguments as GNU tools do, and every message it prints stays one line
// whatever the names it is given.
#include "cli/cli_fixture.h"
#include "support/reference_codec.h"

#include <csignal>
#include <set>
#include <sys/resource.h>

namespace kestravo::test {
namespace {

constexpr char kUsageStart[] = "Usage: kestravo-cli [encode] [OPTION]... [INPUT [OUTPUT]]\n"
                               "  or:  kestravo-cli decode [OPTION]... [INPUT [OUTPUT]]\n";
constexpr char kOld[] = "the file that was there before";
constexpr char kTryHelp[] = "Try 'kestravo-cli --help' for more information.\n";

std::string Version() {
  return std::string("kestravo-cli ") + KESTRAVO_VERSION +
         "\nMIT licence, the Kestravo developers.\n";
}

TEST_F(CliTest, HelpAndVersionAnywhere) {
  const std::vector<std::vector<std::string>> helps = {
      {"--help"},
      {"-h"},
      {"encode", "--help"},
      {"decode", "missing", "missing", "-h"},
      {"-q", "--help", "--bogus"}, // the help comes first and ends the program
      {"--he"},                    // an option may be shortened while it stays unique
  };
  for (const auto& args : helps) {
    SCOPED_TRACE(testing::PrintToString(args));
    const Outcome outcome = Run(args);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out.rfind(kUsageStart, 0), 0u) << outcome.out;
    EXPECT_NE(outcome.out.find("      --strict"), std::string::npos);
    EXPECT_EQ(outcome.err, "");
  }
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"--version"}, {"-V"}, {"decode", "--version"}, {"encode", "a", "b", "-qV"}}) {
    SCOPED_TRACE(testing::PrintToString(args));
    const Outcome outcome = Run(args);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, Version());
    EXPECT_EQ(outcome.err, "");
  }
  EXPECT_EQ(Dir.Entries(), (std::set<std::string>{"stderr", "stdout"})) << "nothing converted";
}

// A usage error is one line that says what is wrong, then where to read more; only --help prints
// the whole help.
TEST_F(CliTest, UsageErrorIsOneLineAndExitsWithTwo) {
  const struct {
    std::vector<std::string> args;
    std::string problem;
  } cases[] = {
      {{"a", "b", "c"}, "extra operand 'c'"},
      {{"frobnicate", "a", "b"}, "extra operand 'b'"},
      {{"-", "a", "-"}, "extra operand '-'"},
      {{"encode", "a", "b", "c"}, "extra operand 'c'"},
      {{"decode", "a", "-", "-"}, "extra operand '-'"},
      {{"--bogus"}, "unrecognized option '--bogus'"},
      {{"encode", "--bogus=1", "a"}, "unrecognized option '--bogus=1'"},
      {{"encode", "a", "b", "-x"}, "invalid option -- 'x'"},
      {{"encode", "-qx"}, "invalid option -- 'x'"},
      {{"encode", "--quiet=yes"}, "option '--quiet' doesn't allow an argument"},
      {{"encode", "--strict=no"}, "option '--strict' doesn't allow an argument"},
      // "--" ends the options and the command: what follows is a file.
      {{"--", "encode", "a", "b"}, "extra operand 'b'"},
      {{"encode", "--", "a", "b", "--quiet"}, "extra operand '--quiet'"},
      // The spellings of the command agree or are refused.
      {{"encode", "-d"}, "cannot both encode and decode"},
      {{"-d", "a", "--encode"}, "cannot both encode and decode"},
      {{"decode", "-e", "-d"}, "cannot both encode and decode"},
      {{"-d", "-i", "--strict"}, "--strict and --ignore-garbage cannot be used together"},
      {{"--decode=yes"}, "option '--decode' doesn't allow an argument"},
      // The layout of the text, and data: URIs.
      {{"-w"}, "option requires an argument -- 'w'"},
      {{"a", "--wrap"}, "option '--wrap' requires an argument"},
      {{"-w", "x"}, "invalid number of columns: 'x'"},
      {{"-w", "76x"}, "invalid number of columns: '76x'"},
      {{"-w", "76 "}, "invalid number of columns: '76 '"},
      {{"-w", "7.5"}, "invalid number of columns: '7.5'"},
      {{"-w", "1e3"}, "invalid number of columns: '1e3'"},
      {{"-w", "0x10"}, "invalid number of columns: '0x10'"},
      {{"-w", "+5"}, "invalid number of columns: '+5'"},
      {{"-w", "-1"}, "invalid number of columns: '-1'"},
      {{"--wrap= 5"}, "invalid number of columns: ' 5'"},
      {{"--wrap="}, "invalid number of columns: ''"},
      {{"-w", "99999999999999999999999"}, "invalid number of columns: '99999999999999999999999'"},
      {{"--lf=yes"}, "option '--lf' doesn't allow an argument"},
      {{"--url=1"}, "option '--url' doesn't allow an argument"},
      {{"--data-uri=text plain"}, "invalid media type 'text plain' for --data-uri"},
      {{"--data-uri=image"}, "invalid media type 'image' for --data-uri"},
      {{"--data-uri="}, "invalid media type '' for --data-uri"},
      {{"--data-uri=text/html,<b>"}, "invalid media type 'text/html,<b>' for --data-uri"},
      {{"--data-uri=text/plain;charset"}, "invalid media type 'text/plain;charset' for --data-uri"},
      {{"-d", "--data-uri"}, "--data-uri is for encoding; decode reads data: URIs as they come"},
      {{"--data-uri", "--url"}, "a data: URI takes the standard alphabet, not --url"},
      {{"--data-uri", "-w", "64"}, "a data: URI is one line: no --wrap"},
      {{"--d"}, "option '--d' is ambiguous"},
      // A word that would drive the terminal is escaped in the message like a name.
      {{"a", "b", "\033[2Jwipe"}, "extra operand $'\\033''[2Jwipe'"},
      {{"--\nforged"}, "unrecognized option '--'$'\\n''forged'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const Outcome outcome = Run(c.args);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "kestravo-cli: " + c.problem + "\n" + kTryHelp);
  }
  EXPECT_EQ(Dir.Entries(), (std::set<std::string>{"stderr", "stdout"}));
}

// The words that base64 users type: -d and -e for the command, none for encode, -i accepted. A
// first word that names a command is the command; "./" or "--" makes it a file.
TEST_F(CliTest, SpellingsOfTheCommand) {
  const std::string bytes = RandomBytes(3000, 21);
  const std::string text = ReferenceEncode(bytes);
  Write("photo", bytes);
  Write("photo.b64", text);
  Write("encode", bytes);
  Write("decode", text);
  const std::string garbled = text.substr(0, 100) + "*#!" + text.substr(100);
  Write("garbled.b64", garbled);
  ASSERT_EQ(ReferenceDecode(garbled).bytes, bytes);
  const struct {
    std::vector<std::string> args;
    std::string standardInput; // in the test's directory
    const std::string& expected;
    std::string err;
  } cases[] = {
      {{"-d", "photo.b64"}, "/dev/null", bytes, ""},
      {{"--decode", "photo.b64", "-"}, "/dev/null", bytes, ""},
      {{"photo.b64", "--decode"}, "/dev/null", bytes, ""},
      {{"decode", "-d", "photo.b64"}, "/dev/null", bytes, ""},
      {{"-d"}, "photo.b64", bytes, ""},
      {{"-e", "photo"}, "/dev/null", text, ""},
      {{"--encode", "photo"}, "/dev/null", text, ""},
      {{"photo"}, "/dev/null", text, ""},
      {{}, "photo", text, ""},
      {{"-"}, "photo", text, ""},
      {{"-q"}, "photo", text, ""},
      {{"-d", "-i", "garbled.b64"}, "/dev/null", bytes, ""},
      {{"--ignore-garbage", "--decode", "garbled.b64"}, "/dev/null", bytes, ""},
      {{"-di", "garbled.b64"}, "/dev/null", bytes, ""},
      {{"-d", "garbled.b64"},
       "/dev/null",
       bytes,
       "kestravo-cli: warning: garbled.b64: 3 bytes are not Base64 and were skipped, the first "
       "at byte 100\n"},
      {{"-i", "photo"}, "/dev/null", text, ""},
      {{"encode", "./encode"}, "/dev/null", text, ""},
      {{"--", "encode"}, "/dev/null", text, ""},
      {{"-e", "--", "encode"}, "/dev/null", text, ""},
      {{"-d", "--", "decode"}, "/dev/null", bytes, ""},
      {{"decode", "--", "decode", "-"}, "/dev/null", bytes, ""},
  };
  const std::string directory = Dir.Path("");
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const std::string standardInput = c.standardInput;
    const Outcome outcome = Run(c.args, [directory, standardInput] {
      if (chdir(directory.c_str()) != 0) _exit(126);
      Redirect(open(standardInput.c_str(), O_RDONLY), 0);
    });
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_TRUE(outcome.out == c.expected);
    EXPECT_EQ(outcome.err, c.err);
  }

  // "-d x.b64 > x", as with base64.
  const Outcome outcome = Shell("cd \"$DIR\" && \"$CLI\" -d photo.b64 > back");
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_TRUE(ReadFile(Dir.Path("back")) == bytes);
}

// Options may come anywhere, even where POSIXLY_CORRECT would end them at the first operand.
TEST_F(CliTest, OptionsAfterOperands) {
  const std::string bytes = RandomBytes(1000, 3);
  const std::string input = Write("input", bytes);
  for (const bool posixlyCorrect : {false, true}) {
    SCOPED_TRACE(posixlyCorrect);
    const Outcome outcome = Run({"encode", input, "-q", Dir.Path("out")}, [posixlyCorrect] {
      if (posixlyCorrect) setenv("POSIXLY_CORRECT", "1", 1);
    });
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(ReadFile(Dir.Path("out")), ReferenceEncode(bytes));
  }
}

// With "--" a file whose name starts with a dash is a file; without it, an option.
TEST_F(CliTest, DoubleDashLetsANameStartWithADash) {
  const std::string bytes = RandomBytes(500, 4);
  Write("-x", bytes);
  Outcome outcome = Shell("cd \"$DIR\" && \"$CLI\" encode -- -x --out");
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(ReadFile(Dir.Path("--out")), ReferenceEncode(bytes));

  outcome = Shell("cd \"$DIR\" && \"$CLI\" decode -- --out -");
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_TRUE(outcome.out == bytes);

  outcome = Shell("cd \"$DIR\" && \"$CLI\" encode -x -y");
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.err, std::string("kestravo-cli: invalid option -- 'x'\n") + kTryHelp);
  EXPECT_EQ(Dir.Entries(), (std::set<std::string>{"-x", "--out", "stderr", "stdout"}));
}

// Names that hold controls or bytes the locale cannot show are quoted as the shell would take
// them back, so that a message is one line and shows no escape sequence raw.
TEST_F(CliTest, OddNamesAreQuotedInMessages) {
  const struct {
    const char* locale;
    std::string name;
    std::string shown;
  } cases[] = {
      {"C.UTF-8", "plain name", "plain name"},
      {"C.UTF-8", "it's", "it's"},
      {"C.UTF-8", "caf\xc3\xa9", "caf\xc3\xa9"},
      {"C", "caf\xc3\xa9", "'caf'$'\\303\\251'"},
      {"C.UTF-8", "x\033[31m", "'x'$'\\033''[31m'"},
      {"C.UTF-8", "\033]0;title\a", "$'\\033'']0;title'$'\\a'"},
      {"C.UTF-8", "a\nkestravo-cli: forged", "'a'$'\\n''kestravo-cli: forged'"},
      {"C.UTF-8", "tab\there", "'tab'$'\\t''here'"},
      {"C.UTF-8", "it's\r", "'it'\\''s'$'\\r'"},
      {"C.UTF-8",
       "csi\xc2\x9b"
       "2J",
       "'csi'$'\\302\\233''2J'"},              // a C1 control in UTF-8
      {"C.UTF-8", "bad\xff", "'bad'$'\\377'"}, // no UTF-8 at all
      {"C.UTF-8", "del\x7f", "'del'$'\\177'"},
      // The controls that reorder text: "\u202egpj.exe" would show as "exe.jpg".
      {"C.UTF-8",
       "\xe2\x80\xae"
       "gpj.exe",
       "$'\\342\\200\\256''gpj.exe'"},
      {"C.UTF-8",
       "a\xe2\x80\xaa"
       "b\xe2\x80\xac",
       "'a'$'\\342\\200\\252''b'$'\\342\\200\\254'"},
      {"C.UTF-8", "x\xe2\x81\xa7y\xe2\x81\xa9", "'x'$'\\342\\201\\247''y'$'\\342\\201\\251'"},
      // The marks of direction and the characters that show as nothing.
      {"C.UTF-8", "a\xe2\x80\x8e" "b", "'a'$'\\342\\200\\216''b'"},
      {"C.UTF-8", "a\xe2\x80\x8f" "b", "'a'$'\\342\\200\\217''b'"},
      {"C.UTF-8", "a\xd8\x9c" "b", "'a'$'\\330\\234''b'"},
      {"C.UTF-8", "a\xe2\x80\x8b" "b", "'a'$'\\342\\200\\213''b'"},
      {"C.UTF-8", "\xef\xbb\xbf" "bom", "$'\\357\\273\\277''bom'"},
      {"C.UTF-8", "dash\xe2\x80\x94ok", "dash\xe2\x80\x94ok"},
      {"C.UTF-8", "zwj\xe2\x80\x8d" "ok", "zwj\xe2\x80\x8d" "ok"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.name) + " in " + c.locale);
    const std::string locale = c.locale;
    const std::string directory = Dir.Path("");
    const Outcome outcome = Run({"encode", c.name, "out"}, [locale, directory] {
      setenv("LC_ALL", locale.c_str(), 1);
      if (chdir(directory.c_str()) != 0) _exit(126);
    });
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err,
              "kestravo-cli: cannot open " + c.shown + ": No such file or directory\n");
  }
}

// The quotes take every name whole, the output's too, and a name of nothing but a control.
TEST_F(CliTest, OddOutputNamesAreQuoted) {
  const std::string input = Write("input", "abc");
  const Outcome outcome = Run({"encode", input, Dir.Path("no\033[1m/out")});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "kestravo-cli: cannot create '" + Dir.Path("no") + "'$'\\033''[1m/out'" +
                             ": No such file or directory\n");

  for (const auto& [name, shown] : std::vector<std::pair<std::string, std::string>>{
           {"\033", "$'\\033'"}, {"", "''"}, {"\n\n", "$'\\n\\n'"}}) {
    SCOPED_TRACE(testing::PrintToString(name));
    const std::string directory = Dir.Path("");
    const Outcome bare = Run({"encode", name, "out"}, [directory] {
      if (chdir(directory.c_str()) != 0) _exit(126);
    });
    EXPECT_EQ(bare.status, 1);
    EXPECT_EQ(bare.err, "kestravo-cli: cannot open " + shown + ": No such file or directory\n");
  }
}

// At the file-size limit the write fails with EFBIG, instead of SIGXFSZ killing the program
// without a word, and the old file stays.
TEST_F(CliTest, FileSizeLimitFailsTheWrite) {
  const std::string input = Write("input", RandomBytes(400000, 5));
  const std::string output = Write("output", kOld);
  const Outcome outcome = Run({"encode", input, output}, [] {
    const rlimit limit{65536, 65536};
    setrlimit(RLIMIT_FSIZE, &limit);
    signal(SIGXFSZ, SIG_DFL);
  });
  EXPECT_EQ(outcome.signal, 0) << "ended by signal " << outcome.signal;
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "kestravo-cli: cannot write " + output + ": File too large\n");
  EXPECT_EQ(ReadFile(output), kOld);
  EXPECT_EQ(Dir.Entries(), (std::set<std::string>{"input", "output", "stderr", "stdout"}));
}

// Decode says in one line what it skipped that is not Base64 and still succeeds; --strict makes
// that a failure that writes nothing; -q keeps the warning quiet.
TEST_F(CliTest, DecodeWarnsAboutSkippedBytes) {
  const std::string damaged = Write("damaged.b64", "QUJD\r\nQU.!JD\r\n");
  const std::string lone = Write("lone.b64", "QUJDQ\r\n");
  const std::string clean = Write("clean.b64", "QUJD\r\n QUI\t=\r\n");
  const std::string kWarning = "kestravo-cli: warning: " + damaged +
                               ": 2 bytes are not Base64 and were skipped, the first at byte 8\n";
  const struct {
    std::vector<std::string> args;
    int status;
    std::string err;
    std::string written; // what the target holds afterwards
  } cases[] = {
      {{"decode", damaged, "out"}, 0, kWarning, "ABCABC"},
      {{"decode", "-q", damaged, "out"}, 0, "", "ABCABC"},
      // A group of a single symbol has lost bits: the decode fails, unless -i says to go on.
      {{"decode", lone, "out"},
       1,
       "kestravo-cli: cannot decode " + lone +
           ": the text is damaged at byte 4: a group holds a single symbol\n",
       kOld},
      {{"decode", "-i", lone, "out"}, 0, "", "ABC"},
      {{"decode", "--strict", damaged, "out"},
       1,
       "kestravo-cli: cannot decode " + damaged + ": 2 bytes are not Base64, the first at byte 8\n",
       kOld},
      {{"decode", "--strict", "--quiet", damaged, "out"},
       1,
       "kestravo-cli: cannot decode " + damaged + ": 2 bytes are not Base64, the first at byte 8\n",
       kOld},
      {{"decode", "--strict", clean, "out"}, 0, "", "ABCAB"},
      {{"encode", "--strict", clean, "out"}, 0, "", ReferenceEncode(ReadFile(clean))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const std::string out = Write("out", kOld);
    std::vector<std::string> args = c.args;
    args.back() = out;
    const Outcome outcome = Run(args);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.err, c.err);
    EXPECT_EQ(ReadFile(out), c.written);
  }
  EXPECT_EQ(Dir.Entries(), (std::set<std::string>{"clean.b64", "damaged.b64", "lone.b64", "out",
                                                  "stderr", "stdout"}));

  // Without an old file, a strict failure makes none; standard input is named as such.
  Outcome outcome = Run({"decode", "--strict", damaged, Dir.Path("new")});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_FALSE(Exists(Dir.Path("new")));
  outcome = Run({"decode", "-", Dir.Path("new")}, InputFrom(damaged));
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, "kestravo-cli: warning: standard input: 2 bytes are not Base64 and were "
                         "skipped, the first at byte 8\n");
}

} // namespace
} // namespace kestravo::test
