#include "trace/thread_number.h"

#include <atomic>
#include <bit>
#include <cstdint>

namespace {

static_assert(kTraceSlots <= 64, "the free numbers are the bits of one word");

constexpr std::uint64_t kAllNumbers = ((std::uint64_t{1} << kTraceSlots) - 1) & ~std::uint64_t{1};

// Bit k is set while thread number k is taken. Taking a number acquires and giving it back
// releases, so a thread that inherits a number sees the record as its last holder left it.
std::atomic<std::uint64_t> gTakenNumbers{0};

int TakeLowestNumber() {
  std::uint64_t taken = gTakenNumbers.load(std::memory_order_relaxed);
  for (;;) {
    const std::uint64_t free = kAllNumbers & ~taken;
    if (free == 0) return 0;
    const int number = std::countr_zero(free);
    if (gTakenNumbers.compare_exchange_weak(taken, taken | (std::uint64_t{1} << number),
                                            std::memory_order_acquire, std::memory_order_relaxed)) {
      return number;
    }
  }
}

// 0 until the thread has a number; -1 once it is ending, so that a trace call from a later
// thread-exit handler does not take a number that nobody would give back.
thread_local int tNumber = 0;

struct NumberKeeper {
  bool Holding = false;
  ~NumberKeeper() {
    if (Holding && tNumber > 0) {
      gTakenNumbers.fetch_and(~(std::uint64_t{1} << tNumber), std::memory_order_release);
    }
    tNumber = -1;
  }
};

thread_local NumberKeeper tKeeper;

} // namespace

int TraceThreadNumber() {
  if (tNumber == 0) {
    const int number = TakeLowestNumber();
    if (number > 0) {
      tKeeper.Holding = true; // the first use registers its destructor for this thread's end
      tNumber = number;
    }
  }
  return tNumber > 0 ? tNumber : 0;
}
