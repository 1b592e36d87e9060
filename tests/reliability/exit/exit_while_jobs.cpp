// The desktop program ended while its jobs run: starts a conversion job for each pair of files it
// is given, waits until every job is under way, chooses Exit as a user would, and ends as the
// program's entry does. Before the exit it prints the number of jobs still running, so that its
// caller knows the exit really came in the middle of them. With `signal` first it chooses
// nothing and waits for its caller to end it by a signal.
//
//   exit_while_jobs [signal] encode|decode INPUT OUTPUT [encode|decode INPUT OUTPUT ...]
#include "codec/b64file.h"
#include "jobs/job_slots.h"
#include "platform/widgets/event_table.h"
#include "platform/widgets/post_message.h"
#include "resources/ids.h"
#include "shell/b64app.h"
#include "shell/b64frame.h"

#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct Request {
  bool encode;
  const char* input;
  const char* output;
};

} // namespace

int main(int argc, char* argv[]) {
  const bool bySignal = argc > 1 && std::strcmp(argv[1], "signal") == 0;
  const int first = bySignal ? 2 : 1;
  std::vector<Request> requests;
  for (int i = first; i + 2 < argc; i += 3)
    requests.push_back({std::strcmp(argv[i], "encode") == 0, argv[i + 1], argv[i + 2]});
  if (requests.empty() || (argc - first) % 3 != 0) {
    std::fputs("usage: exit_while_jobs [signal] encode|decode INPUT OUTPUT ...\n", stderr);
    return 2;
  }

  int status = -1;
  {
    B64APP application("Kestravo Decoder");
    std::vector<std::uint32_t> jobs;
    QTimer watch;
    QTimer::singleShot(0, [&] {
      auto& frame = *static_cast<B64Frame*>(application.GetMainWindow());
      for (const Request& request : requests)
        jobs.push_back(request.encode ? frame.Jobs().StartEncode(request.input, request.output)
                                      : frame.Jobs().StartDecode(request.input, request.output));
      QObject::connect(&watch, &QTimer::timeout, [&] {
        int running = 0;
        for (const std::uint32_t job : jobs) {
          // A job that has ended is no longer held by the frame.
          const B64File* codec = frame.Jobs().Find(job).CodecFile;
          if (codec == nullptr) continue;
          if (codec->Position() == 0) return; // not under way yet
          ++running;
        }
        watch.stop();
        std::printf("jobs running: %d\n", running);
        std::fflush(stdout);
        if (!bySignal) WinPostMsg(frame.GetHandle(), WM_COMMAND, kCmExit, 0);
      });
      watch.start(5);
    });
    status = application.Run();
  }
  // As the program's entry does: with jobs left running, the process ends before its static
  // objects are destroyed.
  EndIfJobsLeftRunning(status);
  return status;
}
