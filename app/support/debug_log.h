#pragma once
// The debug log: one line per entry on stderr, each behind its tag ("[settings] ", …).
#include <functional>
#include <string_view>

namespace zephra::app {

void debugLog(std::string_view line);

// Replaces where lines go (tests capture them); an empty sink restores stderr.
void setDebugLogSink(std::function<void(std::string_view)> sink);

}  // namespace zephra::app
