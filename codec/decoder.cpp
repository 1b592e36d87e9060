// Decode: the text in blocks, read ahead on a helper thread for a file of more than one block,
// through the decoder's serial core, the bytes written behind on another. The core holds the
// rules of what is read; this loop reads, writes, stops, and tells the outcome. A large file of
// regular plain text has its start decoded here and then slices of its lines decoded in
// parallel, after which the serial core goes on.
#include "codec/b64file.h"
#include "codec/parallel/parallel.h"
#include "codec/read_ahead.h"
#include "codec/serial_decoder.h"
#include "codec/write_behind.h"
#include "platform/posix/page_buffer.h"

#include <string_view>

bool B64File::DecodeInParallel(TOutputFile& output, kestravo::SerialDecoder& decoder,
                               LoopResult& ended) {
  namespace parallel = kestravo::parallel;
  const size_t threads = parallel::ThreadsFor(*this, MeasuredSize, output);
  if (threads < 2) return true;
  // The start: 64 KiB, as much as any text's start is looked at, in groups of four lines.
  constexpr size_t kStart = kestravo::wrappers::kStartWindow;
  const PageBuffer start(kStart);
  const PageBuffer bytes(kestravo::SerialDecoder::Room(kStart));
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

  size_t written = 0;
  const size_t used = decoder.Take(text, take, 0, bytes.Data(), written);
  if (decoder.Result() == kestravo::SerialDecoder::Verdict::Refused) {
    ended = {Outcome::DataNotBase64, 0};
    return false;
  }
  if (written > 0 && !output.Write(bytes.Data(), written)) {
    ended = {Outcome::OutputNotWritten, output.Error()};
    return false;
  }
  const size_t symbols = width == 0 ? take : take / line * width;
  const bool regular = decoder.AtCleanBoundary() && written == symbols / 4 * 3;
  parallel::DecodeResult result{parallel::Ended::NotTaken, 0, take, written};
  if (regular)
    result = parallel::Decode({*this, MeasuredSize, output, *ChosenKernel, decoder.Alphabet(),
                               StopWanted, threads, take, written, width, end});
  switch (result.How) {
  case parallel::Ended::Done:
    // After the last regular line: a line end was the last byte, a CR alone may get its LF.
    if (end == "\r") decoder.LineEndedAtCr();
    decoder.Accounted(result.To);
    return true;
  case parallel::Ended::NotTaken:
    // The start was given to the decoder: the loop goes on after it, as after a first block,
    // unless the decoder has stopped at a fault there, where reading ends.
    if (!SeekTo(decoder.Ended() ? used : take)) {
      ended = {Outcome::InputNotRead, Error()};
      return false;
    }
    if (!decoder.Ended()) decoder.Accounted(take);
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
  const kestravo::wrappers::AlphabetChoice alphabet =
      Settings.Symbols == kestravo::kernels::Alphabet::Url ? kestravo::wrappers::AlphabetChoice::Url
                                                           : Settings.DecodeAlphabet;
  kestravo::SerialDecoder decoder(*ChosenKernel, {Strict, alphabet, ReadLimit()});
  if (LoopResult ended{Outcome::Done, 0}; !DecodeInParallel(output, decoder, ended)) return ended;
  // Each read looks for a stop first. Four symbols give three bytes; the start of the text held
  // until it is planned is decoded with the block that decides it.
  const size_t blockSize = BlockFor(kDecodeBlock);
  bool stopped = false;
  ReadAhead reader([&](uint8_t* buffer, size_t count) { return ReadBlock(buffer, count, stopped); },
                   blockSize, MeasuredSize != ~uint64_t{0} && MeasuredSize > kDecodeBlock);
  WriteBehind writer(output, kestravo::SerialDecoder::Room(blockSize));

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
