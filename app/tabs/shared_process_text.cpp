/*
 * Builds the English sentences that name the tabs sharing a hung or crashed page's web process.
 */
#include "app/tabs/shared_process_text.h"

#include "app/tabs/tab_notice_bar.h"

namespace zephra::app {
namespace {

constexpr const char* untitledTab = "Untitled";

}  // namespace

std::string quotedTabTitles(const std::vector<std::string>& titles) {
    std::string list;
    for (std::size_t i = 0; i < titles.size(); ++i) {
        // The separator goes before every title after the first: " and " before the last one, ", "
        // before the others. Three titles give “A”, “B” and “C”.
        if (i > 0) list += i + 1 == titles.size() ? " and " : ", ";
        list += "\u201C" + (titles[i].empty() ? std::string(untitledTab) : titles[i]) + "\u201D";
    }
    return list;
}

std::string hungPageNoticeFor(const std::vector<std::string>& others) {
    std::string text = hungPageNotice;
    if (!others.empty()) text += " Ending it also stops " + quotedTabTitles(others) + ", which share its process.";
    return text;
}

std::string stoppedAlongText(const std::vector<std::string>& others) {
    // With no other tabs there is no sentence, so the crash page can leave it out.
    if (others.empty()) return {};
    return quotedTabTitles(others) + " shared its process and stopped too.";
}

}  // namespace zephra::app
