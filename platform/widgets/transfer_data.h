// What a drag or the clipboard carries, as the program takes it: local files by path, else text.
// Links to anything but local files (web pages, remote files) are not files here.
#pragma once

#include <string>
#include <vector>

class QMimeData;

struct TTransferData {
  // Local files, by path in the locale's encoding, in the order given.
  std::vector<std::string> Files;
  // The links to anything else (web pages, files on other machines), as written ("smb://..."),
  // in the order given; a data: URI is no such link, its text is what it holds.
  std::vector<std::string> OtherLinks;
  // The text offered as plain text, in the locale's encoding; empty when there is none.
  std::string Text;
  bool HasText = false;
  // The text holds more than the limit it was read with: Text is empty.
  bool TextTooLarge = false;
  // Every MIME type on offer ("text/plain", "image/png"...), to say what else there was.
  std::vector<std::string> Formats;
};

// `data` may be nullptr: then nothing is offered.
TTransferData ReadTransferData(const QMimeData* data);

// The local files and the other links that `data` offers, added to `taken`. They are asked for
// only when offered: an owner that answers every request with its text would send all of it
// again.
void TakeLinks(const QMimeData* data, TTransferData& taken);

// The local files alone, for a drag that is not yet dropped: its text is fetched only once it is.
std::vector<std::string> LocalFiles(const QMimeData* data);
