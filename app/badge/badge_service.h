#pragma once
#include "app/badge/badge_backend.h"

namespace zephra::app {

// Shows a positive total, clears the badge otherwise.
class BadgeService {
public:
    explicit BadgeService(BadgeBackend& backend) : backend(backend) {}
    Task<void> setCount(std::int64_t count) { return count > 0 ? backend.set(count) : backend.clear(); }

    BadgeBackend& backend;
};

}  // namespace zephra::app
