#include "trace/viewer/trace_viewer.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/posix/message_queue.h"
#include "trace/trace_element.h"

namespace {

// As many lines as the system lets us keep waiting; an unprivileged user gets its limit.
constexpr long kPreferredMessages = 256;

volatile std::sig_atomic_t gStopSignal = 0;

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

// Control characters would act on the terminal (a traced path may hold an escape sequence), so
// they are shown as \xNN instead.
std::string Printable(const char* text, std::size_t length) {
  std::string shown;
  shown.reserve(length);
  for (std::size_t i = 0; i < length; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7f) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02x", c);
      shown += escape;
    } else {
      shown += static_cast<char>(c);
    }
  }
  return shown;
}

std::string Describe(const char* message, std::size_t size) {
  TraceElement element;
  if (!DecodeTraceElement(message, size, element)) {
    return Clock(static_cast<std::int32_t>(std::time(nullptr))) + " [malformed element of " +
           std::to_string(size) + " bytes]\n";
  }
  return Clock(element.Time) + (element.Bell ? " [BEL] " : " ") +
         Printable(element.Text, element.Length) + "\n";
}

bool OpenQueue(const char* name, MessageQueue& queue) {
  if (queue.Create(name, static_cast<long>(kTraceElementMax), kPreferredMessages)) return true;
  if (queue.Error() == EEXIST) {
    // A viewer that was killed leaves its queue behind; one of our own user is taken over.
    const MessageQueue::OpenResult result = queue.OpenForReading(name);
    if (result == MessageQueue::OpenResult::Opened &&
        queue.MessageSize() >= static_cast<long>(kTraceElementMax)) {
      std::fprintf(stderr, "kestravo-trace: reading the existing queue %s\n", name);
      return true;
    }
    const char* reason = result == MessageQueue::OpenResult::NotOurs ? "it belongs to another user"
                         : result == MessageQueue::OpenResult::Opened
                             ? "its messages are too small for trace lines"
                             : std::strerror(queue.Error());
    std::fprintf(stderr, "kestravo-trace: cannot use the existing queue %s: %s\n", name, reason);
    return false;
  }
  std::fprintf(stderr, "kestravo-trace: cannot create %s: %s\n", name,
               std::strerror(queue.Error()));
  return false;
}

} // namespace

int RunTraceViewer(int argc, char** argv) {
  if (argc > 1) {
    const bool help = std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0;
    std::fprintf(help ? stdout : stderr,
                 "usage: kestravo-trace\n"
                 "Shows the trace lines of Kestravo's programs as they arrive, one per line as\n"
                 "HH:MM:SS text ([BEL] marks a line that rang the bell). Ends on Ctrl-C.\n"
                 "The queue is %s, or the one KESTRAVO_TRACE_QUEUE names.\n",
                 kDefaultTraceQueue);
    return help ? 0 : 2;
  }

  sigset_t waitMask;
  if (!CatchStopSignals(waitMask)) {
    std::fprintf(stderr, "kestravo-trace: cannot catch signals: %s\n", std::strerror(errno));
    return 1;
  }
  const char* name = TraceQueueName();
  MessageQueue queue;
  if (!OpenQueue(name, queue)) return 1;
  std::fprintf(stderr, "kestravo-trace: reading %s (Ctrl-C ends)\n", name);

  std::vector<char> message(static_cast<std::size_t>(queue.MessageSize()));
  int status = 0;
  while (gStopSignal == 0) {
    std::size_t size = 0;
    const MessageQueue::ReceiveResult result =
        queue.Receive(message.data(), message.size(), size, &waitMask);
    if (result == MessageQueue::ReceiveResult::Interrupted) continue;
    if (result == MessageQueue::ReceiveResult::Failed) {
      std::fprintf(stderr, "kestravo-trace: cannot read %s: %s\n", name,
                   std::strerror(queue.Error()));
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
  queue.Close();
  MessageQueue::Unlink(name);
  return status;
}
