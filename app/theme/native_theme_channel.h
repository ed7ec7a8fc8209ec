#pragma once
// The client of the host's theme channel: tells the host the page's theme, so the window
// frame follows it.
#include <string>

#include "app/support/task.h"
#include "channel/method_channel.h"

namespace zephra::app {

class NativeThemeChannel {
public:
    explicit NativeThemeChannel(channel::BinaryMessenger& messenger);
    // `background` exactly as the page sent it (maybe empty); `mode` "light" or "dark".
    // No handler, "not implemented" and error answers are absorbed; an unreadable reply
    // is passed on.
    Task<void> setTheme(std::string background, std::string mode);

private:
    channel::MethodChannel channel_;
};

}  // namespace zephra::app
