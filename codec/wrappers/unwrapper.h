// Takes the text of a wrapped Base64 as it is read, piece by piece, and hands the decoder only
// the Base64 in it, each piece with the input position it came from: the value inside an
// enclosure with its escapes undone, a data URI's payload with its percent escapes undone, the
// data lines of PEM blocks and of uuencode -m texts. Text around PEM blocks is no data and is
// passed over unseen; PEM header lines ("Proc-Type: 4,ENCRYPTED" up to a blank line) too. Holds
// at most a line's start and an escape between pieces. Knows nothing of files or of decoding.
#pragma once

#include "codec/wrappers/start_plan.h"

#include <cstdint>
#include <string>

namespace kestravo::wrappers {

// Where the Base64 goes.
class PayloadSink {
public:
  virtual ~PayloadSink() = default;
  // Base64 text (or anything to be skipped as the decoder skips it) from input position `at`.
  virtual void Text(const std::uint8_t* text, std::size_t size, std::uint64_t at) = 0;
  // A PEM block, a uuencode -m text or an enclosure's value ended at `at`: the group in progress
  // ends as a text's last group does.
  virtual void End(std::uint64_t at) = 0;
  // A byte at `at` that stands after the value and belongs to nothing.
  virtual void Stray(std::uint64_t at) = 0;
};

class Unwrapper {
public:
  // From the plan of the text's start, for the text from ValueStart on.
  explicit Unwrapper(const StartPlan& plan);

  // The next piece of the text, from input position `at`. Labels and names go to `what`.
  void Push(const std::uint8_t* text, std::size_t size, std::uint64_t at, PayloadSink& sink,
            WhatWasRead& what);
  // The text has ended at input position `at`.
  void Finish(std::uint64_t at, PayloadSink& sink, WhatWasRead& what);

private:
  enum class Phase { Value, After };
  enum class Where { Outside, AfterBegin, Headers, Data };
  enum class LineMode { Collect, Pass, Skip };

  void Value(const std::uint8_t* text, std::size_t size, std::uint64_t at, PayloadSink& sink,
             WhatWasRead& what);
  void EndValue(std::uint64_t at, PayloadSink& sink, WhatWasRead& what);
  void Percent(const std::uint8_t* text, std::size_t size, std::uint64_t at, PayloadSink& sink,
               WhatWasRead& what);
  void Lines(const std::uint8_t* text, std::size_t size, std::uint64_t at, PayloadSink& sink,
             WhatWasRead& what);
  void Classify(bool ended, PayloadSink& sink, WhatWasRead& what);
  LineMode DataLine(std::string_view line, PayloadSink& sink);

  Container Kind;
  Enclosure Around;
  char Closer;
  bool Escapes;
  bool BlankEnds;
  Phase Stage = Phase::Value;
  std::string Escape;     // a backslash escape begun
  std::uint64_t EscapeAt = 0;
  std::size_t HeaderLeft; // bytes of a data URI's header still to pass over
  std::string PercentHeld; // a percent escape begun
  std::uint64_t PercentAt = 0;
  Where In = Where::Outside;
  bool InUuencode = false; // the block begun is a uuencode -m text, not PEM
  LineMode Mode = LineMode::Collect;
  std::string Line; // the start of the line begun, up to kLineHead bytes
  std::uint64_t LineAt = 0;
  bool AfterCr = false;
};

} // namespace kestravo::wrappers
