#include "mail/mail_file.h"

#include "mail/gmime_calls.h"
#include "mail/mail_start.h"
#include "mail/part_name.h"
#include "platform/files/input_file.h"
#include "platform/mime/media_type.h"
#include "platform/posix/syscalls.h"
#include "platform/text/user_text.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cctype>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <vector>

namespace kestravo::mail {
namespace {

// What a walk through a mail's parts collects.
struct Walk {
  const GMimeCalls& gmime;
  GMimeStream* file; // the stream over the mail's file, which every part's stream lies in
  uint64_t fileSize;
  SuffixOfType suffixOf;
  std::vector<MailPart>& parts;
  UnusedNames names;
  bool tooDeep = false; // a part lies deeper than kMostLevels
};

// How deep multiparts and attached messages may nest. GMime reads no deeper than 1024 levels of
// its own, where an attached message takes two, and takes what lies below as text: a mail nested
// deeper is refused rather than read as one without those parts.
constexpr size_t kMostLevels = 500;

// Whether stream is a window onto the mail's file stream (the parser made it so, keeping no
// content), rather than one of its own in memory.
bool LiesInFile(const GMimeStream* stream, const GMimeStream* file) {
  for (const GMimeStream* at = stream; at != nullptr; at = at->super_stream)
    if (at == file) return true;
  return false;
}

void TakePart(Walk& walk, GMimePart* part) {
  const GMimeCalls& gmime = walk.gmime;
  if (gmime.PartGetContentEncoding(part) != GMIME_CONTENT_ENCODING_BASE64) return;
  GMimeDataWrapper* content = gmime.PartGetContent(part);
  GMimeStream* stream = content != nullptr ? gmime.DataWrapperGetStream(content) : nullptr;
  if (stream == nullptr || !LiesInFile(stream, walk.file)) return;
  MailPart found;
  found.Offset = static_cast<uint64_t>(stream->bound_start);
  const uint64_t end =
      stream->bound_end < 0 ? walk.fileSize : static_cast<uint64_t>(stream->bound_end);
  found.Length = end > found.Offset ? end - found.Offset : 0;
  if (GMimeContentType* type = gmime.ObjectGetContentType(reinterpret_cast<GMimeObject*>(part))) {
    char* named = gmime.ContentTypeGetMimeType(type);
    if (named != nullptr) {
      for (char* c = named; *c != '\0'; ++c)
        if (*c >= 'A' && *c <= 'Z') *c = static_cast<char>(*c - 'A' + 'a');
      found.MediaType = named;
    }
    gmime.Free(named);
  }
  const char* given = gmime.PartGetFilename(part);
  std::string name = given != nullptr ? SafePartName(given) : std::string();
  if (name.empty()) {
    const std::string suffix = walk.suffixOf != nullptr ? walk.suffixOf(found.MediaType) : "";
    name = NumberedPartName(walk.parts.size() + 1, SafePartName(suffix));
  }
  found.Name = walk.names.Take(name);
  walk.parts.push_back(std::move(found));
}

// Every part below object, in the order of the mail; an attached message's parts too.
void WalkObject(Walk& walk, GMimeObject* object, size_t level) {
  const GMimeCalls& gmime = walk.gmime;
  if (level > kMostLevels) {
    walk.tooDeep = true;
    return;
  }
  if (gmime.Is(object, gmime.MultipartType)) {
    GMimeMultipart* multipart = reinterpret_cast<GMimeMultipart*>(object);
    const int count = gmime.MultipartGetCount(multipart);
    for (int index = 0; index < count; ++index)
      WalkObject(walk, gmime.MultipartGetPart(multipart, index), level + 1);
  } else if (gmime.Is(object, gmime.MessagePartType)) {
    GMimeMessage* message =
        gmime.MessagePartGetMessage(reinterpret_cast<GMimeMessagePart*>(object));
    if (message != nullptr) WalkObject(walk, gmime.MessageGetMimePart(message), level + 1);
  } else if (gmime.Is(object, gmime.PartType)) {
    TakePart(walk, reinterpret_cast<GMimePart*>(object));
  }
}

// GMime keeps in memory, while it reads a mail's structure, every header field, an object for
// each part, the text around the parts of a multipart and any line it is in the middle of; only
// the parts' own text stays in the file. A part begins after a line that begins with "--" (and
// the last such line closes them). A mail holding more of these than mails sent by people do is
// refused before it is parsed, so that no mail takes more than some tens of MiB to read:
// unbounded, 7 MB of header fields took half a GiB, a line of 256 MiB five times its size and
// 256 MiB of text before a multipart's first part twice its size.
constexpr uint64_t kMostLineBytes = 1 << 20;
constexpr size_t kMostParts = 10000;
constexpr size_t kMostFieldLines = 100000;
constexpr uint64_t kMostKeptBytes = 16 << 20;
// How much of a line's start is looked at: enough for a field name and a media type.
constexpr size_t kLineHead = 80;

bool StartsWithNoCase(std::string_view text, std::string_view start) {
  if (text.size() < start.size()) return false;
  for (size_t at = 0; at < start.size(); ++at)
    if (std::tolower(static_cast<unsigned char>(text[at])) != start[at]) return false;
  return true;
}

// Follows a mail line by line as far as telling which lines GMime keeps in memory: the header
// fields, and the text of anything that is no leaf part (a multipart's text around its parts, an
// attached message's fields). It errs towards counting a line as kept.
class BoundsCheck {
public:
  // One line, of which head holds the first bytes (up to kLineHead) and tail the last few, blanks
  // and CR at its end left out; false once past a bound.
  bool Line(std::string_view head, std::string_view tail) {
    const bool blank = head.empty() || head == "\r";
    if (head.size() >= 2 && head[0] == '-' && head[1] == '-') {
      if (++Boundaries > kMostParts + 1) return false;
      // After a closing line ("--b--") comes text that is kept, else a part's header fields.
      const bool closing =
          head.size() > 4 && tail.size() >= 2 && tail.substr(tail.size() - 2) == "--";
      State = closing ? In::Kept : In::Header;
      Leaf = true;
    } else if (State == In::Header && blank) {
      State = Leaf ? In::Body : MessageNext ? In::Header : In::Kept;
      MessageNext = false;
      Leaf = true;
    } else if (State == In::Header && StartsWithNoCase(head, "content-type:")) {
      // Only a type seen whole and neither multipart nor message makes a leaf.
      std::string_view type = head.substr(13);
      while (!type.empty() && (type.front() == ' ' || type.front() == '\t'))
        type.remove_prefix(1);
      const size_t slash = type.find('/');
      if (slash == std::string_view::npos || StartsWithNoCase(type, "multipart/")) {
        Leaf = false;
      } else if (StartsWithNoCase(type, "message/")) {
        Leaf = false;
        MessageNext = true;
      }
    }
    if (IsFieldLine(head) && ++Fields > kMostFieldLines) return false;
    return true;
  }
  // The bytes of the line that Line was given last, as they come.
  bool Bytes(uint64_t count) {
    if (State != In::Body) Kept += count;
    return Kept <= kMostKeptBytes;
  }

private:
  // Whether a line begins with a field name and a colon.
  static bool IsFieldLine(std::string_view head) {
    const size_t colon = head.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    for (size_t at = 0; at < colon; ++at)
      if (head[at] <= ' ' || head[at] > '~') return false;
    return true;
  }

  enum class In { Header, Body, Kept };
  In State = In::Header;
  bool Leaf = true;         // the header fields read so far make a leaf part
  bool MessageNext = false; // they make an attached message, whose own fields follow
  size_t Boundaries = 0;
  size_t Fields = 0;
  uint64_t Kept = 0;
};

// Whether the mail in the file fd stays within the bounds above; reads it through once, without
// moving the descriptor's offset. A file that cannot be read is left to the parser to fail.
bool WithinBounds(int fd) {
  std::vector<char> block(1 << 20);
  char head[kLineHead];
  size_t headBytes = 0;
  std::string tail; // the line's last bytes
  uint64_t lineBytes = 0;
  BoundsCheck check;
  const auto lineEnded = [&] {
    while (!tail.empty() && (tail.back() == '\r' || tail.back() == ' ' || tail.back() == '\t'))
      tail.pop_back();
    const bool within = check.Line({head, headBytes}, tail) && check.Bytes(lineBytes + 1);
    headBytes = 0;
    lineBytes = 0;
    tail.clear();
    return within;
  };
  for (off_t at = 0;;) {
    const ssize_t got = sys::ReadAllAt(fd, block.data(), block.size(), at);
    if (got <= 0) break;
    at += got;
    const char* next = block.data();
    const char* const end = next + got;
    while (next < end) {
      const char* newline = static_cast<const char*>(std::memchr(next, '\n', end - next));
      const size_t length = (newline != nullptr ? newline : end) - next;
      const size_t taken = std::min(length, kLineHead - headBytes);
      std::memcpy(head + headBytes, next, taken);
      headBytes += taken;
      tail.append(next + length - std::min<size_t>(length, 8), std::min<size_t>(length, 8));
      if (tail.size() > 8) tail.erase(0, tail.size() - 8);
      lineBytes += length;
      if (lineBytes > kMostLineBytes) return false;
      if (newline == nullptr) break;
      if (!lineEnded()) return false;
      next = newline + 1;
    }
  }
  return lineEnded();
}

// Enough of a mail's start to see header fields in, however many lines of Received come first.
constexpr size_t kMailHead = 4096;

} // namespace

bool LooksLikeMailFile(const std::string& path) {
  const size_t dot = path.rfind('.');
  if (dot != std::string::npos && path.size() - dot == 4) {
    std::string suffix = path.substr(dot + 1);
    for (char& c : suffix)
      c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    if (suffix == "eml") return true;
  }
  const FileStart start = ReadFileStart(path, kMailHead);
  return start.Result == FileStartResult::Read && LooksLikeMail(start.Bytes);
}

MailFile::MailFile(const std::string& path, SuffixOfType suffixOf) : Path(path) {
  Descriptor = sys::Open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  struct stat info;
  if (Descriptor < 0 || sys::Fstat(Descriptor, &info) != 0) {
    Errno = errno;
    return;
  }
  if (!S_ISREG(info.st_mode)) {
    Outcome = Result::NotRegular;
    return;
  }
  ReadStructure(suffixOf);
}

MailFile::~MailFile() {
  if (Descriptor >= 0) sys::Close(Descriptor);
}

void MailFile::ReadStructure(SuffixOfType suffixOf) {
  const GMimeCalls* gmime = LoadGMime();
  if (gmime == nullptr) {
    Outcome = Result::NoParser;
    return;
  }
  // GMime reads through a descriptor of its own, which it closes; the parts' streams are windows
  // onto it, which the parser keeps instead of their content.
  const int parserFd = fcntl(Descriptor, F_DUPFD_CLOEXEC, 0);
  if (parserFd < 0) {
    Errno = errno;
    return;
  }
  struct stat info;
  sys::Fstat(Descriptor, &info);
  if (!WithinBounds(Descriptor)) {
    sys::Close(parserFd);
    Outcome = Result::TooLarge;
    return;
  }
  GMimeStream* stream = gmime->StreamFsNew(parserFd);
  GMimeParser* parser = gmime->ParserNewWithStream(stream);
  GMimeMessage* message = gmime->ParserConstructMessage(parser, nullptr);
  if (message == nullptr) {
    Outcome = Result::NotMail;
  } else {
    Walk walk{*gmime, stream, static_cast<uint64_t>(info.st_size),
              suffixOf != nullptr ? suffixOf : kestravo::mime::MediaTypeSuffix, Found, {}};
    WalkObject(walk, gmime->MessageGetMimePart(message), 0);
    Outcome = walk.tooDeep ? Result::TooDeep : Result::Read;
    if (walk.tooDeep) Found.clear();
    gmime->ObjectUnref(message);
  }
  gmime->ObjectUnref(parser);
  gmime->ObjectUnref(stream);
}

std::string MailFile::FailureText(const std::string& shownName, B64File::TextStart start) const {
  const bool sentence = start == B64File::TextStart::Sentence;
  switch (Outcome) {
  case Result::Read:
    return {};
  case Result::NotOpened:
    return FillIn(sentence ? UserText("B64File", "Cannot open %1: %2")
                           : UserText("B64File", "cannot open %1: %2"),
                  {shownName, std::strerror(Errno)});
  case Result::NotRegular:
    return FillIn(sentence ? UserText("MailFile", "Cannot read %1 as a mail: it is no file")
                           : UserText("MailFile", "cannot read %1 as a mail: it is no file"),
                  {shownName});
  case Result::NoParser:
    return FillIn(sentence ? UserText("MailFile", "Cannot read %1 as a mail: GMime 3 "
                                                  "(libgmime-3.0.so.0) cannot be loaded")
                           : UserText("MailFile", "cannot read %1 as a mail: GMime 3 "
                                                  "(libgmime-3.0.so.0) cannot be loaded"),
                  {shownName});
  case Result::TooLarge:
    return FillIn(sentence ? UserText("MailFile", "Cannot read %1 as a mail: it holds more than "
                                                  "mails do: a line of over 1 MiB, over 10000 "
                                                  "parts, over 100000 header fields or over 16 "
                                                  "MiB of them and of text around parts")
                           : UserText("MailFile", "cannot read %1 as a mail: it holds more than "
                                                  "mails do: a line of over 1 MiB, over 10000 "
                                                  "parts, over 100000 header fields or over 16 "
                                                  "MiB of them and of text around parts"),
                  {shownName});
  case Result::TooDeep:
    return FillIn(sentence ? UserText("MailFile", "Cannot read %1 as a mail: its parts are nested "
                                                  "more than 500 levels deep")
                           : UserText("MailFile", "cannot read %1 as a mail: its parts are nested "
                                                  "more than 500 levels deep"),
                  {shownName});
  case Result::NotMail:
    return FillIn(sentence ? UserText("MailFile", "Cannot read %1 as a mail")
                           : UserText("MailFile", "cannot read %1 as a mail"),
                  {shownName});
  }
  return {};
}

std::unique_ptr<B64File> MailFile::PartInput(size_t index, const std::string& inputName) const {
  const MailPart& part = Found.at(index);
  // A description of the file of its own, with an offset of its own: a dup would share one.
  char self[64];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", Descriptor);
  int fd = sys::Open(self, O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd >= 0) {
    struct stat opened;
    struct stat mail;
    if (sys::Fstat(fd, &opened) != 0 || sys::Fstat(Descriptor, &mail) != 0 ||
        opened.st_dev != mail.st_dev || opened.st_ino != mail.st_ino) {
      sys::Close(fd);
      fd = -1;
    }
  }
  return std::make_unique<B64File>(fd, inputName.c_str(), part.Offset, part.Length);
}

} // namespace kestravo::mail
