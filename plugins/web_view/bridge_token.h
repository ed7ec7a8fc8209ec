#pragma once
// The per-view secret that the bridge shim puts into every call. Page scripts cannot
// read it, so a message carrying it came through the shim of the view's top frame.
#include <string>
#include <string_view>

namespace zephra::plugins::web_view {

// 128 random bits from the kernel, as 32 lower-case hex digits.
std::string newBridgeToken();

// Takes the same time whatever the position of the first difference.
bool bridgeTokensEqual(std::string_view a, std::string_view b);

}  // namespace zephra::plugins::web_view
