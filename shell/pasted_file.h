// Text to be decoded that has no file of its own (pasted, or dropped from a browser), held in a
// private file for the job, which reads its input from a file: "pasted.b64" in a new directory
// that only the user may enter, in $XDG_RUNTIME_DIR, else $TMPDIR, else /tmp (the first of them
// where no other user may rename what the user made there). The file and the
// directory go with the object; a job that has opened the file by then reads on from it, and
// nothing is left behind. Knows nothing of windows.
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
  std::string Directory;
  std::string FilePath;
  std::string FailureText;
};
