#include "codec/serial_decoder.h"

#include "codec/wrappers/unwrapper.h"

#include <algorithm>
#include <optional>
#include <string>

namespace kestravo {

using wrappers::Container;
using wrappers::StartPlan;

namespace {

constexpr std::uint8_t kCr = 13;
constexpr std::uint8_t kLf = 10;
constexpr std::uint8_t kPad = 61;
constexpr std::uint64_t kNoEnd = ~std::uint64_t{0};

} // namespace

struct SerialDecoder::State final : wrappers::PayloadSink {
  const kernels::Kernel* kernel = nullptr;
  bool strict = false;
  std::uint64_t limit = kNoEnd; // where plain text ends, as DecodeText tests it

  kernels::Alphabet alphabet = kernels::Alphabet::Standard;
  const std::int8_t* values = kernels::kStandardAlphabet.Values;
  std::uint64_t blockStart = 0; // the input position of the piece's first byte
  std::uint32_t bits = 0;       // the symbols of the group begun, six bits each
  int symbols = 0;              // how many the group has, 0 to 3
  std::uint64_t groupAt = 0;    // the input position of its first symbol
  bool lineStart = true;        // no line has begun since the last line end (or the start)
  bool afterCr = false;         // the last line ended at a CR: an LF next belongs to it
  bool ended = false;           // the end of the input was reached between lines
  B64File::SkipReport skips;    // what was skipped so far
  bool padBegun = false;        // an "=" followed two symbols: a second one makes it padding
  std::uint64_t padAt = 0;      // the input position of that "="
  std::optional<std::uint64_t> fault; // the first fault's input position
  std::uint64_t cutoff = kNoEnd;      // a strict decode takes nothing from here on
  bool stopped = false;               // it stopped at a fault

  enum class Start { Looking, Plain, Wrapped, Refused };
  Start start = Start::Looking;
  std::string held;            // the start of the text, until it is planned
  std::uint64_t heldAt = 0;    // the input position of its first byte
  StartPlan plan;
  std::optional<wrappers::Unwrapper> unwrapper;
  wrappers::WhatWasRead what;
  std::uint64_t seenTo = 0;     // the input position after the last byte taken
  std::uint64_t consumedTo = 0; // after the last byte consumed: held bytes are not, yet

  // Where the bytes go during a call.
  std::uint8_t* out = nullptr;
  std::size_t* written = nullptr;

  void Fault(std::uint64_t at) {
    if (!fault || at < *fault) fault = at;
  }

  // Writes the bytes of the group begun, as a last group: 3, 2 or 1 symbols give 2, 1 or no
  // bytes; a single symbol is reported, its 6 bits make no byte. Bits that padding drops are
  // looked at by a strict decode.
  void EndGroup() {
    if (symbols == 1) {
      if (!skips.LoneSymbol) skips.LoneOffset = groupAt;
      skips.LoneSymbol = true;
      Fault(groupAt);
    }
    const bool dropped =
        strict && ((symbols == 2 && (bits & 0xF) != 0) || (symbols == 3 && (bits & 0x3) != 0));
    if (dropped && !skips.PadBits) {
      skips.PadBits = true;
      skips.PadBitsOffset = groupAt;
    }
    if (dropped) {
      Fault(groupAt);
    } else if (symbols == 2) {
      out[(*written)++] = static_cast<std::uint8_t>(bits >> 4);
    } else if (symbols == 3) {
      out[(*written)++] = static_cast<std::uint8_t>(bits >> 10);
      out[(*written)++] = static_cast<std::uint8_t>(bits >> 2);
    }
    bits = 0;
    symbols = 0;
  }

  // Counts `count` skipped bytes, the first at this input position.
  void Skip(std::uint64_t offset, std::uint64_t count = 1) {
    if (skips.Count == 0) skips.FirstOffset = offset;
    skips.Count += count;
    Fault(offset);
  }

  // A single "=" after two symbols that something other than a second "=" follows is no padding
  // but a stray byte.
  void DropPadBegun() {
    if (!padBegun) return;
    padBegun = false;
    Skip(padAt);
  }

  // Takes an "=" at this input position; true when it ended the group.
  bool TakePad(std::uint64_t offset) {
    if (symbols == 3 || (symbols == 2 && padBegun)) {
      padBegun = false;
      EndGroup();
      return true;
    }
    if (symbols == 2) {
      padBegun = true;
      padAt = offset;
    } else {
      Skip(offset);
    }
    return false;
  }

  // Decodes `size` bytes of text from input position `at`, as far as a strict decode's stop
  // allows; returns the bytes consumed.
  std::size_t Feed(const std::uint8_t* in, std::size_t size, std::uint64_t at) {
    if (at >= cutoff) return 0;
    if (cutoff - at < size) size = static_cast<std::size_t>(cutoff - at);
    blockStart = at;
    return DecodeText(in, 0, size);
  }

  void Text(const std::uint8_t* text, std::size_t size, std::uint64_t at) override {
    Feed(text, size, at);
  }
  void End(std::uint64_t at) override {
    if (at >= cutoff) return;
    DropPadBegun();
    EndGroup();
  }
  void Stray(std::uint64_t at) override {
    if (at < cutoff) Skip(at);
  }

  std::size_t DecodeText(const std::uint8_t* in, std::size_t from, std::size_t size);
  std::size_t ReadLine(const std::uint8_t* in, std::size_t from, std::size_t size);
  void Decide(const std::uint8_t* rest, std::size_t restSize, Rules rules);
  void Pass(const std::uint8_t* in, std::size_t size, std::uint64_t at);
  void Rest(const std::uint8_t* in, std::size_t size, std::uint64_t at, std::uint64_t readLimit);
};

// Decodes lines from `from` until `size` or the end of the input; returns where it stopped.
std::size_t SerialDecoder::State::DecodeText(const std::uint8_t* in, std::size_t from,
                                             std::size_t size) {
  std::size_t next = from;
  while (next < size) {
    if (afterCr) {
      afterCr = false;
      if (in[next] == kLf) {
        ++next;
        continue;
      }
    }
    if (lineStart) {
      // The end of the input is tested only between lines, so the line that holds the last byte
      // measured is decoded to its end even if the file has grown since.
      if (blockStart + next >= limit) {
        ended = true;
        break;
      }
      lineStart = false;
    }
    next = ReadLine(in, next, size);
  }
  return next;
}

// Takes the current line from `from` on, up to and including its line end, or to the end of the
// piece when the line goes on in the next one. Returns where it stopped.
std::size_t SerialDecoder::State::ReadLine(const std::uint8_t* in, std::size_t from,
                                           std::size_t size) {
  std::size_t next = from;
  // Where the kernel stopped the text is not clean; it is tried again once the exact path below
  // has completed a group, not at every stray byte, which would cost a call per byte.
  bool kernelMayRun = true;
  while (next < size) {
    if (symbols == 0 && kernelMayRun) {
      kernelMayRun = false;
      // The kernel may run on over whole lines, but not past the end of the input as measured:
      // every line it begins then begins before that end.
      const std::uint64_t at = blockStart + next;
      std::size_t window = size - next;
      const std::uint64_t measured = at < limit ? limit - at : 0;
      if (measured < window) window = static_cast<std::size_t>(measured);
      if (window >= 4) {
        const kernels::DecodeStep step =
            kernel->DecodeClean(in + next, window, out + *written, alphabet);
        next += step.consumed;
        *written += step.written;
        if (step.skipped > 0) Skip(at + step.firstSkipped, step.skipped);
        if (step.consumed > 0 && in[next - 1] == kLf) {
          lineStart = true;
          return next;
        }
        if (next == size) break;
      }
    }
    const std::uint8_t c = in[next++];
    if (c == kCr) {
      lineStart = true;
      afterCr = true;
      return next;
    }
    if (c == kLf) {
      lineStart = true;
      return next;
    }
    const int value = values[c];
    if (value < 0) {
      if (c == kPad) {
        if (TakePad(blockStart + next - 1)) kernelMayRun = true;
      } else if (c != ' ' && c != '\t') {
        DropPadBegun();
        Skip(blockStart + next - 1);
      }
      continue;
    }
    DropPadBegun();
    if (symbols == 0) groupAt = blockStart + next - 1;
    bits = bits << 6 | static_cast<std::uint32_t>(value);
    if (++symbols == 4) {
      out[(*written)++] = static_cast<std::uint8_t>(bits >> 16);
      out[(*written)++] = static_cast<std::uint8_t>(bits >> 8);
      out[(*written)++] = static_cast<std::uint8_t>(bits);
      bits = 0;
      symbols = 0;
      kernelMayRun = true;
    }
  }
  return next;
}

// The start is planned: the alphabet is chosen, from the start held and what follows it in this
// piece when the text is to show it, and the held start is decoded.
void SerialDecoder::State::Decide(const std::uint8_t* rest, std::size_t restSize, Rules rules) {
  what = plan.What;
  const bool wrapped = plan.What.Kind != Container::Plain || plan.Closer != 0;
  start = wrapped ? Start::Wrapped : Start::Plain;
  kernels::Alphabet chosen = rules.Alphabet == wrappers::AlphabetChoice::Url
                                 ? kernels::Alphabet::Url
                                 : kernels::Alphabet::Standard;
  const bool pem = plan.What.Kind == Container::Pem || plan.What.Kind == Container::Uuencode;
  if (rules.Alphabet == wrappers::AlphabetChoice::Guess && !pem) {
    const std::size_t from = std::min(held.size(), plan.ValueStart + plan.HeaderSize);
    std::string shown = held.substr(from);
    if (shown.size() < wrappers::kStartWindow)
      shown.append(reinterpret_cast<const char*>(rest),
                   std::min(restSize, wrappers::kStartWindow - shown.size()));
    // Only the value counts, not what follows its enclosure.
    if (plan.Closer != 0) shown = shown.substr(0, shown.find(plan.Closer));
    chosen = wrappers::AlphabetShown(shown);
    what.AlphabetGuessed = chosen == kernels::Alphabet::Url;
  }
  alphabet = chosen;
  what.Alphabet = chosen;
  values = kernels::TableOf(chosen).Values;
  if (wrapped) {
    unwrapper.emplace(plan);
    limit = kNoEnd; // the pieces are cut at the end instead
  }
  const std::size_t from = std::min(held.size(), plan.ValueStart);
  const std::string text = std::move(held);
  held.clear();
  Pass(reinterpret_cast<const std::uint8_t*>(text.data()) + from, text.size() - from,
       heldAt + from);
}

// Text after the start, to the kernel or through the unwrapper.
void SerialDecoder::State::Pass(const std::uint8_t* in, std::size_t size, std::uint64_t at) {
  if (ended) return;
  // A strict decode that stopped has consumed the text up to its fault.
  if (start == Start::Plain) {
    const std::size_t fed = Feed(in, size, at);
    if (at < cutoff) consumedTo = at + fed;
    return;
  }
  unwrapper->Push(in, size, at, *this, what);
  consumedTo = std::min(at + size, std::max(cutoff, consumedTo));
}

// The text after the start held: a wrapped one up to the end as measured, which a plain one
// finds between its lines.
void SerialDecoder::State::Rest(const std::uint8_t* in, std::size_t size, std::uint64_t at,
                                std::uint64_t readLimit) {
  if (ended) return;
  if (start == Start::Plain) {
    Pass(in, size, at);
    return;
  }
  const bool last = at >= readLimit || readLimit - at <= size;
  if (last) size = at >= readLimit ? 0 : static_cast<std::size_t>(readLimit - at);
  seenTo = at + size;
  Pass(in, size, at);
  ended = last;
}

SerialDecoder::SerialDecoder(const kernels::Kernel& kernel, Rules rules)
    : Given(rules), Now(std::make_unique<State>()) {
  Now->kernel = &kernel;
  Now->strict = rules.Strictness == B64File::Strictness::Strict;
  Now->limit = rules.ReadLimit;
}

SerialDecoder::~SerialDecoder() = default;

// Runs `work` on the state; a strict decode that meets a fault runs it again from the state
// before, taking nothing from the fault on, and stops.
template <typename Work>
void SerialDecoder::Guarded(std::uint8_t* out, std::size_t& written, Work work) {
  Now->out = out;
  Now->written = &written;
  if (!Now->strict) {
    work(*Now);
    return;
  }
  const State before = *Now;
  const std::size_t writtenBefore = written;
  work(*Now);
  if (!Now->fault || before.fault) return;
  const std::uint64_t at = *Now->fault;
  const B64File::SkipReport skips = Now->skips;
  *Now = before;
  Now->out = out;
  Now->written = &written;
  written = writtenBefore;
  Now->cutoff = at;
  work(*Now);
  Now->skips = skips;
  Now->fault = at;
  Now->stopped = true;
}

std::size_t SerialDecoder::Take(const std::uint8_t* in, std::size_t size, std::uint64_t at,
                                std::uint8_t* out, std::size_t& written) {
  const std::uint64_t before = Now->consumedTo;
  Guarded(out, written, [&](State& state) {
    std::size_t next = 0;
    if (state.start == State::Start::Looking) {
      if (state.held.empty()) state.heldAt = at;
      next = std::min(size, wrappers::kStartWindow - state.held.size());
      state.held.append(reinterpret_cast<const char*>(in), next);
      state.plan = wrappers::PlanStart(state.held, state.held.size() >= wrappers::kStartWindow);
      if (state.plan.Found == StartPlan::Verdict::NeedMore) return;
      if (state.plan.Found == StartPlan::Verdict::Refused) {
        state.start = State::Start::Refused;
        return;
      }
      state.seenTo = state.heldAt + state.held.size();
      state.Decide(in + next, size - next, Given);
    }
    if (state.start == State::Start::Refused) return;
    state.Rest(in + next, size - next, at + next, Given.ReadLimit);
  });
  return Now->consumedTo > before ? static_cast<std::size_t>(Now->consumedTo - before) : 0;
}

std::size_t SerialDecoder::Finish(std::uint8_t* out, std::size_t& written) {
  if (Now->stopped) return 0;
  const std::uint64_t before = Now->consumedTo;
  Guarded(out, written, [&](State& state) {
    if (state.start == State::Start::Looking) {
      state.plan = wrappers::PlanStart(state.held, true);
      if (state.plan.Found == StartPlan::Verdict::Refused) {
        state.start = State::Start::Refused;
        return;
      }
      state.seenTo = state.heldAt + state.held.size();
      state.Decide(nullptr, 0, Given);
    }
    if (state.start == State::Start::Refused) return;
    if (state.start == State::Start::Wrapped) state.unwrapper->Finish(state.seenTo, state, state.what);
    if (state.cutoff != kNoEnd) return; // a stop leaves the group begun unwritten
    state.DropPadBegun();
    state.EndGroup();
  });
  return Now->consumedTo > before ? static_cast<std::size_t>(Now->consumedTo - before) : 0;
}

void SerialDecoder::Accounted(std::uint64_t to) {
  if (to > Now->consumedTo) Now->consumedTo = to;
}

bool SerialDecoder::AtCleanBoundary() const {
  const State& state = *Now;
  return state.start == State::Start::Plain && state.symbols == 0 && !state.padBegun &&
         !state.ended && !state.fault && state.skips.Count == 0 && !state.skips.LoneSymbol;
}

kernels::Alphabet SerialDecoder::Alphabet() const {
  return Now->alphabet;
}

void SerialDecoder::LineEndedAtCr() {
  Now->afterCr = true;
  Now->lineStart = true;
}

bool SerialDecoder::Ended() const {
  return Now->ended || Now->stopped || Now->start == State::Start::Refused;
}

SerialDecoder::Verdict SerialDecoder::Result() const {
  if (Now->start == State::Start::Refused) return Verdict::Refused;
  if (Now->stopped) return Verdict::Fault;
  if (Now->skips.LoneSymbol && Given.Strictness == B64File::Strictness::Lenient)
    return Verdict::Damaged;
  return Verdict::Done;
}

wrappers::Refusal SerialDecoder::Why() const {
  return Now->start == State::Start::Refused ? Now->plan.Why : wrappers::Refusal::None;
}

const B64File::SkipReport& SerialDecoder::Skips() const {
  return Now->skips;
}

const wrappers::WhatWasRead& SerialDecoder::What() const {
  return Now->what;
}

} // namespace kestravo
