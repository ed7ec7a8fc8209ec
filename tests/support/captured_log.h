#pragma once
// Collects the debug log's lines for the life of the object.
#include <string>
#include <vector>

#include "app/support/debug_log.h"

namespace zephra::testing {

struct CapturedLog {
    std::vector<std::string> lines;
    CapturedLog() {
        app::setDebugLogSink([this](std::string_view line) { lines.emplace_back(line); });
    }
    ~CapturedLog() { app::setDebugLogSink(nullptr); }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;
};

}  // namespace zephra::testing
