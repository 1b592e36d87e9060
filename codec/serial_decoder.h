// The decoder's serial core: turns Base64 text, given piece by piece in input order, into bytes,
// by the rules that every decode of both programs follows. Knows nothing of files or threads; the
// codec object's decode loop, the decoding of a text held in memory and any faster path that
// must give the same bytes all go through it.
//
// The start of the text (kStartWindow bytes at most) is held and looked at first: a UTF-8 BOM
// and blanks before it are passed over, an enclosure around the whole text and the container
// inside it (a data URI, PEM blocks, a uuencode -m text) are found there, and so is the
// alphabet when none is asked for. Plain Base64 then goes to the kernel in runs; a wrapped text
// goes through the unwrapper, which hands on only its Base64.
//
// A line ends at CR LF, at a CR alone or at an LF alone. Symbols are taken in groups of four
// across lines. An "=" ends a group only where it is padding: one after three symbols, two after
// two, with line ends, blanks and tabs allowed between; the group then ends as the text's last
// group would, so texts joined one after another decode whole, and so does the end of a PEM block
// or of a uuencode -m text. Any other "=" is a stray byte. Every byte that is not a symbol is
// skipped; those that are no line end, blank or tab are counted, with the offset of the first.
//
// A group left holding a single symbol has lost bits: the decode is damaged, and fails unless
// told to go on (Forgiving). A strict decode stops at its first fault, a skipped byte, a single
// symbol or padding bits that are not zero ("SB=="): the whole groups before it are all it
// writes.
#pragma once

#include "codec/b64file.h"
#include "codec/wrappers/start_plan.h"
#include "codec/wrappers/what_was_read.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace kestravo {

class SerialDecoder {
public:
  struct Rules {
    B64File::Strictness Strictness = B64File::Strictness::Lenient;
    wrappers::AlphabetChoice Alphabet = wrappers::AlphabetChoice::Guess;
    // Plain text is decoded up to the first line end at or past it, a wrapped one up to it.
    std::uint64_t ReadLimit = ~std::uint64_t{0};
  };

  enum class Verdict {
    Done,
    Refused, // the start was refused (Why says why); nothing was decoded
    Damaged, // a group held a single symbol (a lenient decode)
    Fault,   // a strict decode met a fault and stopped there
  };

  SerialDecoder(const kernels::Kernel& kernel, Rules rules);
  ~SerialDecoder();
  SerialDecoder(const SerialDecoder&) = delete;
  SerialDecoder& operator=(const SerialDecoder&) = delete;

  // The room that `out` needs for a piece of `size` bytes: the start held until then is decoded
  // with it.
  static std::size_t Room(std::size_t size) {
    return (size + wrappers::kStartWindow) / 4 * 3 + 16;
  }

  // Decodes the next piece, which begins at input position `at`, adding the bytes to
  // out[written…]; returns the bytes of the piece consumed (fewer only where the text ended).
  std::size_t Take(const std::uint8_t* in, std::size_t size, std::uint64_t at, std::uint8_t* out,
                   std::size_t& written);

  // The input has ended: decodes what is held and the last group; returns the bytes consumed
  // that Take did not count, those of a start held to the end.
  std::size_t Finish(std::uint8_t* out, std::size_t& written);

  // No more input is wanted: the measured end was reached, the start refused, or a strict decode
  // stopped at a fault.
  bool Ended() const;

  // After a piece, for a faster path that takes over from there: whether the text is plain
  // Base64 decoded up to a whole group with nothing skipped, held or pending, and the alphabet
  // it is read in; LineEndedAtCr tells the core that the text it did not see ended its last line
  // at a CR.
  bool AtCleanBoundary() const;
  kernels::Alphabet Alphabet() const;
  void LineEndedAtCr();
  // The caller has counted the input up to `to` as consumed itself (a faster path decoded it,
  // or a start handed over is held here): Take and Finish count only what comes after it.
  void Accounted(std::uint64_t to);

  // After Finish (Refused already after the piece that refused the start).
  Verdict Result() const;
  wrappers::Refusal Why() const;
  const B64File::SkipReport& Skips() const;
  const wrappers::WhatWasRead& What() const;

private:
  struct State;
  template <typename Work> void Guarded(std::uint8_t* out, std::size_t& written, Work work);

  const Rules Given;
  std::unique_ptr<State> Now;
};

} // namespace kestravo
