#pragma once
// The questions pages ask (alert, confirm, prompt, leave page), kept with the tab that
// asked: a closed tab's open questions are cancelled.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/dialogs/script_dialog_card.h"
#include "app/tabs/tabs_controller.h"
#include "app/widgets/modal_host.h"

namespace zephra::app {

class PageQuestions {
public:
    PageQuestions(TabsController& tabs, ModalHost& dialogs) : tabs_(tabs), dialogs_(dialogs) {}

    // Shows the asking tab and the question; false when there is nowhere to show it.
    bool ask(const std::string& tabId, plugins::web_view::ScriptDialog& question);
    void cancelAllOf(const std::string& tabId);

private:
    TabsController& tabs_;
    ModalHost& dialogs_;
    std::map<std::string, std::vector<std::shared_ptr<AskedQuestion>>> open_;  // by tab
};

}  // namespace zephra::app
