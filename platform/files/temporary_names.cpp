#include "platform/files/temporary_names.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace {

// A slot is free, being filled or emptied, or in use; its directory and name are written before
// it is marked in use, so a signal handler that sees it in use finds them whole. A handler that
// meets a slot just being reused may at worst try a name that does not exist.
enum SlotState : int { kFree, kChanging, kInUse };
struct NamedTemporary {
  std::atomic<int> State{kFree};
  int DirectoryFd = -1;
  int RemoveFlags = 0; // AT_REMOVEDIR for a folder
  char Name[NAME_MAX + 1] = {};
};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler reads the slots");
constexpr int kTemporarySlots = 64;
NamedTemporary gTemporaries[kTemporarySlots];

std::atomic<void (*)()> gPrepare{nullptr};
sigset_t gBrief;
bool gBriefSet = false;

int Remember(int directoryFd, const std::string& name, int removeFlags) {
  if (name.size() > NAME_MAX) return -1;
  for (int index = 0; index < kTemporarySlots; ++index) {
    NamedTemporary& slot = gTemporaries[index];
    int expected = kFree;
    if (!slot.State.compare_exchange_strong(expected, kChanging, std::memory_order_acquire))
      continue;
    slot.DirectoryFd = directoryFd;
    slot.RemoveFlags = removeFlags;
    name.copy(slot.Name, name.size());
    slot.Name[name.size()] = '\0';
    slot.State.store(kInUse, std::memory_order_release);
    return index;
  }
  return -1;
}

} // namespace

void GuardTemporaryNames(void (*prepare)(), const sigset_t& brief) {
  gBrief = brief;
  gBriefSet = true;
  gPrepare.store(prepare);
}

void PrepareForTemporaryNames() {
  if (void (*const prepare)() = gPrepare.exchange(nullptr); prepare != nullptr) prepare();
}

BriefTemporaryName::BriefTemporaryName(bool needed) {
  Blocked = needed && gBriefSet && pthread_sigmask(SIG_BLOCK, &gBrief, &Old) == 0;
}

BriefTemporaryName::~BriefTemporaryName() {
  if (Blocked) pthread_sigmask(SIG_SETMASK, &Old, nullptr);
}

int RememberTemporaryName(int directoryFd, const std::string& name) {
  return Remember(directoryFd, name, 0);
}

int RememberTemporaryFolder(int directoryFd, const std::string& name) {
  return Remember(directoryFd, name, AT_REMOVEDIR);
}

void ForgetTemporaryName(int slot) noexcept {
  if (slot >= 0 && slot < kTemporarySlots)
    gTemporaries[slot].State.store(kFree, std::memory_order_release);
}

void RemoveTemporaryFiles() noexcept {
  const int savedErrno = errno;
  // Files first, so that the folders that held them are empty when their turn comes.
  for (const int flags : {0, AT_REMOVEDIR})
    for (NamedTemporary& slot : gTemporaries)
      if (slot.State.load(std::memory_order_acquire) == kInUse && slot.RemoveFlags == flags)
        ::unlinkat(slot.DirectoryFd, slot.Name, flags);
  errno = savedErrno;
}
