#include "trace/debug_trace.h"

#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <string_view>
#include <sys/types.h>
#include <type_traits>
#include <unistd.h>

#include "platform/posix/message_queue.h"
#include "trace/thread_number.h"
#include "trace/trace_line.h"

namespace {

constexpr int kFormatBuffer = 320;
constexpr int kFormatMax = 300; // characters of one call that are taken in
constexpr int kTabStop = 5;
constexpr int kQueueFailure = -1;
constexpr int kFormatFailure = -1000; // added to the formatter's negative result
constexpr int kBadFormat = -1;        // a conversion this formatter does not know
constexpr int kDirectiveMax = 32;     // characters of one conversion, from '%' to its letter

static_assert(kTraceLineMax + 1 < static_cast<int>(sizeof(TraceLine{}.Text)));

// One record per thread number. They live as long as the process, so a thread that gets the
// number of a thread that has ended continues that thread's pending line.
TraceLine TraceLines[kTraceSlots];

// The text of one call, each character marked with whether a string or character argument gave
// it: only the format's own control characters steer the line, so a file name cannot end a line,
// go back over it or hide part of itself.
struct CallText {
  char Text[kFormatBuffer];
  bool FromArgument[kFormatBuffer];
  int Stored = 0;      // characters kept, at most kFormatBuffer - 1
  long long Count = 0; // characters the whole format gives
};

void AddLiteral(CallText& call, char c) {
  if (call.Stored < kFormatBuffer - 1) {
    call.Text[call.Stored] = c;
    call.FromArgument[call.Stored] = false;
    ++call.Stored;
  }
  ++call.Count;
}

// Formats one conversion directive (with its '*' width and precision) at the end of the text.
template <typename T>
int AddConversion(CallText& call, const char* directive, int stars, const int* star, T value,
                  bool fromArgument) {
  char* at = call.Text + call.Stored;
  const auto room = static_cast<std::size_t>(kFormatBuffer - call.Stored);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  const int produced = stars == 0   ? std::snprintf(at, room, directive, value)
                       : stars == 1 ? std::snprintf(at, room, directive, star[0], value)
                                    : std::snprintf(at, room, directive, star[0], star[1], value);
#pragma GCC diagnostic pop
  if (produced < 0) return produced;
  const int kept = std::min(produced, static_cast<int>(room) - 1);
  std::fill_n(call.FromArgument + call.Stored, kept, fromArgument);
  call.Stored += kept;
  call.Count += produced;
  return 0;
}

enum class Signedness { Signed, Unsigned };

// An integer conversion, its argument of the type that its length letters name.
template <Signedness signedness>
int AddInteger(CallText& call, const char* directive, int stars, const int* star,
               std::string_view size, va_list& arguments) {
  auto add = [&]<typename T>(T*) {
    using Type = std::conditional_t<signedness == Signedness::Signed, T, std::make_unsigned_t<T>>;
    return AddConversion(call, directive, stars, star, va_arg(arguments, Type), false);
  };
  if (size == "l") return add(static_cast<long*>(nullptr));
  if (size == "ll" || size == "q") return add(static_cast<long long*>(nullptr));
  if (size == "j") return add(static_cast<std::intmax_t*>(nullptr));
  if (size == "z") return add(static_cast<ssize_t*>(nullptr));
  if (size == "t") return add(static_cast<std::ptrdiff_t*>(nullptr));
  return add(static_cast<int*>(nullptr));
}

// The printf conversions, one at a time, each with its own argument: 0, or a negative result of
// the formatter (kBadFormat for a conversion it does not know).
int FormatCall(const char* format, va_list& arguments, CallText& call) {
  for (const char* p = format; *p != '\0';) {
    if (*p != '%') {
      AddLiteral(call, *p++);
      continue;
    }
    const char* start = p++;
    if (*p == '%') {
      AddLiteral(call, '%');
      ++p;
      continue;
    }
    int star[2];
    int stars = 0;
    while (*p != '\0' && std::strchr("-+ #0'", *p) != nullptr)
      ++p;
    // A width or a precision: digits, or '*' for an int argument before the converted one.
    const auto number = [&] {
      if (*p == '*') {
        star[stars++] = va_arg(arguments, int);
        ++p;
      } else {
        while (*p >= '0' && *p <= '9')
          ++p;
      }
    };
    number();
    if (*p == '.') {
      ++p;
      number();
    }
    const char* length = p;
    while (*p != '\0' && std::strchr("hljztLq", *p) != nullptr)
      ++p;
    const std::string_view size(length, static_cast<std::size_t>(p - length));
    const char conversion = *p;
    if (conversion == '\0' || p - start + 1 >= kDirectiveMax) return kBadFormat;
    ++p;
    char directive[kDirectiveMax];
    std::memcpy(directive, start, static_cast<std::size_t>(p - start));
    directive[p - start] = '\0';

    int result = 0;
    switch (conversion) {
    case 'd':
    case 'i':
      result = AddInteger<Signedness::Signed>(call, directive, stars, star, size, arguments);
      break;
    case 'o':
    case 'u':
    case 'x':
    case 'X':
      result = AddInteger<Signedness::Unsigned>(call, directive, stars, star, size, arguments);
      break;
    case 'c':
      if (size == "l") {
        result = AddConversion(call, directive, stars, star, va_arg(arguments, std::wint_t), true);
      } else {
        result = AddConversion(call, directive, stars, star, va_arg(arguments, int), true);
      }
      break;
    case 's':
      if (size == "l") {
        result =
            AddConversion(call, directive, stars, star, va_arg(arguments, const wchar_t*), true);
      } else {
        result = AddConversion(call, directive, stars, star, va_arg(arguments, const char*), true);
      }
      break;
    case 'p':
      result = AddConversion(call, directive, stars, star, va_arg(arguments, void*), false);
      break;
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
      if (size == "L") {
        result = AddConversion(call, directive, stars, star, va_arg(arguments, long double), false);
      } else {
        result = AddConversion(call, directive, stars, star, va_arg(arguments, double), false);
      }
      break;
    default:
      // "%n" among them: a trace call writes nothing through its arguments.
      return kBadFormat;
    }
    if (result < 0) return result;
  }
  return 0;
}

bool IsControl(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7f;
}

// Writes one character at the line's column.
void Write(TraceLine& line, char c) {
  line.Text[line.Column] = c;
  line.HighMark = std::max(line.HighMark, line.Column);
  ++line.Column;
}

int SendIfFull(TraceLine& line, MessageQueue& queue) {
  return line.Column >= kTraceLineMax ? FlushTraceLine(line, queue) : 0;
}

// A character of the format's own text: a control character steers the line, any other is
// written.
int Steer(TraceLine& line, char c, MessageQueue& queue) {
  switch (c) {
  case '\a':
    line.Bell = 1;
    break;
  case '\b':
    // Back by one, but never onto column 0 from further right; at column 0 it stays.
    if (line.Column > 1) --line.Column;
    break;
  case '\t': {
    const int target = std::min(line.Column + kTabStop - line.Column % kTabStop, kTraceLineMax);
    for (; line.Column < target; ++line.Column) {
      // Positions already written keep their characters; only new ones become spaces.
      if (line.Column > line.HighMark) {
        line.Text[line.Column] = ' ';
        line.HighMark = line.Column;
      }
    }
    break;
  }
  case '\n':
  case '\f':
    return FlushTraceLine(line, queue);
  case '\v':
  case '\0':
    // A zero byte (from "%c") is dropped like VT: the line holds no zero before its end.
    break;
  case '\r':
    line.Column = 0;
    break;
  default:
    Write(line, c);
    break;
  }
  return SendIfFull(line, queue);
}

// A control character of an argument is shown as \xNN, the way the viewer shows escapes, so a
// traced name stays on its line and shows what it holds.
int Escape(TraceLine& line, char c, MessageQueue& queue) {
  char escape[5];
  std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned char>(c));
  for (int k = 0; k < 4; ++k) {
    Write(line, escape[k]);
    if (const int result = SendIfFull(line, queue); result != 0) return result;
  }
  return 0;
}

// 1 when a viewer of ours reads the queue and it is open, 0 when there is none (nothing is
// traced then), kQueueFailure when the queue may not be written. Where another user holds the
// queue of that name, or none has it, the user's own one beside it is tried: a viewer that found
// the name taken reads that one.
int OpenTraceQueue(MessageQueue& queue) {
  const char* name = TraceQueueName();
  MessageQueue::OpenResult result = queue.OpenForSending(name);
  if (result == MessageQueue::OpenResult::NotOurs || result == MessageQueue::OpenResult::NoQueue)
    result = queue.OpenForSending(OwnTraceQueueName(name, geteuid()).c_str());
  switch (result) {
  case MessageQueue::OpenResult::Opened:
    return 1;
  case MessageQueue::OpenResult::NoQueue:
  case MessageQueue::OpenResult::NotOurs:
    return 0;
  case MessageQueue::OpenResult::Exposed:
  case MessageQueue::OpenResult::Failed:
    break;
  }
  return kQueueFailure;
}

} // namespace

int FlushTraceLine(TraceLine& line, MessageQueue& queue) {
  line.Text[line.HighMark + 1] = '\0';
  // The element's time field has 32 bits; past 2038 it wraps, as the field's readers expect.
  const std::time_t now = std::time(nullptr);
  const std::int32_t time =
      now == static_cast<std::time_t>(-1) ? -1 : static_cast<std::int32_t>(now);
  char element[kTraceElementMax];
  const std::size_t size = EncodeTraceElement(time, line.Bell != 0, line.Text,
                                              static_cast<std::size_t>(line.HighMark + 1), element);
  if (!queue.Send(element, size)) return -4;
  line.Column = 0;
  line.HighMark = -1;
  line.Bell = 0;
  line.Text[0] = '\0';
  return 0;
}

int DebugTrace(const char* format, ...) {
  // Opened at every call, so that a viewer started or ended while the program runs is seen at
  // once, and closed when the call returns.
  MessageQueue queue;
  if (const int opened = OpenTraceQueue(queue); opened != 1) return opened;

  const int number = TraceThreadNumber();
  if (number == 0) return 0;
  TraceLine& line = TraceLines[number];

  CallText call;
  va_list arguments;
  va_start(arguments, format);
  const int formatted = FormatCall(format, arguments, call);
  va_end(arguments);
  if (formatted < 0) return formatted + kFormatFailure;
  const int count = static_cast<int>(std::min<long long>(call.Count, kFormatMax));

  // A full line whose send failed earlier goes out before anything else is taken in: the
  // record has no room for a 102nd character.
  if (line.Column >= kTraceLineMax) {
    if (const int result = FlushTraceLine(line, queue); result != 0) return result;
  }

  for (int i = 0; i < count; ++i) {
    const char c = call.Text[i];
    const bool escaped = call.FromArgument[i] && IsControl(c) && c != '\0';
    if (const int result = escaped ? Escape(line, c, queue) : Steer(line, c, queue); result != 0)
      return result;
  }
  return count;
}

void DebugTraceNamed(std::string_view before, std::string_view name, std::string_view after) {
  const auto length = [](std::string_view text) { return static_cast<int>(text.size()); };
  if (before.size() + name.size() + after.size() + 1 <= kFormatMax) {
    DebugTrace("%.*s%.*s%.*s\n", length(before), before.data(), length(name), name.data(),
               length(after), after.data());
    return;
  }
  for (const std::string_view text : {before, name, after}) {
    for (std::size_t at = 0; at < text.size(); at += kFormatMax) {
      const std::string_view piece = text.substr(at, kFormatMax);
      DebugTrace("%.*s", length(piece), piece.data());
    }
  }
  DebugTrace("\n");
}
