/*
 * Turns web view events into single log lines: each handler formats its event with a prefix and
 * passes the line to a sink, which defaults to debugLog. Every text field a page can influence
 * goes through safe() before it is joined, and absent URLs or titles print as null.
 */
#include "app/diagnostics/webview_diagnostics.h"

#include "app/support/debug_log.h"
#include "app/support/text.h"

namespace zephra::app {

using namespace plugins::web_view;

namespace {

// Pages choose their console text, titles and addresses; a line break must not start a
// line of its own in the log.
std::string safe(std::string_view text) { return escapeControlCharacters(text); }

// An absent value prints as the bare word null, so an empty string and a missing one can be told
// apart.
std::string orNull(const std::optional<std::string>& text) { return text ? safe(*text) : "null"; }

std::string levelName(ConsoleLevel level) {
    switch (level) {
        case ConsoleLevel::tip: return "TIP";
        case ConsoleLevel::log: return "LOG";
        case ConsoleLevel::warning: return "WARNING";
        case ConsoleLevel::error: return "ERROR";
        case ConsoleLevel::debug: return "DEBUG";
    }
    // Reached only for a value outside the named enumerators, which is then logged as its number.
    return std::to_string(static_cast<int>(level));
}

const char* boolText(bool value) { return value ? "true" : "false"; }

}  // namespace

// An empty sink is replaced here, so the handlers can call sink_ without checking it.
WebViewDiagnostics::WebViewDiagnostics(std::string tag, Sink sink) : tag_(std::move(tag)), sink_(std::move(sink)) {
    if (!sink_) sink_ = [](const std::string& line) { debugLog(line); };
}

std::string WebViewDiagnostics::formatConsole(const ConsoleMessage& m) const {
    return prefix() + "console." + levelName(m.level) + ": " + safe(m.message);
}

// For example, a line reads HTTP 404 (mainFrame=true) followed by the escaped URL, after the
// prefix.
std::string WebViewDiagnostics::formatHttpError(const HttpError& e) const {
    return prefix() + "HTTP " + std::to_string(e.status) + " (mainFrame=" + boolText(e.mainFrame) + ") " + safe(e.url);
}

std::string WebViewDiagnostics::formatError(const LoadError& e) const {
    return prefix() + "ERROR " + safe(e.type) + " (mainFrame=" + boolText(e.mainFrame) + ") " + safe(e.url) + " :: " + safe(e.description);
}

std::string WebViewDiagnostics::formatLoadStart(const std::optional<std::string>& url) const {
    return prefix() + "loadStart: " + orNull(url);
}

std::string WebViewDiagnostics::formatLoadStop(const std::optional<std::string>& url) const {
    return prefix() + "loadStop: " + orNull(url);
}

std::string WebViewDiagnostics::formatTitleChanged(const std::optional<std::string>& title) const {
    return prefix() + "title: " + orNull(title);
}

// The controller argument is unused; each handler only formats its event and forwards it to the
// sink.
void WebViewDiagnostics::onConsoleMessage(WebViewController&, const ConsoleMessage& m) const { sink_(formatConsole(m)); }
void WebViewDiagnostics::onReceivedHttpError(WebViewController&, const HttpError& e) const { sink_(formatHttpError(e)); }
void WebViewDiagnostics::onReceivedError(WebViewController&, const LoadError& e) const { sink_(formatError(e)); }
void WebViewDiagnostics::onLoadStart(WebViewController&, const std::optional<std::string>& url) const { sink_(formatLoadStart(url)); }
void WebViewDiagnostics::onLoadStop(WebViewController&, const std::optional<std::string>& url) const { sink_(formatLoadStop(url)); }
void WebViewDiagnostics::onTitleChanged(WebViewController&, const std::optional<std::string>& t) const { sink_(formatTitleChanged(t)); }

}  // namespace zephra::app
