// Copy as Base64 and Copy as Data URI: the file chosen in the open dialog of Encode goes on the
// clipboard as its Base64 on one line, or as a data: URI of its media type, and the main window
// says so for a while. The copy runs as a job of its own, off the window thread, listed in the
// window with a Stop button. A file too large for the clipboard (by the size it reports, or by
// what reading it found), or one with no size (a pipe, a device), is offered to Encode into a
// file instead.
#pragma once

#include "platform/widgets/progress_list.h"
#include "shell/copy_job.h"
#include "shell/frame_actions.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CopyCommand {
public:
  using Form = CopyJob::Form;

  // The largest file that goes on the clipboard; a larger one is offered to Encode instead.
  static constexpr std::uint64_t kLimit = std::uint64_t{64} << 20;
  // Copy jobs are numbered apart from the conversion jobs, whose rows share the window's list.
  static constexpr std::uint32_t kFirstNumber = std::uint32_t{1} << 31;

  // `frame` outlives the command.
  explicit CopyCommand(const FrameActions& frame);
  // Copies still running are stopped and waited for; they end at their next piece.
  ~CopyCommand();
  CopyCommand(const CopyCommand&) = delete;
  CopyCommand& operator=(const CopyCommand&) = delete;

  // Asks for the file and starts copying it to the clipboard in `form`.
  void Copy(Form form);

  // At the message of copy job `number`'s end, on the window thread: its text goes on the
  // clipboard, or the user hears why not. Nothing for a job that is not running here.
  void Finish(std::uint32_t number);

  // Stops copy job `number`: its row goes at once, and its end changes nothing. False when it is
  // not one of these jobs.
  bool Stop(std::uint32_t number);

  // The rows of the copies that run, oldest first.
  std::vector<TProgressList::TRow> Rows() const;
  std::size_t Count() const { return Running.size(); }

private:
  void OfferEncode(const std::string& path, const std::string& question);

  const FrameActions& Frame;
  std::map<std::uint32_t, std::unique_ptr<CopyJob>> Running;
  std::set<std::uint32_t> Stopping;
  std::uint32_t LastNumber = kFirstNumber;
};
