#include "shell/copy_job.h"

#include "platform/posix/syscalls.h"
#include "platform/mime/media_type.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <utility>

CopyJob::CopyJob(std::string path, Form form, std::uint64_t limit)
    : FilePath(std::move(path)), WantedForm(form), Limit(limit) {
  struct stat info;
  if (kestravo::sys::FstatAt(AT_FDCWD, FilePath.c_str(), &info, 0) == 0 && info.st_size > 0)
    ReportedSize = static_cast<std::uint64_t>(info.st_size);
}

CopyJob::~CopyJob() {
  Stop();
  if (Worker.joinable()) Worker.join();
}

void CopyJob::Start(std::function<void()> finished) {
  Finished = std::move(finished);
  Worker = std::thread([this] { Run(); });
}

int CopyJob::Percent() const {
  if (ReportedSize == 0) return 0;
  const std::uint64_t read = std::min(BytesRead.load(std::memory_order_relaxed), ReportedSize);
  return static_cast<int>(read * 100 / ReportedSize);
}

// The media type is looked up here too: the lookup reads the file's start.
void CopyJob::Run() {
  const std::string prefix =
      WantedForm == Form::DataUri ? "data:" + kestravo::mime::MediaTypeOfFile(FilePath) + ";base64," : "";
  Made = OneLineBase64(FilePath, prefix, Limit, StopAsked, BytesRead);
  Finished();
}
