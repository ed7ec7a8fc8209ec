#include "app/main/page_questions.h"

namespace zephra::app {

bool PageQuestions::ask(const std::string& tabId, plugins::web_view::ScriptDialog& question) {
    // The question belongs to its page: show that tab while it waits for the answer, as
    // browsers do.
    tabs_.activate(tabId);
    auto asked = askScriptDialog(dialogs_, question);
    if (!asked) return false;
    auto& open = open_[tabId];
    std::erase_if(open, [](const auto& q) { return q->answered(); });
    open.push_back(std::move(asked));
    return true;
}

void PageQuestions::cancelAllOf(const std::string& tabId) {
    auto it = open_.find(tabId);
    if (it == open_.end()) return;
    const auto open = std::move(it->second);
    open_.erase(it);
    for (const auto& question : open) question->cancel();
}

}  // namespace zephra::app
