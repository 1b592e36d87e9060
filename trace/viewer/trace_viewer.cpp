#include "trace/viewer/trace_viewer.h"

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <unistd.h>
#include <string>
#include <vector>

#include "platform/posix/message_queue.h"
#include "platform/text/shown_text.h"
#include "platform/text/user_text.h"
#include "trace/trace_element.h"

namespace {

// As many lines as the system lets us keep waiting; an unprivileged user gets its limit.
constexpr long kPreferredMessages = 256;

using kestravo::FillIn;
using kestravo::UserText;

volatile std::sig_atomic_t gStopSignal = 0;

// A line on standard error after the program's name.
void Complain(const std::string& text) {
  std::fprintf(stderr, "kestravo-trace: %s\n", text.c_str());
}

void NoteStop(int signal) {
  gStopSignal = signal;
}

// The signals that end the viewer are blocked except while it waits for a line, so one that
// arrives while a line is printed is seen at the next wait rather than lost.
bool CatchStopSignals(sigset_t& waitMask) {
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    sigaddset(&stopSignals, signal);
    struct sigaction action {};
    action.sa_handler = &NoteStop;
    sigemptyset(&action.sa_mask);
    if (sigaction(signal, &action, nullptr) != 0) return false;
  }
  // A closed output is reported as a failed write and ends the viewer the ordinary way.
  std::signal(SIGPIPE, SIG_IGN);
  return pthread_sigmask(SIG_BLOCK, &stopSignals, &waitMask) == 0;
}

std::string Clock(std::int32_t seconds) {
  if (seconds == -1) return "--:--:--";
  const std::time_t time = seconds;
  std::tm local{};
  char text[16];
  if (localtime_r(&time, &local) == nullptr ||
      std::strftime(text, sizeof text, "%H:%M:%S", &local) == 0) {
    return "--:--:--";
  }
  return text;
}

std::string Describe(const char* message, std::size_t size) {
  TraceElement element;
  if (!DecodeTraceElement(message, size, element)) {
    return Clock(static_cast<std::int32_t>(std::time(nullptr))) + " [malformed element of " +
           std::to_string(size) + " bytes]\n";
  }
  return Clock(element.Time) + (element.Bell ? " [BEL] " : " ") +
         kestravo::ShownText({element.Text, element.Length}) + "\n";
}

enum class Opened { Yes, No, Foreign };

std::string ForeignQueue(const char* name) {
  return FillIn(UserText("kestravo-trace", "cannot use the existing queue %1: %2"),
                {name, UserText("kestravo-trace", "it belongs to another user")});
}

// Creates the queue, or takes over one that a viewer left behind when it was killed. A queue that
// another viewer is reading is left to it; one that belongs to another user is Foreign.
Opened OpenQueue(const char* name, MessageQueue& queue) {
  if (queue.Create(name, static_cast<long>(kTraceElementMax), kPreferredMessages)) {
    if (queue.BecomeReader()) return Opened::Yes;
    // Another viewer took the queue over between its making and now: it is that viewer's.
    Complain(
        FillIn(UserText("kestravo-trace", "another kestravo-trace is already reading %1"), {name}));
    return Opened::No;
  }
  if (queue.Error() == EEXIST) {
    const MessageQueue::OpenResult result = queue.OpenForReading(name);
    if (result == MessageQueue::OpenResult::Opened && !queue.BecomeReader()) {
      Complain(FillIn(UserText("kestravo-trace", "another kestravo-trace is already reading %1"),
                      {name}));
      return Opened::No;
    }
    if (result == MessageQueue::OpenResult::Opened &&
        queue.MessageSize() >= static_cast<long>(kTraceElementMax)) {
      Complain(FillIn(UserText("kestravo-trace", "reading the existing queue %1"), {name}));
      return Opened::Yes;
    }
    if (result == MessageQueue::OpenResult::NotOurs) return Opened::Foreign;
    const std::string reason =
        result == MessageQueue::OpenResult::Exposed
            ? UserText("kestravo-trace", "other users may read or write it")
        : result == MessageQueue::OpenResult::Opened
            ? UserText("kestravo-trace", "its messages are too small for trace lines")
            : std::string(std::strerror(queue.Error()));
    Complain(
        FillIn(UserText("kestravo-trace", "cannot use the existing queue %1: %2"), {name, reason}));
    return Opened::No;
  }
  Complain(FillIn(UserText("kestravo-trace", "cannot create %1: %2"),
                  {name, std::strerror(queue.Error())}));
  return Opened::No;
}

// Opens the named queue, else, when another user holds that name, the user's own one beside it,
// and stores the name of the queue it opened.
bool OpenQueueOrOwn(const char* name, MessageQueue& queue, std::string& opened) {
  opened = name;
  Opened result = OpenQueue(name, queue);
  if (result == Opened::Foreign) {
    opened = OwnTraceQueueName(name, geteuid());
    Complain(FillIn(UserText("kestravo-trace", "%1 belongs to another user: reading %2 instead"),
                    {name, opened}));
    result = OpenQueue(opened.c_str(), queue);
    if (result == Opened::Foreign) Complain(ForeignQueue(opened.c_str()));
  }
  return result == Opened::Yes;
}

} // namespace

int RunTraceViewer(int argc, char** argv) {
  std::setlocale(LC_CTYPE, "");
  kestravo::OpenToolCatalog();
  if (argc > 1) {
    const bool help = std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0;
    std::fputs(
        FillIn(UserText("kestravo-trace",
                        "usage: kestravo-trace\n"
                        "Shows the trace lines of Kestravo's programs as they arrive, one per "
                        "line as\n"
                        "HH:MM:SS text ([BEL] marks a line that rang the bell). Ends on Ctrl-C.\n"
                        "The queue is %1, or the one KESTRAVO_TRACE_QUEUE names; when another "
                        "user\nholds that name, the user's own queue beside it (%1-UID) is read "
                        "instead.\n"),
               {kDefaultTraceQueue})
            .c_str(),
        help ? stdout : stderr);
    return help ? 0 : 2;
  }

  sigset_t waitMask;
  if (!CatchStopSignals(waitMask)) {
    Complain(
        FillIn(UserText("kestravo-trace", "cannot catch signals: %1"), {std::strerror(errno)}));
    return 1;
  }
  std::string opened;
  MessageQueue queue;
  if (!OpenQueueOrOwn(TraceQueueName(), queue, opened)) return 1;
  const char* name = opened.c_str();
  Complain(FillIn(UserText("kestravo-trace", "reading %1 (Ctrl-C ends)"), {name}));

  std::vector<char> message(static_cast<std::size_t>(queue.MessageSize()));
  int status = 0;
  while (gStopSignal == 0) {
    std::size_t size = 0;
    const MessageQueue::ReceiveResult result =
        queue.Receive(message.data(), message.size(), size, &waitMask);
    if (result == MessageQueue::ReceiveResult::Interrupted) continue;
    if (result == MessageQueue::ReceiveResult::Failed) {
      Complain(FillIn(UserText("kestravo-trace", "cannot read %1: %2"),
                      {name, std::strerror(queue.Error())}));
      status = 1;
      break;
    }
    const std::string line = Describe(message.data(), size);
    if (std::fwrite(line.data(), 1, line.size(), stdout) != line.size() ||
        std::fflush(stdout) != 0) {
      status = 1; // nobody reads us any more
      break;
    }
  }
  // Removed while this viewer is still its reader, so that no viewer started meanwhile takes over
  // a queue that is about to go.
  MessageQueue::Unlink(name);
  queue.Close();
  return status;
}
