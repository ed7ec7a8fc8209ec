#include "app/theme/native_theme_channel.h"

#include "app/support/host_call.h"
#include "channel/engine_context.h"

namespace zephra::app {

NativeThemeChannel::NativeThemeChannel(channel::BinaryMessenger& messenger) : channel_(messenger, themeChannelName) {}

Task<void> NativeThemeChannel::setTheme(std::string background, std::string mode) {
    // Built before the co_await: GCC 12 cannot keep a braced list across a suspension.
    channel::ValueMap argument;
    argument.emplace_back("mode", mode);
    argument.emplace_back("background", background);
    valueUnlessAbsorbed(co_await invokeHost(channel_, "setTheme", std::move(argument)));
}

}  // namespace zephra::app
