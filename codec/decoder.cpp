// Decode: the text in blocks, read ahead on a helper thread for a file of more than one block,
// through the decoder's serial core, the bytes written behind on another. The core holds the
// rules of what is read; this loop reads, writes, stops, and tells the outcome.
#include "codec/b64file.h"
#include "codec/read_ahead.h"
#include "codec/serial_decoder.h"
#include "codec/write_behind.h"

B64File::LoopResult B64File::DecodeLoop(TOutputFile& output) {
  // Each read looks for a stop first. Four symbols give three bytes; the start of the text held
  // until it is planned is decoded with the block that decides it.
  const size_t blockSize = BlockFor(kDecodeBlock);
  bool stopped = false;
  ReadAhead reader([&](uint8_t* buffer, size_t count) { return ReadBlock(buffer, count, stopped); },
                   blockSize, MeasuredSize != ~uint64_t{0} && MeasuredSize > kDecodeBlock);
  WriteBehind writer(output, kestravo::SerialDecoder::Room(blockSize));

  const kestravo::wrappers::AlphabetChoice alphabet =
      Settings.Symbols == kestravo::kernels::Alphabet::Url ? kestravo::wrappers::AlphabetChoice::Url
                                                           : Settings.DecodeAlphabet;
  kestravo::SerialDecoder decoder(*ChosenKernel, {Strict, alphabet, ReadLimit()});
  // Where the next block begins in the input: the position advances only over what the decoder
  // has consumed, which a start it holds is not yet.
  uint64_t blockAt = Position();
  while (!decoder.Ended()) {
    const uint8_t* in = nullptr;
    size_t got = 0;
    if (!reader.Next(in, got)) {
      if (reader.OutOfMemory()) return {Outcome::OutputNotWritten, ENOMEM};
      return stopped ? LoopResult{Outcome::Stopped, 0} : LoopResult{Outcome::InputNotRead, Error()};
    }
    if (StopWanted.load(std::memory_order_relaxed)) return {Outcome::Stopped, 0};
    if (got == 0) break;
    uint8_t* const out = writer.Buffer();
    if (out == nullptr) return {Outcome::OutputNotWritten, writer.Error()};
    size_t written = 0;
    const size_t used = decoder.Take(in, got, blockAt, out, written);
    blockAt += got;
    if (written > 0 && !writer.Submit(written)) return {Outcome::OutputNotWritten, writer.Error()};
    Advance(used);
  }
  // The bytes of a last group begun go out through the writer like the others.
  uint8_t* const out = writer.Buffer();
  if (out == nullptr) return {Outcome::OutputNotWritten, writer.Error()};
  size_t count = 0;
  Advance(decoder.Finish(out, count));
  Found = decoder.What();
  Refused = decoder.Why();
  Skips = decoder.Skips();
  if (count > 0 && !writer.Submit(count, WriteBehind::Handover::Last))
    return {Outcome::OutputNotWritten, writer.Error()};
  if (!writer.Finish()) return {Outcome::OutputNotWritten, writer.Error()};
  switch (decoder.Result()) {
  case kestravo::SerialDecoder::Verdict::Done:
    return {Outcome::Done, 0};
  case kestravo::SerialDecoder::Verdict::Refused:
    return {Outcome::DataNotBase64, 0};
  case kestravo::SerialDecoder::Verdict::Damaged:
    return {Outcome::Damaged, 0};
  case kestravo::SerialDecoder::Verdict::Fault:
    return {Outcome::NotBase64, 0};
  }
  return {Outcome::Done, 0};
}
