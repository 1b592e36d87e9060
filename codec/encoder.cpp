// Encode: the input in blocks of whole 57-byte lines, each turned by the kernel into 76 symbols
// and CR LF; the last, shorter line is padded to a whole group and ended by CR LF as well.
#include "codec/b64file.h"
#include "codec/write_behind.h"
#include "platform/posix/page_buffer.h"

#include <cstring>

namespace kernels = kestravo::kernels;

B64File::LoopResult B64File::EncodeLoop(TOutputFile& output) {
  // Every read fills the block from its start, a page boundary. The bytes of a line begun, fewer
  // than 57, wait at the end of the page before it, so the kernel finds them right in front of
  // the bytes read next; with them a block holds at most this many lines.
  const size_t blockSize = BlockFor(kEncodeBlock);
  const size_t mostLines = (blockSize + kernels::kBlockBytes - 1) / kernels::kBlockBytes;
  const size_t page = PageBuffer::PageSize();
  const PageBuffer buffer(page + blockSize);
  WriteBehind writer(output, mostLines * kernels::kLineBytes);
  if (!buffer) return {Outcome::OutputNotWritten, ENOMEM};
  uint8_t* const block = buffer.Data() + page;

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

    const size_t lines = held / kernels::kBlockBytes;
    const size_t used = lines * kernels::kBlockBytes;
    if (lines > 0) {
      uint8_t* const out = writer.Buffer();
      if (out == nullptr) return {Outcome::OutputNotWritten, writer.Error()};
      ChosenKernel->EncodeLines(first, lines, out);
      if (!writer.Submit(lines * kernels::kLineBytes))
        return {Outcome::OutputNotWritten, writer.Error()};
      Advance(used);
    }
    held -= used;
    std::memmove(block - held, first + used, held);
  }

  uint8_t* const out = writer.Buffer();
  if (out == nullptr) return {Outcome::OutputNotWritten, writer.Error()};
  const size_t tail = ChosenKernel->EncodeTail(block - held, held, out);
  if (!writer.Submit(tail, WriteBehind::Handover::Last) || !writer.Finish())
    return {Outcome::OutputNotWritten, writer.Error()};
  Advance(held);
  return {Outcome::Done, 0};
}
