/*
 * Shows each tab's script dialogs over that tab's page area. Per tab it keeps the open questions,
 * the times of recent asks, and whether the page's dialogs were stopped. Host events drive it:
 * questions go to ask, a load start resets the count, and a view ending or a tab closing cancels
 * everything for that tab.
 */
#include "app/page/page_questions.h"

#include <glib.h>

namespace zephra::app {

PageQuestions::PageQuestions(WebViewHost& host) : host_(host) {
    TabViewListener listener;
    listener.scriptDialog = [this](const std::string& tabId, plugins::web_view::ScriptDialog& question) {
        return ask(tabId, question);
    };
    listener.loadStarted = [this](const std::string& tabId, plugins::web_view::WebViewController&, const std::string&) {
        pageChanged(tabId);
    };
    listener.viewEnded = [this](const std::string& tabId) { cancelAllOf(tabId); };
    listener.tabClosed = [this](const std::string& tabId) { cancelAllOf(tabId); };
    subscription_ = host_.events().subscribe(std::move(listener));
}

bool PageQuestions::ask(const std::string& tabId, plugins::web_view::ScriptDialog& question) {
    // operator[] creates the tab's entry on its first question.
    Page& page = pages_[tabId];
    if (page.stopped) {
        if (question.answer) question.answer(false, {});
        return true;
    }
    Gtk::Overlay* area = host_.pageAreaOf(tabId);
    if (!area) return false;
    const std::int64_t now = g_get_monotonic_time();
    while (!page.recent.empty() && now - page.recent.front() > repeatedQuestionsWindowMicroseconds) page.recent.pop_front();
    page.recent.push_back(now);
    std::function<void()> onStop;
    if (page.recent.size() >= repeatedQuestionsBeforeStop) {
        onStop = [this, tabId] { pages_[tabId].stopped = true; };
    }
    // Answered questions are pruned here rather than at the moment they are answered.
    std::erase_if(page.open, [](const auto& q) { return q->answered(); });
    page.open.push_back(askScriptDialog(*area, question, std::move(onStop)));
    return true;
}

void PageQuestions::cancelAllOf(const std::string& tabId) {
    auto it = pages_.find(tabId);
    if (it == pages_.end()) return;
    // The entry is erased before any question's cancel runs.
    const auto open = std::move(it->second.open);
    pages_.erase(it);
    for (const auto& question : open) question->cancel();
}

void PageQuestions::pageChanged(const std::string& tabId) {
    auto it = pages_.find(tabId);
    if (it == pages_.end()) return;
    it->second.stopped = false;
    it->second.recent.clear();
}

}  // namespace zephra::app
