// DebugTrace with the program's own format strings and fuzzed arguments, and with fuzzed plain
// text full of control characters, into a real queue that is read after every call. Each call's
// result and every line that arrives must be what a model of the line rules gives: columns, TAB,
// BS, CR, VT, BEL, LF and FF of the format's own text, \xNN for a control character of an
// argument, lines of 101 characters at most, 300 characters a call, and a send into a full queue
// that fails and keeps the line pending.
#include "support/queue_probe.h"
#include "support/trace_reader.h"
#include "trace/debug_trace.h"
#include "trace/trace_element.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kCallMax = 300; // characters of one call that are taken in
constexpr int kTabStop = 5;

// The text of one call, each character marked with whether a string argument gave it.
struct CallText {
  std::string Text;
  std::vector<bool> FromArgument;

  CallText& Literal(const std::string& text) {
    Text += text;
    FromArgument.insert(FromArgument.end(), text.size(), false);
    return *this;
  }
  CallText& Argument(const std::string& text) {
    Text += text;
    FromArgument.insert(FromArgument.end(), text.size(), true);
    return *this;
  }
};

CallText Literal(const std::string& text) {
  return CallText().Literal(text);
}

struct Sent {
  std::string Text;
  bool Bell;
  bool operator==(const Sent&) const = default;
};

// The line record of one thread, and the queue as the model sees it during one call: it is
// read empty before every call and holds `Room` lines.
class LineModel {
public:
  long Room = 10;
  std::vector<Sent> Lines; // sent during the current call

  int Take(const CallText& call) {
    Lines.clear();
    const int count = std::min<int>(static_cast<int>(call.Text.size()), kCallMax);
    if (Column >= kTraceLineMax && !Flush()) return -4;
    for (int i = 0; i < count; ++i) {
      const char c = call.Text[i];
      const auto byte = static_cast<unsigned char>(c);
      if (call.FromArgument[static_cast<size_t>(i)] && (byte < 0x20 || byte == 0x7f) && c != '\0') {
        char escape[5];
        std::snprintf(escape, sizeof escape, "\\x%02x", byte);
        for (int k = 0; k < 4; ++k) {
          Write(escape[k]);
          if (Column >= kTraceLineMax && !Flush()) return -4;
        }
        continue;
      }
      switch (c) {
      case '\a':
        Bell = true;
        break;
      case '\b':
        if (Column > 1) --Column;
        break;
      case '\t':
        for (const int target = std::min(Column + kTabStop - Column % kTabStop, kTraceLineMax);
             Column < target; ++Column)
          if (Column > HighMark) {
            Text[Column] = ' ';
            HighMark = Column;
          }
        break;
      case '\n':
      case '\f':
        if (!Flush()) return -4;
        break;
      case '\v':
      case '\0':
        break;
      case '\r':
        Column = 0;
        break;
      default:
        Write(c);
      }
      if (Column >= kTraceLineMax && !Flush()) return -4;
    }
    return count;
  }

  bool Pending() const { return HighMark >= 0 || Column > 0 || Bell; }

private:
  void Write(char c) {
    Text[Column] = c;
    HighMark = std::max(HighMark, Column);
    ++Column;
  }

  bool Flush() {
    if (static_cast<long>(Lines.size()) == Room) return false;
    Lines.push_back({std::string(Text, static_cast<size_t>(HighMark + 1)), Bell});
    Column = 0;
    HighMark = -1;
    Bell = false;
    return true;
  }

  int Column = 0;
  int HighMark = -1;
  bool Bell = false;
  char Text[kTraceLineMax + 1] = {};
};

TraceReader* gReader = nullptr;
LineModel gModel;

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::abort();
}

std::string Formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Formatted(const char* format, ...) {
  char text[1024];
  va_list arguments;
  va_start(arguments, format);
  const int count = std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  return std::string(text, static_cast<size_t>(std::clamp(count, 0, 1023)));
}

// Checks one call: its result and the lines that reached the queue.
void Check(int result, const CallText& call) {
  const int expected = gModel.Take(call);
  if (result != expected)
    Fail("DebugTrace returned " + std::to_string(result) + ", the model " +
         std::to_string(expected));
  std::vector<Sent> received;
  for (const TraceReader::Line& line : gReader->Drain()) {
    if (line.Malformed) Fail("a malformed element: " + line.Text);
    received.push_back({line.Text, line.Bell});
  }
  if (received != gModel.Lines)
    Fail("the lines that arrived are not the model's (" + std::to_string(received.size()) +
         " against " + std::to_string(gModel.Lines.size()) + ")");
}

// A text of any bytes but zero, with control characters more often than chance would give.
std::string FuzzedText(FuzzedDataProvider& provider) {
  static constexpr char kControls[] = "\a\b\t\n\v\f\r";
  std::string text = provider.ConsumeRandomLengthString(400);
  for (char& c : text) {
    if (c == '\0') c = '%';
    if (static_cast<unsigned char>(c) >= 0xf0) c = kControls[(c & 0x0f) % 7];
  }
  return text;
}

// Makes the record empty, whatever an earlier input left in it, so each input is judged alone.
void EmptyTheRecord() {
  for (int tries = 0; tries < 3 && gModel.Pending(); ++tries)
    Check(DebugTrace("\n"), Literal("\n"));
  if (gModel.Pending()) Fail("the line record could not be emptied");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gReader = new TraceReader(10);
  if (!gReader->IsOpen()) Fail("cannot make the trace queue");
  gModel.Room = kestravo::test::RoomIn(gReader->Name());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider provider(data, size);
  EmptyTheRecord();
  while (provider.remaining_bytes() > 0) {
    const std::string text = FuzzedText(provider);
    switch (provider.ConsumeIntegralInRange(0, 10)) {
    case 0:
      Check(DebugTrace("Opening %s\n", text.c_str()),
            Literal("Opening ").Argument(text).Literal("\n"));
      break;
    case 1: {
      const int rc = provider.ConsumeIntegral<int>();
      Check(DebugTrace("Closing %s : rc = %d\n", text.c_str(), rc),
            Literal("Closing ").Argument(text).Literal(Formatted(" : rc = %d\n", rc)));
      break;
    }
    case 2: {
      const unsigned long window = provider.ConsumeIntegral<unsigned long>();
      Check(DebugTrace("Posting the Message to Destroy the Dialog to %lx\n", window),
            Literal(Formatted("Posting the Message to Destroy the Dialog to %lx\n", window)));
      break;
    }
    case 3:
      Check(DebugTrace("The caption is %s\n", text.c_str()),
            Literal("The caption is ").Argument(text).Literal("\n"));
      break;
    case 4: {
      const int count = provider.ConsumeIntegralInRange<int>(-1, 500);
      Check(DebugTrace("%.*s", count, text.c_str()),
            CallText().Argument(Formatted("%.*s", count, text.c_str())));
      break;
    }
    case 5:
      Check(DebugTrace("%s", text.c_str()), CallText().Argument(text));
      break;
    case 6:
      Check(DebugTrace("In B64Frame::PercentDestroy()\n"),
            Literal("In B64Frame::PercentDestroy()\n"));
      break;
    case 7:
      Check(DebugTrace("Setting up the Percent Dialog Window\n"),
            Literal("Setting up the Percent Dialog Window\n"));
      break;
    case 8:
      Check(DebugTrace("In CONFIGDLG CmOk()\n"), Literal("In CONFIGDLG CmOk()\n"));
      break;
    default: {
      // Plain text as the format itself, its "%" written as "%%".
      std::string format;
      for (char c : text)
        format += c == '%' ? std::string("%%") : std::string(1, c);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
      Check(DebugTrace(format.c_str()), Literal(text));
#pragma GCC diagnostic pop
    }
    }
  }
  return 0;
}
