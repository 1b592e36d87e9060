// Base64 as people hold it, wrapped in what other programs write, through kestravo-cli as a user
// runs it: each row is a text made at test time (by openssl, uuencode or written out here), and
// gives exactly the bytes that an independent tool or the row says, or a clear refusal that makes
// no output file. Never exit 0 with wrong bytes.
#include "cli/cli_fixture.h"

namespace kestravo::test {
namespace {

using namespace std::string_literals;

struct WrappedRow {
  const char* name;
  std::string make;     // shell commands that write $DIR/in (and whatever the row needs)
  std::string expected; // shell commands that write $DIR/expected; empty for a refusal
  std::vector<std::string> options;
  std::string said; // what standard error holds (a part of it)
};

const std::string kCertificate =
    "openssl req -x509 -newkey rsa:2048 -nodes -keyout \"$DIR/key.pem\" -out \"$DIR/cert.pem\" "
    "-subj /CN=kestravo -days 2 2>/dev/null && ";
const std::string kCertificateDer = "openssl x509 -in \"$DIR/cert.pem\" -outform DER";

const WrappedRow kRows[] = {
    {"certificate", kCertificate + "cp \"$DIR/cert.pem\" \"$DIR/in\"",
     kCertificateDer + " -out \"$DIR/expected\"", {}, "read 1 PEM block: CERTIFICATE\n"},
    {"pkcs8 key",
     "openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:P-256 -out \"$DIR/in\"",
     "openssl pkcs8 -topk8 -nocrypt -in \"$DIR/in\" -outform DER -out \"$DIR/expected\"", {},
     "read 1 PEM block: PRIVATE KEY\n"},
    {"windows block", kCertificate + "sed 's/$/\\r/' \"$DIR/cert.pem\" > \"$DIR/in\"",
     kCertificateDer + " -out \"$DIR/expected\"", {}, "read 1 PEM block: CERTIFICATE\n"},
    {"two blocks", kCertificate + "cat \"$DIR/cert.pem\" \"$DIR/cert.pem\" > \"$DIR/in\"",
     "(" + kCertificateDer + "; " + kCertificateDer + ") > \"$DIR/expected\"", {},
     "read 2 PEM blocks: CERTIFICATE, CERTIFICATE\n"},
    {"many blocks",
     "for n in $(seq 20); do printf -- '-----BEGIN X-----\\naGk=\\n-----END X-----\\n'; done > \"$DIR/in\"",
     "for n in $(seq 20); do printf hi; done > \"$DIR/expected\"", {},
     "read 20 PEM blocks: X, X, X, X, X, X, X, X, \u2026\n"},
    {"header lines without a blank line",
     "printf -- '-----BEGIN X-----\\nProc-Type: 4,ENCRYPTED\\nDEK-Info: AES-128-CBC,\\n 00\\n"
     "aGk=\\n-----END X-----\\n-----BEGIN Y-----\\naG8=\\n-----END Y-----\\n' > \"$DIR/in\"",
     "printf hiho > \"$DIR/expected\"", {}, "read 2 PEM blocks: X, Y\n"},
    {"a label of 5000 bytes",
     "L=$(head -c 5000 /dev/zero | tr '\\0' L) && "
     "printf -- '-----BEGIN %s-----\\naGk=\\n-----END %s-----\\n' $L $L > \"$DIR/in\"",
     "printf hi > \"$DIR/expected\"", {}, "read 1 PEM block: " + std::string(245, 'L') + "\n"},
    {"a label past the look at the start",
     "L=$(head -c 70000 /dev/zero | tr '\\0' L) && "
     "printf -- '-----BEGIN %s-----\\naGk=\\n-----END %s-----\\n' $L $L > \"$DIR/in\"",
     "printf hi > \"$DIR/expected\"", {}, "read 1 PEM block: " + std::string(245, 'L') + "\n"},
    {"x509 text", kCertificate + "openssl x509 -in \"$DIR/cert.pem\" -text > \"$DIR/in\"",
     kCertificateDer + " -out \"$DIR/expected\"", {}, "read 1 PEM block: CERTIFICATE\n"},
    {"legacy encrypted key",
     "openssl genrsa -aes128 -passout pass:secret -traditional -out \"$DIR/in\" 1024 2>/dev/null",
     "sed '1,/^$/d;/-----END/,$d' \"$DIR/in\" | base64 -d > \"$DIR/expected\"", {},
     "read 1 PEM block: RSA PRIVATE KEY\n"},
    {"uuencode -m",
     "head -c 3000 /dev/urandom > \"$DIR/source\" && "
     "uuencode -m \"$DIR/source\" ../photo.jpg > \"$DIR/in\"",
     "cp \"$DIR/source\" \"$DIR/expected\"", {}, "read a uuencode -m text of photo.jpg\n"},
    {"json string", "printf '%s' '\"QUJD\\nREVG\\u002B\\/8=\"' > \"$DIR/in\"",
     "printf 'ABCDEF\\373\\377' > \"$DIR/expected\"", {}, "read Base64, in quotes\n"},
    {"json member", "printf '%s' '  \"avatar\": \"aGVs\\r\\nbG8=\",' > \"$DIR/in\"",
     "printf hello > \"$DIR/expected\"", {}, "read Base64, in a JSON member\n"},
    {"css url", "printf '%s' 'url(\"data:image/png;base64,iVBORw0KGgo=\")' > \"$DIR/in\"",
     "printf '\\211PNG\\r\\n\\032\\n' > \"$DIR/expected\"", {},
     "read a data URI of image/png, in a CSS url()\n"},
    {"img src", "printf '%s' '<img src=\"data:image/gif;base64,R0lGODlh\" alt=\"dot\">' > \"$DIR/in\"",
     "printf GIF89a > \"$DIR/expected\"", {},
     "read a data URI of image/gif, in an HTML or XML attribute\n"},
    {"percent escapes", "printf '%s' 'data:text/plain;base64,YWI%3D' > \"$DIR/in\"",
     "printf ab > \"$DIR/expected\"", {}, "read a data URI of text/plain with percent escapes\n"},
    {"bom", "printf '\\357\\273\\277data:text/plain;base64,aGk=\\r\\n' > \"$DIR/in\"",
     "printf hi > \"$DIR/expected\"", {}, ""},
    {"quoted parameter", "printf '%s' 'data:text/plain;name=\"a,b\";base64,aGk=' > \"$DIR/in\"",
     "printf hi > \"$DIR/expected\"", {}, ""},
    {"url-safe token", "printf 'Pz8_' > \"$DIR/in\"", "printf '\\077\\077\\077' > \"$DIR/expected\"", {},
     "read Base64 in the URL alphabet\n"},
    {"standard asked for", "printf 'Pz8-Pz8_' > \"$DIR/in\"",
     "printf '\\077\\077\\017\\317' > \"$DIR/expected\"", {"--standard", "-q"}, ""},
    {"lone final symbol", "printf aGVsbG8gd29ybGQhx > \"$DIR/in\"", "", {},
     ": the text is damaged at byte 16: a group holds a single symbol\n"},
    {"lone final symbol with -i", "printf aGVsbG8gd29ybGQhx > \"$DIR/in\"",
     "printf 'hello world!' > \"$DIR/expected\"", {"-i"}, ""},
    {"padding bits under --strict", "printf 'QUJDSB==' > \"$DIR/in\"", "", {"--strict"},
     ": the text is damaged at byte 4: its padding bits are not zero\n"},
    {"padding bits without --strict", "printf 'QUJDSB==' > \"$DIR/in\"",
     "printf ABCH > \"$DIR/expected\"", {}, ""},
    {"header too long",
     "printf 'data:text/plain;%05000d;base64,aGk=' 0 > \"$DIR/in\"", "", {},
     ": it begins with a data URI whose header is longer than 4096 bytes\n"},
};

void PrintTo(const WrappedRow& row, std::ostream* out) {
  *out << row.name;
}

class WrappedInputTest : public CliTest, public testing::WithParamInterface<WrappedRow> {};

TEST_P(WrappedInputTest, GivesTheExactBytesOrAClearRefusal) {
  const WrappedRow& row = GetParam();
  const Outcome made = Shell(row.make);
  ASSERT_EQ(made.status, 0) << made.err;
  std::vector<std::string> args = row.options;
  for (const std::string& arg : {"-d"s, Dir.Path("in"), Dir.Path("out")})
    args.push_back(arg);
  const Outcome outcome = Run(args);
  if (row.expected.empty()) {
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "kestravo-cli: cannot decode " + Dir.Path("in") + row.said);
    EXPECT_FALSE(Exists(Dir.Path("out")));
    return;
  }
  const Outcome expected = Shell(row.expected);
  ASSERT_EQ(expected.status, 0) << expected.err;
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(ReadFile(Dir.Path("out")), ReadFile(Dir.Path("expected")));
  EXPECT_EQ(outcome.err,
            row.said.empty() ? "" : "kestravo-cli: " + Dir.Path("in") + ": " + row.said);
}

INSTANTIATE_TEST_SUITE_P(Rows, WrappedInputTest, testing::ValuesIn(kRows),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

// To standard output a strict decode stops writing at its first fault: what came before stays.
TEST_F(CliTest, StrictDecodeToStandardOutputStopsAtTheFirstFault) {
  const std::string stopped = Write("stopped.b64", "QUJDREVG\r\nQU!JD" + std::string(3000000, 'Q'));
  const Outcome outcome = Shell("\"$CLI\" -d --strict '" + stopped + "' > \"$DIR/piped\"");
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(ReadFile(Dir.Path("piped")), "ABCDEF");
  EXPECT_EQ(outcome.err, "kestravo-cli: cannot decode " + stopped +
                             ": 1 byte is not Base64, at byte 12\n");
}

// The PEM block written is one that openssl reads back to the same bytes.
TEST_F(CliTest, EncodeWritesAPemBlockThatOpensslReads) {
  const Outcome made =
      Shell(kCertificate + kCertificateDer + " -out \"$DIR/cert.der\" && \"$CLI\" encode "
                           "--pem=CERTIFICATE \"$DIR/cert.der\" \"$DIR/written.pem\" && "
                           "openssl x509 -in \"$DIR/written.pem\" -outform DER -out \"$DIR/back\"");
  ASSERT_EQ(made.status, 0) << made.err;
  EXPECT_EQ(ReadFile(Dir.Path("back")), ReadFile(Dir.Path("cert.der")));
  const std::string text = ReadFile(Dir.Path("written.pem"));
  EXPECT_EQ(text.substr(0, 28), "-----BEGIN CERTIFICATE-----\n");
  EXPECT_EQ(text.find('\r'), std::string::npos);
  EXPECT_EQ(text.find('\n', 28), 28u + 64u); // lines of 64 columns
  EXPECT_EQ(text.substr(text.size() - 26), "-----END CERTIFICATE-----\n");
  EXPECT_EQ(Run({"encode", "--pem=-BAD", Dir.Path("cert.der")}).status, 2);
  EXPECT_EQ(Run({"decode", "--pem=CERTIFICATE", Dir.Path("cert.der")}).status, 2);
}

} // namespace
} // namespace kestravo::test
