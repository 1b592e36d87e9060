// Encode: the input in blocks of whole 57-byte lines, each turned by the kernel into 76 symbols
// and CR LF; the last, shorter line is padded to a whole group and ended by CR LF as well.
#include "codec/b64file.h"
#include "codec/write_behind.h"

#include <cstring>
#include <memory>
#include <new>

namespace kernels = kestravo::kernels;

B64File::LoopResult B64File::EncodeLoop(TOutputFile& output) {
  constexpr size_t kOutputBlock = kEncodeBlock / kernels::kBlockBytes * kernels::kLineBytes;
  const std::unique_ptr<uint8_t[]> in(new (std::nothrow) uint8_t[kEncodeBlock]);
  WriteBehind writer(output, kOutputBlock);
  if (!in) return {Outcome::OutputNotWritten, ENOMEM};

  const uint64_t limit = ReadLimit();
  uint64_t taken = 0; // bytes read from the input
  size_t held = 0;    // bytes read but not yet encoded: less than a line
  for (;;) {
    size_t room = kEncodeBlock - held;
    if (limit - taken < room) room = static_cast<size_t>(limit - taken);
    if (room == 0) break;
    bool stopped;
    const int64_t got = ReadBlock(in.get() + held, room, stopped);
    if (stopped) return {Outcome::Stopped, 0};
    if (got < 0) return {Outcome::InputNotRead, Error()};
    if (got == 0) break;
    taken += static_cast<uint64_t>(got);
    held += static_cast<size_t>(got);

    const size_t lines = held / kernels::kBlockBytes;
    if (lines == 0) continue;
    uint8_t* const out = writer.Buffer();
    if (out == nullptr) return {Outcome::OutputNotWritten, writer.Error()};
    ChosenKernel->EncodeLines(in.get(), lines, out);
    if (!writer.Submit(lines * kernels::kLineBytes)) return {Outcome::OutputNotWritten, writer.Error()};
    const size_t used = lines * kernels::kBlockBytes;
    Advance(used);
    held -= used;
    std::memmove(in.get(), in.get() + used, held);
  }

  uint8_t* const out = writer.Buffer();
  if (out == nullptr) return {Outcome::OutputNotWritten, writer.Error()};
  const size_t tail = ChosenKernel->EncodeTail(in.get(), held, out);
  if (!writer.Submit(tail) || !writer.Finish()) return {Outcome::OutputNotWritten, writer.Error()};
  Advance(held);
  return {Outcome::Done, 0};
}
