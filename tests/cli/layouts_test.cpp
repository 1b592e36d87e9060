// kestravo-cli writes the text that Unix tools and browsers read, in the layouts and the alphabet
// asked for, and reads back what they write, data: URIs included: each row checked against the
// reference model and, where the tool takes the text, against the tool.
#include "cli/cli_fixture.h"
#include "support/media_types.h"
#include "support/reference_codec.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <set>
#include <sys/socket.h>

namespace kestravo::test {
namespace {

constexpr size_t kSizes[] = {0, 1, 2, 3, 47, 48, 57, 58, 1000, 70001};

const ReferenceLayout kMime{};
const ReferenceLayout kOneLine{0, "", kReferenceAlphabet};

// The data after the comma of a data: URI, for the tools that read Base64 alone.
constexpr char kDataOnly[] = "sed 's/^data:[^,]*,//' | ";

TEST_F(CliTest, EncodeLayoutsAndAlphabets) {
  UseTestMimeDatabase();
  const struct {
    std::vector<std::string> args; // the input's path follows
    ReferenceLayout layout;
    std::string header; // before the text
    std::string reader; // a command that turns the text back into the input, or none
  } rows[] = {
      {{"encode"}, kMime, "", ""},
      {{"encode", "--lf"}, {76, "\n", kReferenceAlphabet}, "", "base64 -d"},
      {{"-w", "0"}, kOneLine, "", "base64 -d"},
      {{"--wrap=0", "--lf"}, kOneLine, "", "base64 -d"},
      {{"-w", "64"}, {64, "\r\n", kReferenceAlphabet}, "", ""},
      {{"-w64", "--lf"}, {64, "\n", kReferenceAlphabet}, "", "base64 -d"},
      {{"--wrap", "1", "--lf"}, {1, "\n", kReferenceAlphabet}, "", "base64 -d"},
      {{"-e", "-w", "77", "--lf"}, {77, "\n", kReferenceAlphabet}, "", "base64 -d"},
      {{"--url"}, {76, "\r\n", kReferenceUrlAlphabet}, "", ""},
      {{"--url", "--lf"}, {76, "\n", kReferenceUrlAlphabet}, "", "basenc --base64url -d"},
      {{"--url", "-w", "0"}, {0, "", kReferenceUrlAlphabet}, "", "basenc --base64url -d"},
      {{"--data-uri"},
       kOneLine,
       "data:application/octet-stream;base64,",
       std::string(kDataOnly) + "base64 -d"},
      {{"--data-uri=image/png", "--lf"},
       kOneLine,
       "data:image/png;base64,",
       std::string(kDataOnly) + "base64 -d"},
      {{"--data-uri=text/plain;charset=utf-8", "-w", "0"},
       kOneLine,
       "data:text/plain;charset=utf-8;base64,",
       std::string(kDataOnly) + "base64 -d"},
  };
  for (const size_t size : kSizes) {
    // Bytes of no type of their own: a control character first makes them no text either.
    std::string bytes = RandomBytes(size, static_cast<unsigned>(size) + 100);
    if (!bytes.empty()) bytes[0] = '\x01';
    const std::string input = Write("input", bytes);
    for (const auto& row : rows) {
      SCOPED_TRACE(testing::PrintToString(row.args) + ", " + std::to_string(size) + " bytes");
      std::vector<std::string> args = row.args;
      args.push_back(input);
      args.push_back(Dir.Path("text"));
      const Outcome outcome = Run(args);
      ASSERT_EQ(outcome.status, 0) << outcome.err;
      EXPECT_EQ(outcome.err, "");
      const std::string text = ReadFile(Dir.Path("text"));
      // Empty content has a type of its own.
      const std::string header = size == 0 && row.header == "data:application/octet-stream;base64,"
                                     ? "data:application/x-zerosize;base64,"
                                     : row.header;
      EXPECT_EQ(text, header + ReferenceEncode(bytes, row.layout));

      // And back: through the tool that reads this text, and through decode.
      if (!row.reader.empty()) {
        const Outcome back = Shell("(" + row.reader + ") < \"$DIR/text\" > \"$DIR/back\"");
        EXPECT_EQ(back.status, 0) << back.err;
        EXPECT_TRUE(ReadFile(Dir.Path("back")) == bytes);
      }
      std::vector<std::string> decode = {"decode", Dir.Path("text"), Dir.Path("back")};
      if (row.layout.alphabet == kReferenceUrlAlphabet) decode.push_back("--url");
      const Outcome decoded = Run(decode);
      EXPECT_EQ(decoded.status, 0) << decoded.err;
      EXPECT_TRUE(ReadFile(Dir.Path("back")) == bytes);
    }
  }
}

// Lines far longer than the usual 76 columns, up to 64 KiB and past it, spread over several
// blocks: the text is what `base64 -w` writes, and it reads back whole, with LF and with CR LF.
TEST_F(CliTest, LongLinesBothWaysAsBase64WritesThem) {
  const std::string bytes = RandomBytes(1500000, 77);
  const std::string input = Write("input", bytes);
  for (const unsigned columns : {1001u, 8000u, 65536u, 65537u, 200000u}) {
    SCOPED_TRACE(std::to_string(columns) + " columns");
    const std::string width = std::to_string(columns);
    Outcome outcome = Run({"encode", "--lf", "-w", width, input, Dir.Path("ours")});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    ASSERT_EQ(Shell("base64 -w " + width + " < \"$DIR/input\" > \"$DIR/theirs\"").status, 0);
    EXPECT_TRUE(ReadFile(Dir.Path("ours")) == ReadFile(Dir.Path("theirs")));
    outcome = Run({"decode", Dir.Path("theirs"), Dir.Path("back")});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_TRUE(ReadFile(Dir.Path("back")) == bytes);

    outcome = Run({"encode", "-w", width, input, Dir.Path("crlf")});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_TRUE(ReadFile(Dir.Path("crlf")) == ReferenceEncode(bytes, {columns, "\r\n", kReferenceAlphabet}));
    outcome = Run({"decode", Dir.Path("crlf"), Dir.Path("back")});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_TRUE(ReadFile(Dir.Path("back")) == bytes);
  }
}

TEST_F(CliTest, DecodeWhatToolsAndPagesWrite) {
  const std::string bytes = RandomBytes(5000, 31);
  Write("bytes", bytes);
  const std::string mime = ReferenceEncode(bytes);
  const std::string oneLine = ReferenceEncode(bytes, kOneLine);
  const std::string url = ReferenceEncode(bytes, {76, "\r\n", kReferenceUrlAlphabet});
  const std::string garbled = mime.substr(0, 300) + "*\x01~" + mime.substr(300);
  const struct {
    std::vector<std::string> args; // the text's path follows
    std::string text;              // or, when empty, what `tool` writes from the bytes
    std::string tool;
    std::string alphabet = std::string(kReferenceAlphabet);
  } rows[] = {
      {{"-d"}, "", "base64"},
      {{"--decode"}, "", "base64 -w 0"},
      {{"decode"}, mime, ""},
      {{"-d", "--url"}, "", "basenc --base64url", std::string(kReferenceUrlAlphabet)},
      {{"decode", "--url"}, url, "", std::string(kReferenceUrlAlphabet)},
      {{"-d", "-i"}, garbled, ""},
      {{"-d", "--ignore-garbage", "-w", "0"}, garbled, ""}, // -w is for encoding; decode takes it
      // data: URIs, as pages and style sheets hold them.
      {{"-d"}, "data:image/png;base64," + oneLine, ""},
      {{"-d"}, "data:text/plain;charset=utf-8;base64," + oneLine, ""},
      {{"-d"}, "data:;base64," + oneLine, ""},
      {{"-d"}, "DATA:Image/PNG;name=photo.png;BASE64," + oneLine, ""},
      {{"-d"}, " \r\n\tdata:application/octet-stream;base64," + mime, ""},
      {{"-d", "--url"},
       "data:application/octet-stream;base64," + url,
       "",
       std::string(kReferenceUrlAlphabet)},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.args) + " " + row.tool + " " +
                 testing::PrintToString(row.text.substr(0, 50)));
    if (row.text.empty()) {
      ASSERT_EQ(Shell(row.tool + " < \"$DIR/bytes\" > \"$DIR/text\"").status, 0);
    } else {
      Write("text", row.text);
    }
    const std::string text = ReadFile(Dir.Path("text"));
    const ReferenceDecoded expected = ReferenceDecode(text, UINT64_MAX, row.alphabet);
    ASSERT_TRUE(expected.bytes == bytes);
    std::vector<std::string> args = row.args;
    args.push_back(Dir.Path("text"));
    args.push_back(Dir.Path("out"));
    const Outcome outcome = Run(args);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    EXPECT_TRUE(ReadFile(Dir.Path("out")) == expected.bytes);
  }

  // A data: URI whose data is not Base64 is refused, and makes no file.
  for (const char* text : {"data:text/plain,hello", "data:text/html;charset=utf-8,<b>QUJD</b>",
                           "\r\n data:image/png;name=base64,QUJD", "data:QUJD"}) {
    SCOPED_TRACE(text);
    const std::string path = Write("plain.uri", text);
    ASSERT_TRUE(ReferenceDecode(text).refused);
    const Outcome outcome = Run({"-d", path, Dir.Path("refused")});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "kestravo-cli: cannot decode " + path +
                               ": it begins with a data URI whose header does not end in "
                               "\";base64,\"\n");
    EXPECT_FALSE(Exists(Dir.Path("refused")));
  }
}

// The media type of --data-uri is the content's where the name tells nothing, as the desktop's
// MIME database names it, from a file, from standard input where it stands, and from a pipe,
// whose bytes are read only once.
TEST_F(CliTest, DataUriNamesTheMediaTypeOfTheContent) {
  UseTestMimeDatabase();
  const std::string gif = std::string("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 13);
  const std::string pdf = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n<< >>\nendobj\n";
  const std::string text = "Dear reader,\nthis is plain text.\n";
  // Longer than the bytes looked at, so that a pipe hands on more than it looked at.
  const std::string big = gif + RandomBytes(3 << 20, 32);
  const struct {
    std::string content;
    std::string type;
  } rows[] = {
      {gif, "image/gif"},   {pdf, "application/pdf"},
      {text, "text/plain"}, {"", "application/x-zerosize"},
      {big, "image/gif"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.type + ", " + std::to_string(row.content.size()) + " bytes");
    const std::string input = Write("input", row.content);
    const std::string expected =
        "data:" + row.type + ";base64," + ReferenceEncode(row.content, kOneLine);
    for (const char* command :
         {"\"$CLI\" --data-uri \"$DIR/input\"", "\"$CLI\" --data-uri < \"$DIR/input\"",
          "cat \"$DIR/input\" | \"$CLI\" --data-uri",
          "cat \"$DIR/input\" | \"$CLI\" --data-uri - \"$DIR/uri\" && cat \"$DIR/uri\""}) {
      SCOPED_TRACE(command);
      const Outcome outcome = Shell(command);
      EXPECT_EQ(outcome.status, 0) << outcome.err;
      EXPECT_EQ(outcome.err, "");
      EXPECT_TRUE(outcome.out == expected) << outcome.out.substr(0, 80);
    }
  }

  // Standard input open on a file past its start: the type and the data are of what follows.
  const std::string input = Write("input", "skip me" + gif);
  const Outcome outcome = Run({"--data-uri"}, [input] {
    const int fd = open(input.c_str(), O_RDONLY);
    lseek(fd, 7, SEEK_SET);
    Redirect(fd, 0);
  });
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.out, "data:image/gif;base64," + ReferenceEncode(gif, kOneLine));
}

// Input whose bytes can be read only once, here a connection, is handed on to the conversion
// after the bytes looked at for the media type. When a read fails in the middle (the peer resets
// the connection), the conversion fails instead of taking it for the end of the input, and the old
// file stays.
TEST_F(CliTest, DataUriOfInputThatFailsWhileHandedOn) {
  const std::string output = Write("output", "the file that was there before");
  const int listening = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listening, 1), 0);
  ASSERT_EQ(getsockname(listening, reinterpret_cast<sockaddr*>(&address), &length), 0);
  const int sender = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_EQ(connect(sender, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const int received = accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
  ASSERT_GE(received, 0);
  close(listening);

  std::vector<std::string> argv{Cli(), "--data-uri", "-", output};
  const pid_t child = Start(argv, [received] { dup2(received, 0); });
  close(received);
  // More than the bytes looked at for the type, then a reset.
  const std::string sent = RandomBytes(3 << 20, 34);
  for (size_t at = 0; at < sent.size();) {
    const ssize_t size = send(sender, sent.data() + at, sent.size() - at, MSG_NOSIGNAL);
    ASSERT_GT(size, 0);
    at += static_cast<size_t>(size);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const linger reset{1, 0};
  setsockopt(sender, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
  close(sender);

  const Outcome outcome = Finish(child);
  EXPECT_EQ(outcome.status, 1) << "signal " << outcome.signal;
  EXPECT_EQ(outcome.err, "kestravo-cli: cannot read standard input: Connection reset by peer\n");
  EXPECT_EQ(ReadFile(output), "the file that was there before");
  EXPECT_EQ(Dir.Entries(), (std::set<std::string>{"output", "stderr", "stdout"}));
}

// The kinds that the desktop program names alike (its Copy as Data URI, the suffix of a decoded
// file): by the name of a file and its content, by the content alone from standard input.
TEST_F(CliTest, DataUriNamesWhatTheDesktopNames) {
  UseTestMimeDatabase();
  for (const MediaTypeCase& row : MediaTypeCases()) {
    SCOPED_TRACE(row.name + " " + row.type);
    const std::string input = Write(row.name.empty() ? "nameless" : row.name, row.content);
    const Outcome outcome = row.name.empty() ? Run({"--data-uri"}, InputFrom(input))
                                             : Run({"--data-uri", input});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out,
              "data:" + row.type + ";base64," + ReferenceEncode(row.content, kOneLine));
  }
}

} // namespace
} // namespace kestravo::test
