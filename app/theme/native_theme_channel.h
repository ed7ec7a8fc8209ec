#pragma once
// Tells the native host the page's theme, so the window frame follows it.
#include <string>

#include "app/support/task.h"
#include "channel/method_channel.h"

namespace zephra::app {

class NativeThemeChannel {
public:
    virtual ~NativeThemeChannel() = default;
    // `background` exactly as the page sent it (maybe empty); `mode` "light" or "dark".
    virtual Task<void> setTheme(std::string background, std::string mode) = 0;
};

class PlatformNativeThemeChannel : public NativeThemeChannel {
public:
    explicit PlatformNativeThemeChannel(channel::BinaryMessenger& messenger);
    // No handler, "not implemented" and error answers are absorbed; an unreadable reply
    // is passed on.
    Task<void> setTheme(std::string background, std::string mode) override;

private:
    channel::MethodChannel channel_;
};

}  // namespace zephra::app
