#pragma once
// What a launcher asks of the compositor before it starts or activates a program: an
// xdg_activation_v1 token, over a Wayland connection of its own.
#include <optional>
#include <string>

namespace zephra::testing {

// Nothing when the compositor offers no activation or does not answer.
std::optional<std::string> requestWaylandActivationToken();

}  // namespace zephra::testing
