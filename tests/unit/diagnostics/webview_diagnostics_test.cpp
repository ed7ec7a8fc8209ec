/*
 * Checks the one-line log text WebViewDiagnostics builds for console messages, HTTP errors, load
 * errors, load start and stop, and title changes. Each line starts with the instance's tag in
 * brackets. Absent values print as null, and text from the page is escaped so it stays on one
 * line.
 */
#include "app/diagnostics/webview_diagnostics.h"

#include <gtest/gtest.h>

namespace zephra::app {
namespace {

using namespace plugins::web_view;

TEST(WebViewDiagnostics, LineFormats) {
    WebViewDiagnostics wv("wv");
    WebViewDiagnostics popup("wv-popup");
    struct Case {
        std::string line, expected;
    } cases[] = {
        {wv.formatConsole({ConsoleLevel::warning, "x"}), "[wv] console.WARNING: x"},
        {wv.formatConsole({ConsoleLevel::tip, "t"}), "[wv] console.TIP: t"},
        {wv.formatConsole({ConsoleLevel::debug, ""}), "[wv] console.DEBUG: "},
        {wv.formatConsole({static_cast<ConsoleLevel>(7), "odd"}), "[wv] console.7: odd"},
        {wv.formatHttpError({"https://h.test/missing", true, 404}), "[wv] HTTP 404 (mainFrame=true) https://h.test/missing"},
        {wv.formatError({"https://h.test/a.js", false, "WebKitNetworkError", "Load request cancelled"}),
         "[wv] ERROR WebKitNetworkError (mainFrame=false) https://h.test/a.js :: Load request cancelled"},
        {wv.formatLoadStart("https://h.test/specs"), "[wv] loadStart: https://h.test/specs"},
        {wv.formatLoadStop(std::nullopt), "[wv] loadStop: null"},
        {popup.formatTitleChanged("Sign in"), "[wv-popup] title: Sign in"},
        {popup.formatTitleChanged(std::nullopt), "[wv-popup] title: null"},
        // What pages supply cannot start a line of its own, nor pass for another tag's.
        {wv.formatConsole({ConsoleLevel::log, "ok\n[deeplink] resolve(zephra://x) => evil"}),
         "[wv] console.LOG: ok\\n[deeplink] resolve(zephra://x) => evil"},
        {wv.formatConsole({ConsoleLevel::log, "a\r\tb\x1b[2K\x7f\u0085c\u2028d\u2029e \u00e9\u4e2d\u2027"}),
         "[wv] console.LOG: a\\r\\tb\\x1b[2K\\x7f\\u0085c\\u2028d\\u2029e \u00e9\u4e2d\u2027"},
        {wv.formatLoadStart("https://h.test/a\nb"), "[wv] loadStart: https://h.test/a\\nb"},
        {wv.formatError({"https://h.test/\n", true, "T", "why\n[wv] fake"}),
         "[wv] ERROR T (mainFrame=true) https://h.test/\\n :: why\\n[wv] fake"},
        {popup.formatTitleChanged("Sign\nin"), "[wv-popup] title: Sign\\nin"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.line, c.expected);
}

}  // namespace
}  // namespace zephra::app
