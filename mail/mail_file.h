// A mail read from a file: the parts of it whose text is Base64, each with the name of the file
// it becomes, and a codec object for each that decodes that part alone, straight from the mail.
// GMime reads the MIME structure (nested multiparts, boundaries, encoded words, attached
// messages) and keeps no part's content in memory; the codec decodes it block by block, so a
// large attachment takes no more memory than any file does. Knows nothing of windows or threads:
// each part's codec object may run on any thread.
#pragma once

#include "codec/b64file.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kestravo::mail {

// One part of a mail whose Content-Transfer-Encoding is base64.
struct MailPart {
  std::string Name;      // the file name it is written as: safe, unique within the mail
  std::string MediaType; // from its Content-Type, in lower case: "image/png"
  uint64_t Offset = 0;   // where its Base64 text begins in the mail's file
  uint64_t Length = 0;   // and how many bytes it takes there
};

// Whether the file at path is to be read as a mail: its name ends in ".eml", or it is a regular
// file that begins with mail header fields (LooksLikeMail).
bool LooksLikeMailFile(const std::string& path);

// The file name suffix, without its ".", that goes with a media type; empty when none does.
using SuffixOfType = std::string (*)(std::string_view mediaType);

class MailFile {
public:
  enum class Result {
    Read,       // Parts() holds the Base64 parts, none when there are none
    NotOpened,  // the file could not be opened or looked at: Error() says why
    NotRegular, // a pipe, a device or a directory: a mail is read from a file
    NoParser,   // GMime 3 cannot be loaded
    NotMail,    // GMime found no mail in it
    TooLarge,   // a line, a count of parts or of header fields beyond what any mail needs
    TooDeep,    // parts nested deeper than GMime reads
  };

  // Opens the file at path and reads its MIME structure. A part without a name of its own is
  // named "part-N" with the suffix that suffixOf gives for the media type its Content-Type
  // names, by default the one the desktop's MIME database gives ("image/png" gives "part-1.png").
  explicit MailFile(const std::string& path, SuffixOfType suffixOf = nullptr);
  MailFile(const MailFile&) = delete;
  MailFile& operator=(const MailFile&) = delete;
  ~MailFile();

  Result Status() const { return Outcome; }
  int Error() const { return Errno; }
  const std::vector<MailPart>& Parts() const { return Found; }

  // What to tell the user when Status() is not Read, naming the mail as shownName: "Cannot read
  // x.eml as a mail".
  std::string FailureText(const std::string& shownName,
                          B64File::TextStart start = B64File::TextStart::Sentence) const;

  // A codec object whose input is the Base64 text of Parts()[index] alone, on a descriptor of
  // its own, so that several may run at once. Its messages name the mail as inputName.
  std::unique_ptr<B64File> PartInput(size_t index, const std::string& inputName) const;

private:
  void ReadStructure(SuffixOfType suffixOf);

  std::string Path;
  int Descriptor = -1;
  Result Outcome = Result::NotOpened;
  int Errno = 0;
  std::vector<MailPart> Found;
};

} // namespace kestravo::mail
