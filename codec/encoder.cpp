// Encode: the input in blocks of whole lines (of whole groups where the lines do not hold whole
// groups), turned by the kernel into symbols and laid out in lines by the text writer; the last,
// shorter line is padded to a whole group and ended like the others. The prefix, when there is
// one, goes first, and the suffix last.
#include "codec/b64file.h"
#include "codec/parallel/parallel.h"
#include "codec/text_layout.h"
#include "codec/write_behind.h"
#include "platform/posix/page_buffer.h"

#include <cstring>
#include <utility>

B64File::LoopResult B64File::EncodeLoop(TOutputFile& output) {
  // A large file into a new file: several threads, straight into the output's pages.
  if (const size_t threads = kestravo::parallel::ThreadsFor(*this, MeasuredSize, output);
      threads > 1) {
    namespace parallel = kestravo::parallel;
    const parallel::Result result =
        parallel::Encode({*this, MeasuredSize, output, *ChosenKernel, Settings, Settings.Prefix,
                          StopWanted, threads});
    switch (result.How) {
    case parallel::Ended::Done:
      return {Outcome::Done, 0};
    case parallel::Ended::Stopped:
      return {Outcome::Stopped, 0};
    case parallel::Ended::InputFailed:
      return {Outcome::InputNotRead, result.Error};
    case parallel::Ended::OutputFailed:
      return {Outcome::OutputNotWritten, result.Error};
    case parallel::Ended::NotTaken:
      break; // nothing was written: the pipeline below does it all
    }
  }
  kestravo::TextWriter text(*ChosenKernel, Settings);
  // Every read fills the block from its start, a page boundary. The bytes of a line begun, fewer
  // than a unit and so than a page, wait at the end of the page before it, so the kernel finds
  // them right in front of the bytes read next.
  const size_t blockSize = BlockFor(kEncodeBlock);
  const size_t page = PageBuffer::PageSize();
  const size_t unit = text.Unit(page);
  const PageBuffer buffer(page + blockSize);
  WriteBehind writer(output, text.MostText(blockSize + unit) + Settings.Prefix.size() +
                                Settings.Suffix.size());
  if (!buffer) return {Outcome::OutputNotWritten, ENOMEM};
  uint8_t* const block = buffer.Data() + page;
  // The prefix goes in front of the first text, in the same buffer, so that a small input still
  // takes one buffer and no writer thread. Returns where the text goes.
  size_t lead = Settings.Prefix.size();
  const auto start = [&](uint8_t* out) {
    std::memcpy(out, Settings.Prefix.data(), lead);
    return out + std::exchange(lead, 0);
  };

  const uint64_t limit = ReadLimit();
  uint64_t taken = 0; // bytes read from the input
  size_t held = 0;    // bytes read but not yet encoded, in front of the block: less than a line
  for (;;) {
    size_t room = blockSize;
    if (limit - taken < room) room = static_cast<size_t>(limit - taken);
    if (room == 0) break;
    bool stopped;
    const int64_t got = ReadBlock(block, room, stopped);
    if (stopped) return {Outcome::Stopped, 0};
    if (got < 0) return {Outcome::InputNotRead, Error()};
    if (got == 0) break;
    taken += static_cast<uint64_t>(got);
    const uint8_t* const first = block - held;
    held += static_cast<size_t>(got);

    const size_t used = held / unit * unit;
    if (used > 0) {
      uint8_t* const out = writer.Buffer();
      if (out == nullptr) return {Outcome::OutputNotWritten, writer.Error()};
      uint8_t* const at = start(out);
      if (!writer.Submit(static_cast<size_t>(at - out) + text.Encode(first, used, at)))
        return {Outcome::OutputNotWritten, writer.Error()};
      Advance(used);
    }
    held -= used;
    std::memmove(block - held, first + used, held);
  }

  uint8_t* const out = writer.Buffer();
  if (out == nullptr) return {Outcome::OutputNotWritten, writer.Error()};
  uint8_t* const at = start(out);
  const uint8_t* const rest = block - held;
  const size_t whole = held / 3 * 3;
  size_t tail = static_cast<size_t>(at - out);
  tail += text.Encode(rest, whole, out + tail);
  tail += text.Finish(rest + whole, held - whole, out + tail);
  std::memcpy(out + tail, Settings.Suffix.data(), Settings.Suffix.size());
  tail += Settings.Suffix.size();
  if (!writer.Submit(tail, WriteBehind::Handover::Last) || !writer.Finish())
    return {Outcome::OutputNotWritten, writer.Error()};
  Advance(held);
  return {Outcome::Done, 0};
}
