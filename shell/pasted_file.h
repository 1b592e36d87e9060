// Text to be decoded that has no file of its own (pasted, or dropped from a browser), held in a
// private file for the job, which reads its input from a file: "pasted.b64" in a new directory
// that only the user may enter, in $XDG_RUNTIME_DIR, else $TMPDIR, else /tmp (the first of them
// where no other user may rename what the user made there). It is made only once the user has
// chosen where the decoded text goes. The file and the directory go with the object; a job that
// has opened the file by then reads on from it. Both are noted in the registry of temporary
// names before they exist, so that a program ended by a signal removes them too, and nothing is
// left behind. Knows nothing of windows.
#pragma once

#include <string>
#include <string_view>

class PastedFile {
public:
  // Writes `text` to the file. Whether it could: Path() is empty and Failure() says why when not.
  explicit PastedFile(std::string_view text);
  ~PastedFile();
  PastedFile(const PastedFile&) = delete;
  PastedFile& operator=(const PastedFile&) = delete;

  const std::string& Path() const { return FilePath; }
  // Such as "Cannot write a temporary file in /run/user/1000: No space left on device".
  const std::string& Failure() const { return FailureText; }

private:
  bool MakeFolder(const std::string& place);

  int PlaceFd = -1;  // the folder that holds the private one
  int FolderFd = -1; // the private folder
  std::string FolderName;
  int FolderSlot = -1; // in the registry of temporary names
  int FileSlot = -1;
  std::string FilePath;
  std::string FailureText;
};
