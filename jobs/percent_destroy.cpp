// The job-finished message.
#include "shell/b64frame.h"

// FIXME: release the finished job's progress dialog and codec object.
std::uint32_t B64Frame::PercentDestroy(std::uint32_t, std::uint32_t) {
  return 0;
}
