#include "mail/mail_file.h"

#include "mail/gmime_calls.h"
#include "mail/mail_start.h"
#include "mail/part_name.h"
#include "platform/files/input_file.h"
#include "platform/mime/media_type.h"
#include "platform/posix/syscalls.h"
#include "platform/text/user_text.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>

namespace kestravo::mail {
namespace {

// What a walk through a mail's parts collects.
struct Walk {
  const GMimeCalls& gmime;
  GMimeStream* file; // the stream over the mail's file, which every part's stream lies in
  uint64_t fileSize;
  SuffixOfType suffixOf;
  std::vector<MailPart>& parts;
  std::set<std::string> names;
};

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
  found.Name = UnusedVariant(name, walk.names);
  walk.names.insert(found.Name);
  walk.parts.push_back(std::move(found));
}

// Every part below object, in the order of the mail; an attached message's parts too.
void WalkObject(Walk& walk, GMimeObject* object) {
  const GMimeCalls& gmime = walk.gmime;
  if (gmime.Is(object, gmime.MultipartType)) {
    GMimeMultipart* multipart = reinterpret_cast<GMimeMultipart*>(object);
    const int count = gmime.MultipartGetCount(multipart);
    for (int index = 0; index < count; ++index)
      WalkObject(walk, gmime.MultipartGetPart(multipart, index));
  } else if (gmime.Is(object, gmime.MessagePartType)) {
    GMimeMessage* message =
        gmime.MessagePartGetMessage(reinterpret_cast<GMimeMessagePart*>(object));
    if (message != nullptr) WalkObject(walk, gmime.MessageGetMimePart(message));
  } else if (gmime.Is(object, gmime.PartType)) {
    TakePart(walk, reinterpret_cast<GMimePart*>(object));
  }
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
  GMimeStream* stream = gmime->StreamFsNew(parserFd);
  GMimeParser* parser = gmime->ParserNewWithStream(stream);
  GMimeMessage* message = gmime->ParserConstructMessage(parser, nullptr);
  if (message == nullptr) {
    Outcome = Result::NotMail;
  } else {
    Walk walk{*gmime, stream, static_cast<uint64_t>(info.st_size),
              suffixOf != nullptr ? suffixOf : kestravo::mime::MediaTypeSuffix, Found, {}};
    WalkObject(walk, gmime->MessageGetMimePart(message));
    Outcome = Result::Read;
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
