// Decode: the text in blocks, line by line. A line ends at CR LF, at a CR alone or at an LF alone;
// the byte after a CR is skipped only when it is an LF, so text with any of these line ends loses
// nothing. Symbols are taken in groups of four across lines. An "=" ends a group only where it is
// padding: one after three symbols, two after two, with line ends, blanks and tabs allowed
// between; the group then ends as the text's last group would, so texts joined one after another
// decode whole. Any other "=" is a stray byte. Every byte that is not a symbol is skipped; those
// that are no line end, blank or tab are counted, with the offset of the first. Runs of symbols go
// to the kernel, which may skip and count stray bytes and carry a group across line ends as well;
// everything else takes the exact path here, one byte at a time, which carries a group begun, an
// "=" that may become padding and a CR whose LF may follow from one block to the next.
//
// A text that begins, after blanks and line ends, with the header of a data URI has the header
// read first and passed over: neither decoded nor counted as skipped. Until the header is told
// apart from text, its bytes are held, however the reads cut them; plain text that begins with a
// few letters of "data:" is then decoded from those held letters on.
#include "codec/b64file.h"
#include "codec/data_uri.h"
#include "codec/parallel/parallel.h"
#include "codec/read_ahead.h"
#include "codec/write_behind.h"
#include "platform/posix/page_buffer.h"

#include <algorithm>
#include <memory>
#include <new>

namespace kernels = kestravo::kernels;

struct B64File::DecodeState {
  explicit DecodeState(kernels::Alphabet alphabet)
      : alphabet(alphabet), values(kernels::TableOf(alphabet).Values) {}

  const kernels::Alphabet alphabet;
  const int8_t* const values; // of every byte: 0 to 63 for a symbol, -1 for any other
  uint64_t blockStart = 0;    // the input position of the block's first byte
  uint32_t bits = 0;       // the symbols of the group begun, six bits each
  int symbols = 0;         // how many the group has, 0 to 3
  bool lineStart = true;   // no line has begun since the last line end (or the start)
  bool afterCr = false;    // the last line ended at a CR: an LF next belongs to it
  bool ended = false;      // the end of the input was reached between lines
  SkipReport skips;        // what was skipped so far
  bool padBegun = false;   // an "=" followed two symbols: a second one makes it padding
  uint64_t padAt = 0;      // the input position of that "="

  // The start of the text, until it is known whether a data URI's header stands there.
  enum class Start { Looking, Text, Refused };
  Start start = Start::Looking;
  std::string held;     // the bytes that may be a header, from its first on
  uint64_t heldAt = 0;  // the input position of the first of them
  DataUriHeader header; // what the header said, once read

  // Writes the bytes of the group begun, as a last group: 3, 2 or 1 symbols give 2, 1 or no
  // bytes; a single symbol is reported, its 6 bits make no byte.
  void EndGroup(uint8_t* out, size_t& written) {
    if (symbols == 1) skips.LoneSymbol = true;
    if (symbols == 2) {
      out[written++] = static_cast<uint8_t>(bits >> 4);
    } else if (symbols == 3) {
      out[written++] = static_cast<uint8_t>(bits >> 10);
      out[written++] = static_cast<uint8_t>(bits >> 2);
    }
    bits = 0;
    symbols = 0;
  }

  // Counts `count` skipped bytes, the first at this input position.
  void Skip(uint64_t offset, uint64_t count = 1) {
    if (skips.Count == 0) skips.FirstOffset = offset;
    skips.Count += count;
  }

  // A single "=" after two symbols that something other than a second "=" follows is no padding
  // but a stray byte.
  void DropPadBegun() {
    if (!padBegun) return;
    padBegun = false;
    Skip(padAt);
  }

  // Takes an "=" at this input position; true when it ended the group.
  bool TakePad(uint64_t offset, uint8_t* out, size_t& written) {
    if (symbols == 3 || (symbols == 2 && padBegun)) {
      padBegun = false;
      EndGroup(out, written);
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
};

// A large file into a new file: its start goes through the serial decoder here, as any text's
// start does; when that start is regular lines of plain text, what follows is decoded by several
// threads for as long as it stays regular. Then the loop goes on from where they ended, with the
// state the start left, which regular lines do not change. False with `ended` set when the
// conversion ended here.
bool B64File::DecodeInParallel(TOutputFile& output, DecodeState& state, LoopResult& ended) {
  namespace parallel = kestravo::parallel;
  const size_t threads = parallel::ThreadsFor(*this, MeasuredSize, output);
  if (threads < 2) return true;
  // The start: 64 KiB, as much as any text's start is looked at, in groups of four lines.
  constexpr size_t kStart = 64 * 1024;
  const PageBuffer start(kStart);
  const PageBuffer bytes(kStart / 4 * 3 + 16);
  int error = 0;
  if (!start || !bytes || ReadAt(start.Data(), kStart, 0, error) != int64_t{kStart}) return true;
  const uint8_t* const text = start.Data();
  size_t width = 0;
  while (width < kStart && text[width] != CrChar && text[width] != LfChar)
    ++width;
  std::string_view end;
  if (width == kStart) {
    width = 0; // one line: its start holds no line end
  } else if (text[width] == CrChar) {
    end = width + 1 < kStart && text[width + 1] == LfChar ? "\r\n" : "\r";
  } else {
    end = "\n";
  }
  const size_t line = width == 0 ? 4 : width + end.size();
  const size_t take = kStart / (4 * line) * (4 * line);
  if ((width == 0 && !end.empty()) || take == 0) return true;

  state.blockStart = 0;
  size_t written = 0;
  const size_t used = DecodeBlock(text, take, bytes.Data(), written, state);
  if (state.start == DecodeState::Start::Refused) {
    ended = {Outcome::DataNotBase64, 0};
    return false;
  }
  if (written > 0 && !output.Write(bytes.Data(), written)) {
    ended = {Outcome::OutputNotWritten, output.Error()};
    return false;
  }
  const size_t symbols = width == 0 ? take : take / line * width;
  const bool regular = used == take && state.start == DecodeState::Start::Text &&
                       state.header.Found == DataUriHeader::Kind::None && state.symbols == 0 &&
                       !state.padBegun && !state.ended && state.skips.Count == 0 &&
                       written == symbols / 4 * 3;
  parallel::DecodeResult result{parallel::Ended::NotTaken, 0, used, written};
  if (regular)
    result = parallel::Decode({*this, MeasuredSize, output, *ChosenKernel, Settings.Symbols,
                               StopWanted, threads, take, written, width, end});
  switch (result.How) {
  case parallel::Ended::Done:
    // After the last regular line: a line end was the last byte, a CR alone may get its LF.
    state.afterCr = end == "\r";
    return true;
  case parallel::Ended::NotTaken:
    // The start was decoded: the loop goes on after it, as after a first block.
    if (!SeekTo(used)) {
      ended = {Outcome::InputNotRead, Error()};
      return false;
    }
    return true;
  case parallel::Ended::Stopped:
    ended = {Outcome::Stopped, 0};
    return false;
  case parallel::Ended::InputFailed:
    ended = {Outcome::InputNotRead, result.Error};
    return false;
  case parallel::Ended::OutputFailed:
    ended = {Outcome::OutputNotWritten, result.Error};
    return false;
  }
  return true;
}

B64File::LoopResult B64File::DecodeLoop(TOutputFile& output) {
  DecodeState state(Settings.Symbols);
  if (LoopResult ended{Outcome::Done, 0}; !DecodeInParallel(output, state, ended)) return ended;
  // A file of more than one block is read ahead on a helper thread; each read looks for a stop
  // first. Four symbols give three bytes; a group begun in an earlier block may add three more.
  const size_t blockSize = BlockFor(kDecodeBlock);
  bool stopped = false;
  ReadAhead reader([&](uint8_t* buffer, size_t count) { return ReadBlock(buffer, count, stopped); },
                   blockSize, MeasuredSize != ~uint64_t{0} && MeasuredSize > kDecodeBlock);
  WriteBehind writer(output, blockSize / 4 * 3 + 16);

  while (!state.ended) {
    const uint8_t* in = nullptr;
    size_t got = 0;
    if (!reader.Next(in, got)) {
      if (reader.OutOfMemory()) return {Outcome::OutputNotWritten, ENOMEM};
      return stopped ? LoopResult{Outcome::Stopped, 0} : LoopResult{Outcome::InputNotRead, Error()};
    }
    if (StopWanted.load(std::memory_order_relaxed)) return {Outcome::Stopped, 0};
    if (got == 0) break;
    state.blockStart = Position();
    uint8_t* const out = writer.Buffer();
    if (out == nullptr) return {Outcome::OutputNotWritten, writer.Error()};
    size_t written = 0;
    const size_t used = DecodeBlock(in, got, out, written, state);
    if (state.start == DecodeState::Start::Refused) return {Outcome::DataNotBase64, 0};
    if (written > 0 && !writer.Submit(written)) return {Outcome::OutputNotWritten, writer.Error()};
    Advance(used);
  }
  if (state.start == DecodeState::Start::Looking) {
    // The text ended while its start could still have been a header.
    uint8_t* const out = writer.Buffer();
    if (out == nullptr) return {Outcome::OutputNotWritten, writer.Error()};
    size_t written = 0;
    FinishStart(out, written, state);
    if (state.start == DecodeState::Start::Refused) return {Outcome::DataNotBase64, 0};
    if (written > 0 && !writer.Submit(written)) return {Outcome::OutputNotWritten, writer.Error()};
  }
  DataUri = state.header.Found == DataUriHeader::Kind::Base64;
  DataMediaType = state.header.MediaType;
  // The bytes of a last group begun go out through the writer like the others, unless a strict
  // decode fails on what it skipped: then what came before is written, and not they.
  uint8_t* const out = writer.Buffer();
  if (out == nullptr) return {Outcome::OutputNotWritten, writer.Error()};
  size_t count = 0;
  state.DropPadBegun();
  state.EndGroup(out, count);
  Skips = state.skips;
  const bool refused = Strict == Strictness::Strict && (Skips.Count > 0 || Skips.LoneSymbol);
  if (!refused && count > 0 && !writer.Submit(count, WriteBehind::Handover::Last))
    return {Outcome::OutputNotWritten, writer.Error()};
  if (!writer.Finish()) return {Outcome::OutputNotWritten, writer.Error()};
  if (refused) return {Outcome::NotBase64, 0};
  return {Outcome::Done, 0};
}

// Decodes lines of one block until the block is used up or the input ends; returns the bytes
// consumed.
size_t B64File::DecodeBlock(const uint8_t* in, size_t size, uint8_t* out, size_t& written,
                            DecodeState& state) const {
  size_t next = 0;
  while (state.start == DecodeState::Start::Looking && next < size && !state.ended) {
    if (state.held.empty()) {
      // Blanks and line ends in front decode to nothing, the usual way.
      size_t blank = next;
      while (blank < size && (in[blank] == ' ' || in[blank] == '\t' || in[blank] == CrChar ||
                              in[blank] == LfChar))
        ++blank;
      if (blank > next) {
        next = DecodeText(in, next, blank, out, written, state);
        continue;
      }
      state.afterCr = false; // what follows is no LF
      if (state.lineStart) {
        if (state.blockStart + next >= ReadLimit()) {
          state.ended = true;
          break;
        }
        state.lineStart = false;
      }
      state.heldAt = state.blockStart + next;
    }
    const size_t before = state.held.size();
    const size_t take = std::min(size - next, kMostDataUriHeader - before);
    state.held.append(reinterpret_cast<const char*>(in + next), take);
    state.header = ReadDataUriHeader(state.held, false);
    switch (state.header.Found) {
    case DataUriHeader::Kind::Unfinished:
      next += take;
      break;
    case DataUriHeader::Kind::None:
      // Text: the letters held from earlier blocks first, then this block from where it stands.
      state.start = DecodeState::Start::Text;
      DecodeHeld(before, out, written, state);
      break;
    case DataUriHeader::Kind::NotBase64:
      state.start = DecodeState::Start::Refused;
      return next + take;
    case DataUriHeader::Kind::Base64:
      // The comma came in this block: the data begins after it, in this block too.
      state.start = DecodeState::Start::Text;
      next += state.header.PayloadOffset - before;
      state.held.clear();
      break;
    }
  }
  return DecodeText(in, next, size, out, written, state);
}

// The text ended while its start was held: what would be a header without its end is refused,
// anything else is text.
void B64File::FinishStart(uint8_t* out, size_t& written, DecodeState& state) const {
  state.header = ReadDataUriHeader(state.held, true);
  if (state.header.Found == DataUriHeader::Kind::NotBase64) {
    state.start = DecodeState::Start::Refused;
    return;
  }
  state.start = DecodeState::Start::Text;
  DecodeHeld(state.held.size(), out, written, state);
}

// Decodes the first `count` bytes held at the start as text.
void B64File::DecodeHeld(size_t count, uint8_t* out, size_t& written, DecodeState& state) const {
  const uint64_t blockStart = state.blockStart;
  state.blockStart = state.heldAt;
  DecodeText(reinterpret_cast<const uint8_t*>(state.held.data()), 0, count, out, written, state);
  state.blockStart = blockStart;
  state.held.clear();
}

// Decodes lines from `from` until `size` or the end of the input; returns where it stopped.
size_t B64File::DecodeText(const uint8_t* in, size_t from, size_t size, uint8_t* out,
                           size_t& written, DecodeState& state) const {
  size_t next = from;
  while (next < size) {
    if (state.afterCr) {
      state.afterCr = false;
      if (in[next] == LfChar) {
        ++next;
        continue;
      }
    }
    if (state.lineStart) {
      // The end of the input is tested only between lines, so the line that holds the last byte
      // measured is decoded to its end even if the file has grown since.
      if (state.blockStart + next >= ReadLimit()) {
        state.ended = true;
        break;
      }
      state.lineStart = false;
    }
    next = ReadLine(in, next, size, out, written, state);
  }
  return next;
}

// Takes the current line from `from` on, up to and including its line end, or to the end of the
// block when the line goes on in the next one. Returns where it stopped.
size_t B64File::ReadLine(const uint8_t* in, size_t from, size_t size, uint8_t* out, size_t& written,
                         DecodeState& state) const {
  size_t next = from;
  // Where the kernel stopped the text is not clean; it is tried again once the exact path below
  // has completed a group, not at every stray byte, which would cost a call per byte.
  bool kernelMayRun = true;
  while (next < size) {
    if (state.symbols == 0 && kernelMayRun) {
      kernelMayRun = false;
      // The kernel may run on over whole lines, but not past the end of the input as measured:
      // every line it begins then begins before that end.
      const uint64_t at = state.blockStart + next;
      size_t window = size - next;
      const uint64_t limit = ReadLimit();
      const uint64_t measured = at < limit ? limit - at : 0;
      if (measured < window) window = static_cast<size_t>(measured);
      if (window >= 4) {
        const kernels::DecodeStep step =
            ChosenKernel->DecodeClean(in + next, window, out + written, state.alphabet);
        next += step.consumed;
        written += step.written;
        if (step.skipped > 0) state.Skip(at + step.firstSkipped, step.skipped);
        if (step.consumed > 0 && in[next - 1] == LfChar) {
          state.lineStart = true;
          return next;
        }
        if (next == size) break;
      }
    }
    const uint8_t c = in[next++];
    if (c == CrChar) {
      state.lineStart = true;
      state.afterCr = true;
      return next;
    }
    if (c == LfChar) {
      state.lineStart = true;
      return next;
    }
    const int value = state.values[c];
    if (value < 0) {
      if (c == PadChar) {
        if (state.TakePad(state.blockStart + next - 1, out, written)) kernelMayRun = true;
      } else if (c != ' ' && c != '\t') {
        state.DropPadBegun();
        state.Skip(state.blockStart + next - 1);
      }
      continue;
    }
    state.DropPadBegun();
    state.bits = state.bits << 6 | static_cast<uint32_t>(value);
    if (++state.symbols == 4) {
      out[written++] = static_cast<uint8_t>(state.bits >> 16);
      out[written++] = static_cast<uint8_t>(state.bits >> 8);
      out[written++] = static_cast<uint8_t>(state.bits);
      state.bits = 0;
      state.symbols = 0;
      kernelMayRun = true;
    }
  }
  return next;
}
