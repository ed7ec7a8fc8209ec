#include "plugins/web_view/console_rate_limit.h"

#include <algorithm>
#include <utility>

namespace zephra::plugins::web_view {

bool ConsoleRateLimit::admit(std::int64_t nowMicroseconds) {
    if (started_ && nowMicroseconds > last_) {
        allowance_ = std::min(burst, allowance_ + static_cast<double>(nowMicroseconds - last_) * perSecond / 1e6);
    }
    if (!started_ || nowMicroseconds > last_) last_ = nowMicroseconds;
    started_ = true;
    if (allowance_ < 1) {
        ++heldBack_;
        return false;
    }
    allowance_ -= 1;
    return true;
}

std::uint64_t ConsoleRateLimit::takeHeldBack() { return std::exchange(heldBack_, 0); }

}  // namespace zephra::plugins::web_view
