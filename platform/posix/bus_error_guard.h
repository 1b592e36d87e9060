// Writing a file through a mapping turns what would be a failed write() into a bus error (SIGBUS)
// on the access: a page the file system can no longer give (the file cut short under the mapping,
// a disk that fails). The guard runs a piece of work that touches a mapped range and turns a bus
// error inside that range into a return value, so the program goes on and reports the failure.
// A bus error anywhere else, or on a thread that runs no guarded work, goes to the handler that was
// there before, which ends the program as it would have.
#pragma once

#include <cstddef>

namespace kestravo {

// Runs work(context) on the calling thread. Returns false when an access inside [begin, begin +
// size) raised a bus error: the work was cut short there and its stack left without unwinding, so
// it must hold no object that needs destroying and no lock. True when it ran to its end. Guards
// do not nest on a thread; other threads may run guards of their own at the same time.
bool RunCatchingBusErrors(void* begin, std::size_t size, void (*work)(void* context),
                          void* context);

// The same for a callable, which must follow the rules above.
template <typename Work> bool RunCatchingBusErrors(void* begin, std::size_t size, Work& work) {
  return RunCatchingBusErrors(
      begin, size, [](void* context) { (*static_cast<Work*>(context))(); }, &work);
}

} // namespace kestravo
