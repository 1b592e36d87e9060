// A mail given to the desktop program (dropped, named on its command line, chosen in File,
// Decode): the folder chooser asks where its Base64 parts go, starting beside the mail; each part
// is then decoded by a job of its own into a file there, named as the mail names it, made safe.
// An existing file of that name is replaced only when the user says so. Once the last of a mail's
// jobs has ended, the window tells which files were written. A mail's text pasted or dropped on
// the window goes the same way.
#pragma once

#include "shell/frame_actions.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class B64File;

class MailCommand {
public:
  // Starts a decode job on a codec object made already; returns the job's number.
  using StartDecode =
      std::function<std::uint32_t(std::unique_ptr<B64File> codecFile, const std::string& inputPath,
                                  const std::string& outputPath)>;

  MailCommand(const FrameActions& actions, StartDecode startDecode);

  // Reads the mail at path and, once the user has chosen a folder, starts a job for each of its
  // Base64 parts; a mail that cannot be read or has no such part is told of in a box.
  void Decode(const std::string& path);

  // The same for the text of a mail, pasted or dropped: it is held in a private file while the
  // jobs start, named "pasted.eml" to the user, and the folder chooser starts where the save
  // dialog of pasted text would.
  void DecodeText(std::string_view text);

  // A job has ended, `written` when its file is in place. Jobs of no mail change nothing.
  void JobEnded(std::uint32_t jobNumber, bool written);

private:
  // Decodes the mail at path, named as `shownPath` to the user, asking for the folder from
  // `startFolder` on.
  void DecodeFile(const std::string& path, const std::string& shownPath, std::string startFolder);

  // The jobs of one mail.
  struct Batch {
    std::string MailName;
    std::string Folder;
    std::map<std::uint32_t, std::string> Running; // job number, the name of the part's file
    std::map<std::uint32_t, std::string> Written; // the same, in the order the jobs started
  };

  const FrameActions& Actions;
  StartDecode Start;
  std::vector<Batch> Batches;
};
