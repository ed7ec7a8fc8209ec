#pragma once
// The find bar over the active page: a search field, "N of M", previous and next, close.
// Each tab keeps its own search: the bar shows the active tab's and searches in its view.
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>

#include <functional>
#include <map>
#include <set>
#include <string>

#include "app/support/task.h"
#include "app/tabs/tabs_controller.h"
#include "app/widgets/material_icon.h"
#include "plugins/web_view/page_commands.h"

namespace zephra::app {

// The text next to the field: "2 of 3", "No matches", or nothing before a search.
std::string findCountText(const std::string& text, unsigned current, unsigned total);

class FindBar : public Gtk::Box {
public:
    static constexpr const char* previousTooltip = "Previous match";
    static constexpr const char* nextTooltip = "Next match";
    static constexpr const char* closeTooltip = "Close find bar";
    static constexpr const char* fieldLabel = "Find in page";

    // `commandsOf` finds a tab's view commands (null before its view exists); `onClosed`
    // hands the keys back to the page.
    FindBar(TabsController& tabs, std::function<plugins::web_view::PageCommands*(const std::string& tabId)> commandsOf,
            std::function<void()> onClosed);
    ~FindBar() override;

    // Ctrl+F: shows the bar for the active tab with its text selected.
    void open();
    void close();
    void next();
    void previous();
    void tabRemoved(const std::string& tabId);
    // The tab's view went away (unloaded): its matches are gone, and a view made anew for
    // the tab gets the bar's listener again.
    void viewEnded(const std::string& tabId);

    // The active tab's "N of M" as shown.
    std::string countText() const { return count_.get_text(); }
    Gtk::Entry& field() { return field_; }

private:
    struct TabSearch {
        bool open = false;
        std::string text;
        unsigned current = 0;  // 1-based; 0 before the first match
        unsigned total = 0;
    };

    plugins::web_view::PageCommands* activeCommands(std::string* tabId = nullptr);
    void search(const std::string& text);
    void step(bool forward);
    void onUpdate(const std::string& tabId, const plugins::web_view::FindUpdate& update);
    void showActive();

    TabsController& tabs_;
    std::function<plugins::web_view::PageCommands*(const std::string&)> commandsOf_;
    std::function<void()> onClosed_;
    std::map<std::string, TabSearch> searches_;
    std::set<std::string> listening_;  // tabs whose current view reports to the bar
    // The views' find reports may outlive the bar.
    LifetimeToken lifetime_;
    std::string shownTab_;
    bool showing_ = false;  // the field is being filled from a tab's state, not typed into
    Gtk::Entry field_;
    Gtk::Label count_;
    Gtk::Button previous_, next_, close_;
    MaterialIcon previousIcon_{"keyboard_arrow_up", 18}, nextIcon_{"keyboard_arrow_down", 18}, closeIcon_{"close", 18};
    Observable::ListenerId listener_ = 0;
};

}  // namespace zephra::app
