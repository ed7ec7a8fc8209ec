#pragma once
#include <cstdint>

#include "app/support/task.h"

namespace zephra::app {

// Where the badge count ends up.
class BadgeBackend {
public:
    virtual ~BadgeBackend() = default;
    virtual Task<void> set(std::int64_t count) = 0;  // a positive count
    virtual Task<void> clear() = 0;
};

}  // namespace zephra::app
