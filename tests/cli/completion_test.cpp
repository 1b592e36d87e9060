// The shell completion of kestravo-cli, run by the shells themselves: bash with bash-completion
// completes the commands, the options and then files; zsh binds its completion to the program.
#include "cli/cli_fixture.h"

#include <filesystem>

namespace kestravo::test {
namespace {

const std::string kBashCompletion =
    std::string(KESTRAVO_SOURCE_DIR) + "/packaging/completion/kestravo-cli.bash";
const std::string kZshCompletionDir = std::string(KESTRAVO_SOURCE_DIR) + "/packaging/completion";

// The words that bash offers for the last word of `line`, one per line, in a directory holding
// photo.jpg, photo.b64 and -x.
class CompletionTest : public CliTest {
protected:
  void SetUp() override {
    std::filesystem::create_directory(Dir.Path("files"));
    for (const char* name : {"photo.jpg", "photo.b64", "-x"})
      Write(std::string("files/") + name, "");
  }

  // The words as bash splits the line: "--wrap=7" is "--wrap", "=", "7", which stand together
  // in the line.
  std::string Complete(const std::vector<std::string>& words) {
    std::string script = ". /usr/share/bash-completion/bash_completion && . '" + kBashCompletion +
                         "' && cd \"$DIR/files\" && COMP_WORDS=(";
    std::string line;
    for (size_t index = 0; index < words.size(); ++index) {
      script += "'" + words[index] + "' ";
      if (index > 0 && words[index] != "=" && words[index - 1] != "=") line += ' ';
      line += words[index];
    }
    script += ") && COMP_CWORD=$((${#COMP_WORDS[@]} - 1)) && COMP_LINE='" + line +
              "' && COMP_POINT=${#COMP_LINE} && _kestravo_cli kestravo-cli "
              "\"${COMP_WORDS[COMP_CWORD]}\" && printf '%s\\n' \"${COMPREPLY[@]}\" | sort";
    setenv("DIR", Dir.Path("").c_str(), 1);
    const Outcome outcome = Finish(Start({"bash", "-c", script}));
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    return outcome.out;
  }
};

TEST_F(CompletionTest, BashCompletesCommandsOptionsAndFiles) {
  const struct {
    std::vector<std::string> words;
    std::string offered;
  } cases[] = {
      // The first word may be the command or, for encode, the input.
      {{"kestravo-cli", ""}, "-x\ndecode\nencode\nphoto.b64\nphoto.jpg\n"},
      {{"kestravo-cli", "e"}, "encode\n"},
      {{"kestravo-cli", "-q", "d"}, "decode\n"},
      {{"kestravo-cli", "--"},
       "--\n--data-uri\n--data-uri=\n--decode\n--encode\n--help\n--ignore-garbage\n--lf\n--"
       "pem=\n--quiet\n--standard\n--strict\n--url\n--version\n--wrap=\n"},
      {{"kestravo-cli", "--w"}, "--wrap=\n"},
      {{"kestravo-cli", "--da"}, "--data-uri\n--data-uri=\n"},
      // The columns of -w are no file, and no command follows them.
      {{"kestravo-cli", "-w", ""}, "0\n64\n76\n"},
      {{"kestravo-cli", "--wrap", "6"}, "64\n"},
      {{"kestravo-cli", "-qw", "7"}, "76\n"},
      {{"kestravo-cli", "--wrap", "=", "7"}, "76\n"},
      {{"kestravo-cli", "--data-uri", "=", ""}, "\n"},
      {{"kestravo-cli", "--data-uri", "p"}, "photo.b64\nphoto.jpg\n"},
      {{"kestravo-cli", "-w", "0", "photo.jpg", "p"}, "photo.b64\nphoto.jpg\n"},
      {{"kestravo-cli", "-w", "0", "photo.jpg", "out", ""}, "\n"},
      {{"kestravo-cli", "encode", "--wrap", "0", "--lf", "photo.jpg", "p"},
       "photo.b64\nphoto.jpg\n"},
      {{"kestravo-cli", "encode", "--s"}, "--standard\n--strict\n"},
      {{"kestravo-cli", "--de"}, "--decode\n"},
      {{"kestravo-cli", "--d"}, "--data-uri\n--data-uri=\n--decode\n"},
      {{"kestravo-cli", "decode", "ph"}, "photo.b64\nphoto.jpg\n"},
      {{"kestravo-cli", "decode", "photo.b64", ""}, "-x\nphoto.b64\nphoto.jpg\n"},
      {{"kestravo-cli", "decode", "-", ""}, "-x\nphoto.b64\nphoto.jpg\n"},
      {{"kestravo-cli", "encode", "-q", "photo.jpg", "--strict", "p"}, "photo.b64\nphoto.jpg\n"},
      {{"kestravo-cli", "encode", "photo.jpg", "out", ""}, "\n"},
      // An option that names the command leaves files only.
      {{"kestravo-cli", "-d", ""}, "-x\nphoto.b64\nphoto.jpg\n"},
      {{"kestravo-cli", "-qd", "e"}, "\n"},
      {{"kestravo-cli", "--encode", "p"}, "photo.b64\nphoto.jpg\n"},
      {{"kestravo-cli", "photo.jpg", ""}, "-x\nphoto.b64\nphoto.jpg\n"},
      {{"kestravo-cli", "photo.jpg", "out", ""}, "\n"},
      // After "--" a word that starts with a dash is a file, and so is a first word.
      {{"kestravo-cli", "encode", "--", "-"}, "-x\n"},
      {{"kestravo-cli", "--", "e"}, "\n"},
      {{"kestravo-cli", "--", "p"}, "photo.b64\nphoto.jpg\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.words));
    EXPECT_EQ(Complete(c.words), c.offered);
  }
}

TEST_F(CompletionTest, ZshBindsItsCompletionToTheProgram) {
  setenv("COMPLETIONS", kZshCompletionDir.c_str(), 1);
  setenv("HOME", Dir.Path("").c_str(), 1);
  const Outcome outcome =
      Finish(Start({"zsh", "-f", "-c",
                    "fpath=(\"$COMPLETIONS\" $fpath) && autoload -Uz compinit && compinit -u -d "
                    "\"$HOME/zcompdump\" && print -r -- \"$_comps[kestravo-cli]\" && "
                    "autoload -Uz +X _kestravo-cli && print loaded"}));
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.out, "_kestravo-cli\nloaded\n");
}

} // namespace
} // namespace kestravo::test
