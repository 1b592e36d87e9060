// The program's diagnostic channel: printf-style trace lines from any thread, sent whole, one
// message per line, to a queue that a separate viewer creates. Without a viewer it does nothing.
#pragma once

int DebugTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
