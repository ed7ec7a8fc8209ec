#pragma once
// WebKitGTK reports no console output to applications. A user script, injected at
// document start into every frame in the page's world, wraps console.log, info, warn,
// error and debug (still calling the originals) and reports uncaught errors and unhandled
// rejections, posting {level, message} to the "zephraConsole" script message handler.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "plugins/web_view/web_view.h"

typedef struct _JSCValue JSCValue;

namespace zephra::plugins::web_view {

inline constexpr const char* consoleMessageHandlerName = "zephraConsole";

// A message is cut inside the engine to this many UTF-16 units, and the cut marked, before
// anything is copied out: a page decides how long its messages are.
inline constexpr std::size_t maxConsoleMessageUnits = 4096;
inline constexpr const char* consoleMessageCutMark = "\u2026";

const std::string& consoleForwarderScript();

// log and info → log, warn → warning, error and uncaught → error, debug → debug; any
// other name → log.
ConsoleLevel consoleLevelFromName(std::string_view name);

// Nothing when the posted value is not a {level, message} object; the message cut to
// maxConsoleMessageUnits.
std::optional<ConsoleMessage> consoleMessageFromScriptValue(JSCValue* value);
// Whether the message comes from a window that a page opened (its top window has an opener).
bool consoleMessageFromOpenedWindow(JSCValue* value);

}  // namespace zephra::plugins::web_view
