// The program's diagnostic channel: printf-style trace lines from any thread, sent whole, one
// message per line, to a queue that a separate viewer creates. Without a viewer it does nothing.
#pragma once

#include <string_view>

int DebugTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Traces one whole line: `before`, `name`, then `after`, shown as arguments are (their control
// characters escaped, so a file name cannot steer the line). Text longer than one DebugTrace
// call takes in goes out in pieces that fit, so a long name is traced whole and the line still
// ends.
void DebugTraceNamed(std::string_view before, std::string_view name, std::string_view after = {});
