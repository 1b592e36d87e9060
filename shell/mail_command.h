// A mail given to the desktop program (dropped, named on its command line, chosen in File,
// Decode): the folder chooser asks where its Base64 parts go, starting beside the mail; each part
// is then decoded by a job of its own into a file there, named as the mail names it, made safe.
// An existing file of that name is replaced only when the user says so. Once the last of a mail's
// jobs has ended, the window tells which files were written.
#pragma once

#include "shell/frame_actions.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class B64File;

class MailCommand {
public:
  // Starts a decode job on a codec object made already; returns the job's number.
  using StartDecode = std::function<std::uint32_t(
      std::unique_ptr<B64File> codecFile, const std::string& inputPath,
      const std::string& outputPath)>;

  MailCommand(const FrameActions& actions, StartDecode startDecode);

  // Reads the mail at path and, once the user has chosen a folder, starts a job for each of its
  // Base64 parts; a mail that cannot be read or has no such part is told of in a box.
  void Decode(const std::string& path);

  // A job has ended, `written` when its file is in place. Jobs of no mail change nothing.
  void JobEnded(std::uint32_t jobNumber, bool written);

private:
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
