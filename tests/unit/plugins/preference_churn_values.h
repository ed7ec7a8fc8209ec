#pragma once
// The two values the preference churn helper writes in turn: some megabytes each, so that
// a write takes long enough to be cut.
#include <string>

inline std::string preferenceChurnValue(int which) {
    return (which == 0 ? "https://a.test/" : "https://b.test/") + std::string(3'000'000, which == 0 ? 'a' : 'b');
}
