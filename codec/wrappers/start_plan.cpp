#include "codec/wrappers/start_plan.h"

#include "codec/data_uri.h"
#include "codec/wrappers/escapes.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace kestravo::wrappers {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::string_view kBlanks = " \t\r\n";
// A JSON key or an attribute's name longer than this is taken for no key or name.
constexpr std::size_t kMostName = 256;
// A first line of symbols this long is Base64 without waiting for its end.
constexpr std::size_t kLongLine = 1024;
// A text that begins with this many symbols is Base64: no enclosure, marker or header begins so.
constexpr std::size_t kSymbolRun = 76;

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool StartsWithLetters(std::string_view text, std::string_view word) {
  return text.size() >= word.size() &&
         std::equal(word.begin(), word.end(), text.begin(),
                    [](char w, char t) { return Lower(t) == w; });
}

// Whether `text` is a beginning of `word` that more text could complete.
bool MayBecome(std::string_view text, std::string_view word) {
  return text.size() < word.size() && StartsWithLetters(word, text);
}

bool IsAlnum(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool IsSymbolOfEither(unsigned char c) {
  return IsAlnum(c) || c == '+' || c == '/' || c == '-' || c == '_';
}

bool IsNameByte(unsigned char c) {
  return IsAlnum(c) || c == '-' || c == '_' || c == ':' || c == '.';
}

// The value of an enclosure as its escapes give it, up to its closer or the end of `raw`.
std::string ValueOf(std::string_view raw, const StartPlan& plan, bool& closed) {
  std::string value;
  closed = false;
  std::size_t at = 0;
  while (at < raw.size()) {
    const char c = raw[at];
    if (c == plan.Closer ||
        (plan.BlankEnds && kBlanks.find(c) != std::string_view::npos)) {
      closed = true;
      break;
    }
    if (plan.Escapes && c == '\\') {
      const Escape escape = ReadEscape(raw.substr(at));
      if (escape.Length == 0) break;
      value += static_cast<char>(escape.Byte);
      at += escape.Length;
      continue;
    }
    value += c;
    ++at;
  }
  return value;
}

// Where the line after the one at `from` begins; npos when the text ends first.
std::size_t NextLine(std::string_view text, std::size_t from) {
  const std::size_t end = text.find_first_of("\r\n", from);
  if (end == std::string_view::npos) return end;
  return end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
}

// A BEGIN line, "-----BEGIN LABEL-----"; one that runs on past kLongLine counts as one whether
// or not its end is seen (it may lie past the start that is looked at), as the decode takes
// such a line, whose label is longer than it holds.
bool IsPemBegin(std::string_view line) {
  return line.substr(0, 11) == "-----BEGIN " &&
         (line.find("-----", 11) != std::string_view::npos || line.size() >= kLongLine);
}

bool IsUuBegin(std::string_view line) {
  return line.substr(0, 13) == "begin-base64 ";
}

// The container of a value, from its start: a data URI's header, a PEM block or a uuencode -m
// text at the start of any line, else Base64.
void PlanContainer(std::string_view value, bool whole, StartPlan& plan) {
  const std::size_t first = value.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) {
    plan.Found = whole ? StartPlan::Verdict::Decided : StartPlan::Verdict::NeedMore;
    return;
  }
  const std::string_view text = value.substr(first);
  if (StartsWithLetters(text, "data:") || (!whole && MayBecome(text, "data:"))) {
    const DataUriHeader header = ReadDataUriHeader(text, whole);
    switch (header.Found) {
    case DataUriHeader::Kind::None:
      break;
    case DataUriHeader::Kind::Unfinished:
      plan.Found = StartPlan::Verdict::NeedMore;
      return;
    case DataUriHeader::Kind::NotBase64:
      plan.Found = StartPlan::Verdict::Refused;
      plan.Why = Refusal::DataNotBase64;
      return;
    case DataUriHeader::Kind::TooLong:
      plan.Found = StartPlan::Verdict::Refused;
      plan.Why = Refusal::DataHeaderTooLong;
      return;
    case DataUriHeader::Kind::Base64:
      plan.Found = StartPlan::Verdict::Decided;
      plan.What.Kind = Container::DataUri;
      plan.What.MediaType = header.MediaType;
      plan.HeaderSize = first + header.PayloadOffset;
      return;
    }
  }
  // The first line: a marker, or symbols only, decides at once.
  const std::size_t lineEnd = text.find_first_of("\r\n");
  const std::string_view line = text.substr(0, lineEnd);
  const bool lineWhole = lineEnd != std::string_view::npos || whole;
  if (IsPemBegin(line) || IsUuBegin(line)) {
    plan.Found = StartPlan::Verdict::Decided;
    plan.What.Kind = IsPemBegin(line) ? Container::Pem : Container::Uuencode;
    return;
  }
  if (!lineWhole && (MayBecome(line, "-----begin ") || MayBecome(line, "begin-base64 "))) {
    plan.Found = StartPlan::Verdict::NeedMore;
    return;
  }
  const bool symbols = std::all_of(line.begin(), line.end(), [](char c) {
    return IsSymbolOfEither(static_cast<unsigned char>(c)) || c == '=' || c == ' ' || c == '\t';
  });
  if (symbols && (lineWhole || line.size() >= kLongLine)) {
    plan.Found = StartPlan::Verdict::Decided;
    return;
  }
  if (symbols) {
    plan.Found = StartPlan::Verdict::NeedMore;
    return;
  }
  // Text of another kind first, as `openssl x509 -text` writes before its block: a marker may
  // start a later line.
  for (std::size_t at = NextLine(text, 0); at != std::string_view::npos; at = NextLine(text, at)) {
    const std::size_t end = text.find_first_of("\r\n", at);
    const bool laterWhole = end != std::string_view::npos || whole;
    const std::string_view later = text.substr(at, end == std::string_view::npos ? end : end - at);
    if (IsPemBegin(later) || IsUuBegin(later)) {
      plan.Found = StartPlan::Verdict::Decided;
      plan.What.Kind = IsPemBegin(later) ? Container::Pem : Container::Uuencode;
      return;
    }
    if (!laterWhole) break; // a last line may still grow
  }
  plan.Found = whole ? StartPlan::Verdict::Decided : StartPlan::Verdict::NeedMore;
}

// A quoted string from `at` (at its quote): where its closing quote is, npos when not within
// kMostName bytes or the text.
std::size_t ClosingQuote(std::string_view text, std::size_t at) {
  const char quote = text[at];
  for (std::size_t i = at + 1; i < text.size() && i - at <= kMostName; ++i) {
    if (text[i] == '\\') {
      ++i;
    } else if (text[i] == quote) {
      return i;
    } else if (text[i] == '\r' || text[i] == '\n') {
      return std::string_view::npos;
    }
  }
  return std::string_view::npos;
}

enum class Step { Found, None, NeedMore };

// `"key": "` at `at`: the value's opening quote's position in `quote`.
Step JsonMember(std::string_view text, std::size_t at, bool final, std::size_t& quote) {
  const std::size_t close = ClosingQuote(text, at);
  if (close == std::string_view::npos)
    return !final && text.size() - at <= kMostName ? Step::NeedMore : Step::None;
  std::size_t i = text.find_first_not_of(" \t", close + 1);
  if (i == std::string_view::npos) return final ? Step::None : Step::NeedMore;
  if (text[i] != ':') return Step::None;
  i = text.find_first_not_of(kBlanks, i + 1);
  if (i == std::string_view::npos) return final ? Step::None : Step::NeedMore;
  if (text[i] != '"' && text[i] != '\'') return Step::None;
  quote = i;
  return Step::Found;
}

// `name="` or `name='` at `at`: the quote's position. Unquoted values are skipped over by the
// caller.
Step AttributeAt(std::string_view text, std::size_t at, bool final, std::size_t& quote,
                 std::size_t& after) {
  std::size_t i = at;
  while (i < text.size() && i - at <= kMostName && IsNameByte(static_cast<unsigned char>(text[i])))
    ++i;
  if (i == at || i - at > kMostName) return Step::None;
  i = text.find_first_not_of(" \t", i);
  if (i == std::string_view::npos) return final ? Step::None : Step::NeedMore;
  if (text[i] != '=') {
    after = i;
    return Step::None;
  }
  i = text.find_first_not_of(" \t", i + 1);
  if (i == std::string_view::npos) return final ? Step::None : Step::NeedMore;
  if (text[i] != '"' && text[i] != '\'') {
    after = text.find_first_of(" \t\r\n>", i);
    return Step::None;
  }
  quote = i;
  return Step::Found;
}

// A tag `<name attr="…" …>`: the quote of the first attribute whose value begins with "data:".
Step TagAttribute(std::string_view text, std::size_t at, bool final, std::size_t& quote) {
  std::size_t i = at + 1;
  while (i < text.size() && IsNameByte(static_cast<unsigned char>(text[i])))
    ++i;
  if (i == at + 1) return Step::None;
  for (;;) {
    i = text.find_first_not_of(kBlanks, i);
    if (i == std::string_view::npos) return final ? Step::None : Step::NeedMore;
    if (text[i] == '>' || text[i] == '/') return Step::None;
    std::size_t after = std::string_view::npos;
    const Step step = AttributeAt(text, i, final, quote, after);
    if (step == Step::NeedMore) return step;
    if (step == Step::Found) {
      const std::string_view value = text.substr(quote + 1);
      if (StartsWithLetters(value, "data:")) return Step::Found;
      if (!final && MayBecome(value, "data:")) return Step::NeedMore;
      const std::size_t close = text.find(text[quote], quote + 1);
      if (close == std::string_view::npos) return final ? Step::None : Step::NeedMore;
      i = close + 1;
      continue;
    }
    if (after == std::string_view::npos || after <= i) return final ? Step::None : Step::NeedMore;
    i = after;
  }
}

} // namespace

StartPlan PlanStart(std::string_view start, bool final) {
  StartPlan plan;
  std::size_t at = 0;
  if (start.substr(0, kBom.size()) == kBom) {
    at = kBom.size();
  } else if (!final && MayBecome(start, kBom)) {
    return plan;
  }
  at = start.find_first_not_of(kBlanks, at);
  if (at == std::string_view::npos) {
    if (final) {
      plan.Found = StartPlan::Verdict::Decided;
      plan.ValueStart = start.size();
    }
    return plan;
  }
  plan.ValueStart = at;
  const std::string_view text = start.substr(at);
  if (text.size() >= kSymbolRun &&
      std::all_of(text.begin(), text.begin() + kSymbolRun,
                  [](char c) { return IsSymbolOfEither(static_cast<unsigned char>(c)); })) {
    plan.Found = StartPlan::Verdict::Decided;
    return plan;
  }
  // An enclosure: the value begins after its opening quote or parenthesis.
  std::size_t quote = std::string_view::npos;
  Step step = Step::None;
  if (text[0] == '"' || text[0] == '\'') {
    step = JsonMember(start, at, final, quote);
    if (step == Step::Found) {
      plan.What.Around = Enclosure::JsonMember;
    } else if (step == Step::None) {
      plan.What.Around = Enclosure::Quotes;
      quote = at;
      step = Step::Found;
    }
  } else if (StartsWithLetters(text, "url(")) {
    const std::size_t open = start.find_first_not_of(" \t", at + 4);
    if (open == std::string_view::npos) {
      step = final ? Step::None : Step::NeedMore;
    } else {
      plan.What.Around = Enclosure::CssUrl;
      step = Step::Found;
      if (start[open] == '"' || start[open] == '\'') {
        quote = open;
      } else {
        plan.ValueStart = open;
        plan.Closer = ')';
        plan.BlankEnds = true;
      }
    }
  } else if (!final && MayBecome(text, "url(")) {
    step = Step::NeedMore;
  } else if (text[0] == '<') {
    step = TagAttribute(start, at, final, quote);
    if (step == Step::Found) plan.What.Around = Enclosure::Attribute;
  } else if (IsNameByte(static_cast<unsigned char>(text[0]))) {
    std::size_t after = 0;
    step = AttributeAt(start, at, final, quote, after);
    if (step == Step::Found) plan.What.Around = Enclosure::Attribute;
  }
  if (step == Step::NeedMore) return plan;
  if (step == Step::Found && quote != std::string_view::npos) {
    plan.ValueStart = quote + 1;
    plan.Closer = start[quote];
    plan.Escapes = true;
  }
  if (step != Step::Found) plan.What.Around = Enclosure::None;

  if (plan.Closer == 0) {
    PlanContainer(start.substr(plan.ValueStart), final, plan);
    return plan;
  }
  bool closed = false;
  const std::string value = ValueOf(start.substr(plan.ValueStart), plan, closed);
  PlanContainer(value, final || closed, plan);
  return plan;
}

kernels::Alphabet AlphabetShown(std::string_view text) {
  if (std::memchr(text.data(), '+', text.size()) != nullptr ||
      std::memchr(text.data(), '/', text.size()) != nullptr)
    return kernels::Alphabet::Standard;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '-' && text[i] != '_') continue;
    const bool before = i > 0 && IsAlnum(static_cast<unsigned char>(text[i - 1]));
    const bool after = i + 1 < text.size() && IsAlnum(static_cast<unsigned char>(text[i + 1]));
    if (before || after) return kernels::Alphabet::Url;
  }
  return kernels::Alphabet::Standard;
}

} // namespace kestravo::wrappers
