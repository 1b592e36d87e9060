// Small numbers for the threads that trace, so that each thread's pending line has a slot of its
// own in a fixed table. A thread gets the lowest free number at its first call and gives it back
// when it ends; a thread that later gets the same number continues that slot's record.
#pragma once

inline constexpr int kTraceSlots = 55; // slot 0 is never used, so 54 threads trace at once

// The calling thread's number, 1 to kTraceSlots - 1; 0 when every number is taken (asked again
// at the next call) or when the thread is ending.
int TraceThreadNumber();
