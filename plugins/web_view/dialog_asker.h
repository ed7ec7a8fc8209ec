#pragma once
// Which document asked a script dialog. The engine does not say, so a script at document
// start in every frame marks each alert, confirm and prompt with the view's secret and the
// frame's origin; the native side takes the mark off again. Without a valid mark (the page
// reached an unwrapped function) nobody is named.
#include <optional>
#include <string>
#include <string_view>

namespace zephra::plugins::web_view {

std::string dialogAskerScript(const std::string& secret);

struct MarkedDialogMessage {
    // The asking frame's origin; empty for the top document; absent without a valid mark.
    std::optional<std::string> frameOrigin;
    std::string message;  // as the page wrote it
};

MarkedDialogMessage unmarkDialogMessage(std::string_view message, std::string_view secret);

}  // namespace zephra::plugins::web_view
