#include "app/support/debug_log.h"

#include <cstdio>
#include <string>

namespace zephra::app {
namespace {
std::function<void(std::string_view)>& sink() {
    static std::function<void(std::string_view)> current;
    return current;
}
}  // namespace

void debugLog(std::string_view line) {
    if (sink()) return sink()(line);
    // One write per line so lines from the web processes do not split it.
    std::string text(line);
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

void setDebugLogSink(std::function<void(std::string_view)> s) { sink() = std::move(s); }

}  // namespace zephra::app
