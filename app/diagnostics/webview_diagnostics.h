#pragma once
// One tagged log line per web view event ("[wv] loadStop: https://…").
#include <functional>
#include <optional>
#include <string>

#include "plugins/web_view/web_view.h"

namespace zephra::app {

class WebViewDiagnostics {
public:
    using Sink = std::function<void(const std::string& line)>;

    // Without a sink, lines go to the debug log.
    explicit WebViewDiagnostics(std::string tag, Sink sink = nullptr);

    const std::string& tag() const { return tag_; }

    std::string formatConsole(const plugins::web_view::ConsoleMessage& message) const;
    std::string formatHttpError(const plugins::web_view::HttpError& error) const;
    std::string formatError(const plugins::web_view::LoadError& error) const;
    std::string formatLoadStart(const std::optional<std::string>& url) const;
    std::string formatLoadStop(const std::optional<std::string>& url) const;
    std::string formatTitleChanged(const std::optional<std::string>& title) const;

    // The controller comes first so these attach to the view's events directly; unused.
    void onConsoleMessage(plugins::web_view::WebViewController&, const plugins::web_view::ConsoleMessage& m) const;
    void onReceivedHttpError(plugins::web_view::WebViewController&, const plugins::web_view::HttpError& e) const;
    void onReceivedError(plugins::web_view::WebViewController&, const plugins::web_view::LoadError& e) const;
    void onLoadStart(plugins::web_view::WebViewController&, const std::optional<std::string>& url) const;
    void onLoadStop(plugins::web_view::WebViewController&, const std::optional<std::string>& url) const;
    void onTitleChanged(plugins::web_view::WebViewController&, const std::optional<std::string>& title) const;

private:
    std::string prefix() const { return "[" + tag_ + "] "; }

    std::string tag_;
    Sink sink_;
};

}  // namespace zephra::app
