/*
 * Keeps one search per tab in a map keyed by tab id and shows only the active tab's search in the
 * bar. Typing, Enter and the buttons go through activeCommands, which finds the active tab's page
 * commands and registers the bar's find listener once per view. The view's match counts come back
 * through onUpdate. Every change ends in showActive, which copies the active tab's state into the
 * field, count and buttons; it also runs on each tabs-controller notification. The showing_ flag
 * keeps that copying from being read as typing.
 */
#include "app/page_tools/find_bar.h"

#include <gtkmm/eventcontrollerkey.h>

#include "app/support/debug_log.h"
#include "app/widgets/accessible.h"

namespace zephra::app {

using plugins::web_view::FindUpdate;
using plugins::web_view::PageCommands;

// An empty search shows nothing. A current of 0 with matches reads as the first match, so "cat"
// with 0 and 3 gives "1 of 3"; non-empty text with a total of 0 gives "No matches".
std::string findCountText(const std::string& text, unsigned current, unsigned total) {
    if (text.empty()) return "";
    if (total == 0) return "No matches";
    return std::to_string(current == 0 ? 1 : current) + " of " + std::to_string(total);
}

FindBar::FindBar(TabsController& tabs, std::function<PageCommands*(const std::string&)> commandsOf,
                 std::function<void()> onClosed)
    : Gtk::Box(Gtk::Orientation::HORIZONTAL, 4), tabs_(tabs), commandsOf_(std::move(commandsOf)), onClosed_(std::move(onClosed)) {
    add_css_class("zephra-find-bar");
    set_halign(Gtk::Align::END);
    set_valign(Gtk::Align::START);
    set_visible(false);

    field_.add_css_class("zephra-find-field");
    field_.set_placeholder_text(fieldLabel);
    field_.set_width_chars(22);
    setAccessibleLabel(field_, fieldLabel);
    count_.add_css_class("zephra-find-count");
    count_.set_width_chars(10);
    count_.set_xalign(1.0);
    append(field_);
    append(count_);
    // Gives the three buttons the same class, icon child, tooltip and accessible label, in the
    // order they appear after the count.
    for (auto [button, icon, tooltip] : {std::tuple{&previous_, &previousIcon_, previousTooltip},
                                         std::tuple{&next_, &nextIcon_, nextTooltip}, std::tuple{&close_, &closeIcon_, closeTooltip}}) {
        button->add_css_class("zephra-find-button");
        button->set_child(*icon);
        setTooltipAndLabel(*button, tooltip);
        append(*button);
    }
    previous_.signal_clicked().connect([this] { previous(); });
    next_.signal_clicked().connect([this] { next(); });
    close_.signal_clicked().connect([this] { close(); });

    // Ignored while showActive fills the field; otherwise switching tabs would start a new search
    // with the other tab's text and wipe its counts.
    field_.signal_changed().connect([this] {
        if (!showing_) search(field_.get_text());
    });
    // Enter steps forward, Shift+Enter back, Escape closes; seen before the entry's own.
    auto keys = Gtk::EventControllerKey::create();
    keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    keys->signal_key_pressed().connect(
        [this](guint key, guint, Gdk::ModifierType state) {
            if (key == GDK_KEY_Escape) {
                close();
                return true;
            }
            if (key == GDK_KEY_Return || key == GDK_KEY_KP_Enter || key == GDK_KEY_ISO_Enter) {
                // Only Shift held steps back; Enter with any other modifiers, or none, steps
                // forward.
                step((state & Gdk::ModifierType::SHIFT_MASK) != Gdk::ModifierType::SHIFT_MASK);
                return true;
            }
            return false;
        },
        false);
    add_controller(keys);
    // Any change the tabs controller reports, such as a tab switch, redraws the bar for whichever
    // tab is now active.
    listener_ = tabs_.addListener([this] { showActive(); });
}

// The listener captures this, so it is removed before the bar is destroyed.
FindBar::~FindBar() { tabs_.removeListener(listener_); }

PageCommands* FindBar::activeCommands(std::string* tabId) {
    auto tab = tabs_.activeTab();
    if (!tab) return nullptr;
    if (tabId) *tabId = tab->id;
    PageCommands* commands = commandsOf_(tab->id);
    // insert().second is true only for a tab not yet listened to, so each view gets the listener
    // once. While commands are null nothing is inserted, so a later call retries. viewEnded and
    // tabRemoved erase the id so a new view is registered again.
    if (commands && listening_.insert(tab->id).second) {
        // The watched token lets a report that arrives after the bar is gone be dropped.
        commands->setFindListener([this, id = tab->id, alive = lifetime_.watch()](const FindUpdate& update) {
            if (alive.alive()) onUpdate(id, update);
        });
    }
    return commands;
}

void FindBar::open() {
    std::string id;
    PageCommands* commands = activeCommands(&id);
    if (id.empty()) return;
    // The tab's state is created on its first open.
    auto& state = searches_[id];
    state.open = true;
    showActive();
    debugLog("[find] the bar is open");
    // A search reopened on a page that may have changed counts afresh.
    if (commands && !state.text.empty()) commands->find(state.text);
    field_.grab_focus();
    field_.select_region(0, -1);
}

void FindBar::close() {
    std::string id;
    PageCommands* commands = activeCommands(&id);
    if (id.empty()) return;
    auto& state = searches_[id];
    // Closing a bar that is not open for the active tab neither ends a find nor runs onClosed.
    if (!state.open) return;
    state.open = false;
    if (commands) commands->endFind();
    showActive();
    if (onClosed_) onClosed_();
}

void FindBar::next() { step(true); }

void FindBar::previous() { step(false); }

void FindBar::tabRemoved(const std::string& tabId) {
    searches_.erase(tabId);
    listening_.erase(tabId);
}

void FindBar::viewEnded(const std::string& tabId) {
    listening_.erase(tabId);
    auto it = searches_.find(tabId);
    if (it == searches_.end()) return;
    // Text and open are kept; the zeroed counts show "No matches" until the new view reports.
    it->second.current = 0;
    it->second.total = 0;
    if (tabId == shownTab_) showActive();
}

void FindBar::search(const std::string& text) {
    std::string id;
    PageCommands* commands = activeCommands(&id);
    if (id.empty()) return;
    auto& state = searches_[id];
    // Counts restart; for non-empty text the bar reads "No matches" until the view's first report
    // sets the total.
    state.text = text;
    state.current = 0;
    state.total = 0;
    if (commands) commands->find(text);
    showActive();
}

void FindBar::step(bool forward) {
    std::string id;
    PageCommands* commands = activeCommands(&id);
    if (id.empty() || !commands) return;
    auto& state = searches_[id];
    // Nothing to step through with empty text or before any match is reported; the buttons are
    // disabled in the same case.
    if (state.text.empty() || state.total == 0) return;
    // Wraps within 1..total: forward from 3 of 3 gives 3 % 3 + 1 = 1, back from 2 of 3 gives (2 +
    // 3 - 2) % 3 + 1 = 1.
    state.current = forward ? state.current % state.total + 1 : (state.current + state.total - 2) % state.total + 1;
    if (forward) {
        commands->findNext();
    } else {
        commands->findPrevious();
    }
    showActive();
}

void FindBar::onUpdate(const std::string& tabId, const FindUpdate& update) {
    auto it = searches_.find(tabId);
    if (it == searches_.end()) return;
    auto& state = it->second;
    // A report sets the total but keeps the bar's position unless it is unset or past the end; 5
    // with a new total of 3 becomes 1.
    state.total = update.matchCount;
    if (state.total == 0) {
        state.current = 0;
    } else if (state.current == 0 || state.current > state.total) {
        state.current = 1;
    }
    // Reports for a background tab only update its stored state.
    if (tabId == shownTab_) showActive();
}

void FindBar::showActive() {
    auto tab = tabs_.activeTab();
    const std::string id = tab ? tab->id : "";
    auto it = searches_.find(id);
    // With no active tab the id is empty; no search is ever stored under an empty id, so the bar
    // hides.
    const bool open = it != searches_.end() && it->second.open;
    shownTab_ = id;
    set_visible(open);
    if (!open) return;
    const auto& state = it->second;
    // Compared first so a redraw does not reset the caret or selection; the caret then goes to the
    // end.
    if (field_.get_text().raw() != state.text) {
        showing_ = true;
        field_.set_text(state.text);
        field_.set_position(-1);
        showing_ = false;
    }
    const std::string count = findCountText(state.text, state.current, state.total);
    // Logs only when the shown count changes to a non-empty text.
    if (count_.get_text().raw() != count && !count.empty()) debugLog("[find] " + count);
    count_.set_text(count);
    // The error class marks a search that has text but no matches.
    const bool none = !state.text.empty() && state.total == 0;
    if (none) {
        field_.add_css_class("error");
    } else {
        field_.remove_css_class("error");
    }
    previous_.set_sensitive(state.total > 0);
    next_.set_sensitive(state.total > 0);
}

}  // namespace zephra::app
