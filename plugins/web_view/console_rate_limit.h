#pragma once
// How many console messages of one view reach the log: a burst, then a steady trickle, so
// that a page (or any frame in it) logging in a loop cannot flood the log or keep the UI
// thread copying. What it holds back is counted and reported with the next message let in.
#include <cstdint>

namespace zephra::plugins::web_view {

class ConsoleRateLimit {
public:
    static constexpr double burst = 100;
    static constexpr double perSecond = 10;

    // Whether a message arriving at `nowMicroseconds` (monotonic) may be logged.
    bool admit(std::int64_t nowMicroseconds);
    // The messages held back since the last call; counting starts again.
    std::uint64_t takeHeldBack();

private:
    double allowance_ = burst;
    std::int64_t last_ = 0;
    bool started_ = false;
    std::uint64_t heldBack_ = 0;
};

}  // namespace zephra::plugins::web_view
