#pragma once
// The questions pages ask (alert, confirm, prompt, leave page), each over its own tab's
// page: a background tab's question waits there without taking the window, and a closed
// tab's (or unloaded view's) open questions are cancelled. A page that keeps asking is
// offered a stop.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtkmm/overlay.h>

#include "app/dialogs/script_dialog_card.h"
#include "app/tabs/webview_host.h"

namespace zephra::app {

// The third question within this time offers the stop.
inline constexpr std::int64_t repeatedQuestionsWindowMicroseconds = 5'000'000;
inline constexpr std::size_t repeatedQuestionsBeforeStop = 3;

class PageQuestions {
public:
    // Answers the questions of `host`'s tabs, each over its tab's page area.
    explicit PageQuestions(WebViewHost& host);
    PageQuestions(const PageQuestions&) = delete;
    PageQuestions& operator=(const PageQuestions&) = delete;

    // False when there is nowhere to show it. A page whose dialogs were stopped gets the
    // cancelled answer at once.
    bool ask(const std::string& tabId, plugins::web_view::ScriptDialog& question);
    void cancelAllOf(const std::string& tabId);
    // The tab loads another document: its count and any stop start afresh.
    void pageChanged(const std::string& tabId);

private:
    struct Page {
        std::vector<std::shared_ptr<AskedQuestion>> open;
        std::deque<std::int64_t> recent;  // when it asked, monotonic microseconds
        bool stopped = false;
    };

    WebViewHost& host_;
    std::map<std::string, Page> pages_;  // by tab
    TabViewEvents::Subscription subscription_;
};

}  // namespace zephra::app
