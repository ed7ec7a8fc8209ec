#include "plugins/web_view/console_forwarder.h"

#include <jsc/jsc.h>

#include "plugins/web_view/engine_text.h"

namespace zephra::plugins::web_view {

const std::string& consoleForwarderScript() {
    // `busy` stops a logging toJSON or toString from recursing through the wrapper.
    static const std::string script = R"JS((function () {
  'use strict';
  var handlers = window.webkit && window.webkit.messageHandlers;
  var channel = handlers && handlers.zephraConsole;
  if (!channel || !window.console) return;
  var post = channel.postMessage.bind(channel);
  var stringify = JSON.stringify;
  var busy = false;
  // A window that a page opened shares its opener's handlers in WebKit; the flag lets the
  // application tell its messages apart. Readable across origins, and fixed before the
  // page's scripts run.
  var opened = false;
  try { opened = window.top.opener !== null; } catch (ignored) { opened = true; }
  function describe(value) {
    if (typeof value === 'string') return value;
    if (value instanceof Error) return String(value);
    if (value !== null && typeof value === 'object') {
      try {
        var text = stringify(value);
        if (typeof text === 'string') return text;
      } catch (ignored) {}
    }
    return String(value);
  }
  function send(level, values) {
    if (busy) return;
    busy = true;
    try {
      var parts = [];
      for (var i = 0; i < values.length; i++) {
        try { parts.push(describe(values[i])); } catch (ignored) { parts.push('?'); }
      }
      post({ level: level, message: parts.join(' '), opened: opened });
    } catch (ignored) {
    } finally {
      busy = false;
    }
  }
  ['log', 'info', 'warn', 'error', 'debug'].forEach(function (level) {
    var original = console[level];
    if (typeof original !== 'function') return;
    console[level] = function () {
      send(level, arguments);
      return original.apply(this, arguments);
    };
  });
  window.addEventListener('error', function (event) {
    send('uncaught', ['Uncaught ' + (event.message || describe(event.error))]);
  });
  window.addEventListener('unhandledrejection', function (event) {
    send('uncaught', ['Unhandled Promise Rejection: ' + describe(event.reason)]);
  });
})();
)JS";
    return script;
}

ConsoleLevel consoleLevelFromName(std::string_view name) {
    if (name == "warn") return ConsoleLevel::warning;
    if (name == "error" || name == "uncaught") return ConsoleLevel::error;
    if (name == "debug") return ConsoleLevel::debug;
    return ConsoleLevel::log;
}

namespace {

// Level names are short; anything longer is no level and reads as a plain log.
constexpr std::size_t longestLevelName = 16;

std::optional<std::string> stringProperty(JSCValue* object, const char* name, std::size_t limit, bool* cut) {
    JSCValue* property = jsc_value_object_get_property(object, name);
    auto text = engineStringPrefix(property, limit, cut);
    if (property) g_object_unref(property);
    return text;
}

}  // namespace

std::optional<ConsoleMessage> consoleMessageFromScriptValue(JSCValue* value) {
    if (!value || !jsc_value_is_object(value)) return std::nullopt;
    bool longLevel = false, longText = false;
    auto level = stringProperty(value, "level", longestLevelName, &longLevel);
    auto text = stringProperty(value, "message", maxConsoleMessageUnits, &longText);
    if (!level || !text) return std::nullopt;
    if (longText) *text += consoleMessageCutMark;
    return ConsoleMessage{longLevel ? ConsoleLevel::log : consoleLevelFromName(*level), std::move(*text)};
}

bool consoleMessageFromOpenedWindow(JSCValue* value) {
    if (!value || !jsc_value_is_object(value)) return false;
    JSCValue* opened = jsc_value_object_get_property(value, "opened");
    const bool fromOpened = opened && jsc_value_is_boolean(opened) && jsc_value_to_boolean(opened);
    if (opened) g_object_unref(opened);
    return fromOpened;
}

}  // namespace zephra::plugins::web_view
