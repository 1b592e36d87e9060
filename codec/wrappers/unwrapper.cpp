#include "codec/wrappers/unwrapper.h"

#include "codec/wrappers/escapes.h"

#include <array>
#include <cstring>
#include <string_view>

namespace kestravo::wrappers {
namespace {

// Enough of a line to tell a marker line, a header line and a data line apart; the rest of a
// longer line goes on as the line began.
constexpr std::size_t kLineHead = 256;

// Every byte value once, so that one byte that an escape gives can be handed on in place.
constexpr std::array<std::uint8_t, 256> kBytes = [] {
  std::array<std::uint8_t, 256> bytes{};
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<std::uint8_t>(i);
  return bytes;
}();

const std::uint8_t* ByteOf(unsigned char c) {
  return &kBytes[c];
}

std::size_t FindLineEnd(const std::uint8_t* text, std::size_t from, std::size_t size) {
  for (std::size_t i = from; i < size; ++i)
    if (text[i] == '\n' || text[i] == '\r') return i;
  return size;
}

std::string_view TrimmedRight(std::string_view line) {
  const std::size_t end = line.find_last_not_of(" \t");
  return end == std::string_view::npos ? std::string_view() : line.substr(0, end + 1);
}

// "-----BEGIN LABEL-----": the label; false for any other line. A line longer than is held
// (`ended` false) is one too, its label cut to what is held, so that a block of a label of many
// KiB is read as the block it is and not as nothing.
bool PemBegin(std::string_view line, bool ended, std::string& label) {
  constexpr std::string_view kBegin = "-----BEGIN ";
  if (line.substr(0, kBegin.size()) != kBegin) return false;
  std::size_t end = line.find("-----", kBegin.size());
  if (end == std::string_view::npos && ended) return false;
  if (end == std::string_view::npos) end = line.find_last_not_of('-') + 1;
  label = line.substr(kBegin.size(), end - kBegin.size());
  return true;
}

// "begin-base64 MODE NAME": the name; false for any other line.
bool UuBegin(std::string_view line, std::string& name) {
  constexpr std::string_view kBegin = "begin-base64 ";
  if (line.substr(0, kBegin.size()) != kBegin) return false;
  const std::string_view rest = line.substr(kBegin.size());
  const std::size_t blank = rest.find(' ');
  name = blank == std::string_view::npos ? std::string() : std::string(rest.substr(blank + 1));
  return true;
}

// Whether a line of a block's start is a header line, "Name: value".
bool IsHeaderField(std::string_view line) {
  return line.find(':') != std::string_view::npos && line.substr(0, 5) != "-----";
}

} // namespace

Unwrapper::Unwrapper(const StartPlan& plan)
    : Kind(plan.What.Kind), Around(plan.What.Around), Closer(plan.Closer), Escapes(plan.Escapes),
      BlankEnds(plan.BlankEnds), HeaderLeft(plan.HeaderSize) {}

void Unwrapper::Push(const std::uint8_t* text, std::size_t size, std::uint64_t at,
                     PayloadSink& sink, WhatWasRead& what) {
  if (Closer == 0) {
    Value(text, size, at, sink, what);
    return;
  }
  std::size_t i = 0;
  while (i < size) {
    if (Stage == Phase::After) {
      // After the value only what ends a member, a rule or a tag may stand; in a tag, the other
      // attributes too.
      const unsigned char c = text[i];
      const bool fits = Around == Enclosure::Attribute ||
                        (c != 0 && std::strchr(" \t\r\n,;", c) != nullptr) ||
                        (Around == Enclosure::CssUrl && c == ')');
      if (!fits) sink.Stray(at + i);
      ++i;
      continue;
    }
    if (!Escape.empty()) {
      Escape += static_cast<char>(text[i++]);
      const struct Escape escape = ReadEscape(Escape);
      if (escape.Length == 0 && Escape.size() < 6) continue;
      Value(ByteOf(escape.Length == 0 ? kNotAscii : escape.Byte), 1, EscapeAt, sink, what);
      // What an escape of two bytes did not take goes on as text.
      const std::string rest = Escape.substr(escape.Length == 0 ? Escape.size() : escape.Length);
      Escape.clear();
      if (!rest.empty())
        Push(reinterpret_cast<const std::uint8_t*>(rest.data()), rest.size(), EscapeAt + 2, sink,
             what);
      continue;
    }
    std::size_t j = i;
    while (j < size && text[j] != static_cast<unsigned char>(Closer) &&
           !(Escapes && text[j] == '\\') &&
           !(BlankEnds && (text[j] == ' ' || text[j] == '\t' || text[j] == '\r' ||
                           text[j] == '\n')))
      ++j;
    if (j > i) Value(text + i, j - i, at + i, sink, what);
    if (j == size) break;
    if (text[j] == '\\') {
      Escape.assign(1, '\\');
      EscapeAt = at + j;
    } else {
      Stage = Phase::After;
      EndValue(at + j, sink, what);
    }
    i = j + 1;
  }
}

void Unwrapper::Finish(std::uint64_t at, PayloadSink& sink, WhatWasRead& what) {
  if (!Escape.empty()) {
    Value(ByteOf(kNotAscii), 1, EscapeAt, sink, what);
    Escape.clear();
  }
  if (Stage == Phase::Value) EndValue(at, sink, what);
}

void Unwrapper::EndValue(std::uint64_t at, PayloadSink& sink, WhatWasRead& what) {
  if (!PercentHeld.empty()) {
    const std::string held = std::move(PercentHeld);
    PercentHeld.clear();
    Value(ByteOf('%'), 1, PercentAt, sink, what);
    if (held.size() > 1)
      Value(reinterpret_cast<const std::uint8_t*>(held.data() + 1), held.size() - 1,
            PercentAt + 1, sink, what);
  }
  if (Kind == Container::Pem || Kind == Container::Uuencode) {
    if (Mode == LineMode::Collect && !Line.empty()) Classify(true, sink, what);
    Mode = LineMode::Collect;
    Line.clear();
  }
  sink.End(at);
}

void Unwrapper::Value(const std::uint8_t* text, std::size_t size, std::uint64_t at,
                      PayloadSink& sink, WhatWasRead& what) {
  switch (Kind) {
  case Container::Plain:
    sink.Text(text, size, at);
    return;
  case Container::DataUri:
    if (HeaderLeft > 0) {
      const std::size_t header = HeaderLeft < size ? HeaderLeft : size;
      HeaderLeft -= header;
      text += header;
      size -= header;
      at += header;
    }
    if (size > 0) Percent(text, size, at, sink, what);
    return;
  case Container::Pem:
  case Container::Uuencode:
    Lines(text, size, at, sink, what);
    return;
  }
}

void Unwrapper::Percent(const std::uint8_t* text, std::size_t size, std::uint64_t at,
                        PayloadSink& sink, WhatWasRead& what) {
  std::size_t i = 0;
  while (i < size) {
    if (!PercentHeld.empty()) {
      PercentHeld += static_cast<char>(text[i++]);
      const struct Escape escape = ReadPercent(PercentHeld, false);
      if (escape.Length == 0) continue;
      what.PercentEscapes = what.PercentEscapes || escape.Length == 3;
      sink.Text(ByteOf(escape.Byte), 1, PercentAt);
      if (escape.Length == 1) {
        // No escape: the bytes after the "%" are text again.
        std::string rest;
        rest.swap(PercentHeld);
        rest.erase(0, 1);
        Percent(reinterpret_cast<const std::uint8_t*>(rest.data()), rest.size(), PercentAt + 1,
                sink, what);
      } else {
        PercentHeld.clear();
      }
      continue;
    }
    const void* found = std::memchr(text + i, '%', size - i);
    const std::size_t j =
        found == nullptr ? size : static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - text);
    if (j > i) sink.Text(text + i, j - i, at + i);
    if (j == size) break;
    PercentHeld.assign(1, '%');
    PercentAt = at + j;
    i = j + 1;
  }
}

void Unwrapper::Lines(const std::uint8_t* text, std::size_t size, std::uint64_t at,
                      PayloadSink& sink, WhatWasRead& what) {
  std::size_t i = 0;
  while (i < size) {
    if (AfterCr) {
      AfterCr = false;
      if (text[i] == '\n') {
        ++i;
        continue;
      }
    }
    const std::size_t end = FindLineEnd(text, i, size);
    const bool ended = end < size;
    switch (Mode) {
    case LineMode::Collect: {
      if (Line.empty()) LineAt = at + i;
      const std::size_t room = kLineHead - Line.size();
      const std::size_t take = end - i < room ? end - i : room;
      Line.append(reinterpret_cast<const char*>(text + i), take);
      const bool whole = ended && end - i <= room;
      if (!whole && Line.size() < kLineHead) return;
      Classify(whole, sink, what);
      Line.clear();
      i += take;
      if (Mode == LineMode::Collect) {
        // The line ended and was taken whole.
        AfterCr = text[end] == '\r';
        i = end + 1;
      }
      break;
    }
    case LineMode::Pass:
      sink.Text(text + i, end - i, at + i);
      [[fallthrough]];
    case LineMode::Skip:
      if (!ended) return;
      Mode = LineMode::Collect;
      AfterCr = text[end] == '\r';
      i = end + 1;
      break;
    }
  }
}

// Classifies the line whose start is held: a marker, a header line or data. `ended`: the line
// ended within what is held. Leaves Mode as Collect for a line taken whole, else as what the
// rest of the line is.
void Unwrapper::Classify(bool ended, PayloadSink& sink, WhatWasRead& what) {
  const std::string_view line = TrimmedRight(Line);
  LineMode rest = LineMode::Skip;
  std::string found;
  switch (In) {
  case Where::Outside:
    if (PemBegin(line, ended, found)) {
      ++what.Blocks;
      if (what.Labels.size() < kLabelsKept) what.Labels.push_back(found);
      In = Where::AfterBegin;
      InUuencode = false;
    } else if (UuBegin(line, found)) {
      if (what.SuggestedName.empty()) what.SuggestedName = SafeFileName(found);
      In = Where::Data;
      InUuencode = true;
    }
    break;
  case Where::AfterBegin:
    // Header lines, "Name: value", come first and end at a blank line.
    if (IsHeaderField(line)) {
      In = Where::Headers;
      break;
    }
    In = Where::Data;
    rest = DataLine(line, sink);
    break;
  case Where::Data:
    rest = DataLine(line, sink);
    break;
  case Where::Headers:
    // A line that is neither a field nor a field's continuation ends them too, without the
    // blank line, and is the first line of data (or the END line): the data and the blocks after
    // it are never taken for header lines.
    if (line.empty()) {
      In = Where::Data;
      break;
    }
    if (line.front() == ' ' || line.front() == '\t' || IsHeaderField(line)) break;
    In = Where::Data;
    rest = DataLine(line, sink);
    break;
  }
  Mode = ended ? LineMode::Collect : rest;
}

// A line of a block's or a uuencode -m text's data, or the line that ends it.
Unwrapper::LineMode Unwrapper::DataLine(std::string_view line, PayloadSink& sink) {
  if ((!InUuencode && line.substr(0, 8) == "-----END") || (InUuencode && line == "====")) {
    sink.End(LineAt);
    In = Where::Outside;
    return LineMode::Skip;
  }
  sink.Text(reinterpret_cast<const std::uint8_t*>(Line.data()), Line.size(), LineAt);
  return LineMode::Pass;
}

} // namespace kestravo::wrappers
