#include "trace/debug_trace.h"

// Placeholder until the channel is written.
int DebugTrace(const char*, ...) { return 0; }
