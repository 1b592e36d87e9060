// Edit, Paste, and the decoding of text that has no file of its own (pasted, or dropped on the
// main window): files on the clipboard go the way dropped files go, text to the window's own
// handler of text; Base64 text, or a data: URI with a Base64 payload, goes to the save dialog of
// decoding, which offers "pasted" with the suffix of the decoded content (or of the URI's media
// type), and is then decoded into the chosen file as a job like any other. Anything else is told
// of in a box that shows how it starts. A text larger than kLimit is not decoded from memory: a
// box says so and offers to save it to a file, which then goes the way dropped files go.
#pragma once

#include "shell/frame_actions.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class PasteCommand {
public:
  // The most text that is decoded from memory: the program holds it once, and the job reads it
  // from a private file.
  static constexpr std::uint64_t kLimit = std::uint64_t{64} << 20;

  // `frame` outlives the command.
  explicit PasteCommand(const FrameActions& frame);

  // Edit, Paste: what the clipboard holds now goes to the frame's OpenFiles or OpenText, or is
  // told of.
  void Paste();

  // Asks where decoding `text` goes and starts that job, or tells why the text is not decoded.
  void DecodeText(std::string_view text, TextSource source);

  // Asks where decoding `text`, which is Base64 to the decoder, goes in the save dialog of pasted
  // text, offering "pasted" with `suffix` (else with the suffix of the decoded content), and
  // starts that job.
  void SaveDecoded(std::string_view text, std::string suffix);

private:
  // Offers to save a text too large to decode from memory, which `copy` hands to its writer a
  // piece at a time, and opens the saved file as a dropped one.
  void OfferToSave(TextSource source,
                   const std::function<bool(const std::function<bool(std::string_view)>&)>& copy);

  const FrameActions& Frame;
};
