#include "app/menus/page_shortcuts.h"

#include <gtkmm/shortcutcontroller.h>

#include "app/menus/shortcut_list.h"

namespace zephra::app {
namespace {

void step(TabsController& tabs, int by) {
    const auto all = tabs.tabs();
    const int count = static_cast<int>(all.size());
    tabs.activate(all[static_cast<std::size_t>(((tabs.activeIndex() + by) % count + count) % count)]->id);
}

// The reorder call names the gap before removal: one to the right is two gaps on.
void moveActive(TabsController& tabs, int by) {
    const int from = tabs.activeIndex();
    const int to = from + by;
    if (to < 0 || to >= static_cast<int>(tabs.tabs().size())) return;
    tabs.reorder(from, by > 0 ? to + 1 : to);
}

}  // namespace

void installPageShortcuts(Gtk::Widget& page, TabsController& tabs, const ModalHost& dialogs, PageShortcutActions actions) {
    auto shortcuts = Gtk::ShortcutController::create();
    shortcuts->set_scope(Gtk::ShortcutScope::GLOBAL);
    // GtkWindow binds Ctrl+Tab to moving the focus, and a focused web view takes every key
    // first: the tab keys are caught on their way down, before either sees them, so a new
    // tab does not wait for the shown page's process to pass the key on.
    auto firstOnTheWay = Gtk::ShortcutController::create();
    firstOnTheWay->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    auto add = [&](ShortcutId id, std::function<void()> run, bool evenInDialogs = false, bool beforeThePage = false) {
        if (!run) return;
        auto action = Gtk::CallbackAction::create([&dialogs, run, evenInDialogs](Gtk::Widget&, const Glib::VariantBase&) {
            if (dialogs.modalOpen() && !evenInDialogs) return false;
            run();
            return true;
        });
        const auto trigger = shortcutInfo(id).trigger;
        shortcuts->add_shortcut(Gtk::Shortcut::create(Gtk::ShortcutTrigger::parse_string(trigger), action));
        if (beforeThePage) firstOnTheWay->add_shortcut(Gtk::Shortcut::create(Gtk::ShortcutTrigger::parse_string(trigger), action));
    };
    add(ShortcutId::serverBaseUrl, actions.openSettings);
    add(ShortcutId::menu, actions.popupMenu);
    add(ShortcutId::newTab, [&tabs] { tabs.addTab(); }, false, true);
    add(ShortcutId::closeTab, [&tabs] {
        if (auto tab = tabs.activeTab()) tabs.closeTab(tab->id);
    }, false, true);
    add(ShortcutId::nextTab, [&tabs] { step(tabs, 1); }, false, true);
    add(ShortcutId::previousTab, [&tabs] { step(tabs, -1); }, false, true);
    add(ShortcutId::moveTabLeft, [&tabs] { moveActive(tabs, -1); });
    add(ShortcutId::moveTabRight, [&tabs] { moveActive(tabs, 1); });
    add(ShortcutId::back, actions.goBack);
    add(ShortcutId::forward, actions.goForward);
    if (actions.reload) {
        add(ShortcutId::reload, [reload = actions.reload] { reload(false); });
        add(ShortcutId::reloadBypassingCache, [reload = actions.reload] { reload(true); });
    }
    add(ShortcutId::find, actions.find);
    add(ShortcutId::zoomIn, actions.zoomIn);
    add(ShortcutId::zoomOut, actions.zoomOut);
    add(ShortcutId::resetZoom, actions.resetZoom);
    add(ShortcutId::print, actions.print);
    add(ShortcutId::shortcuts, actions.showShortcuts);
    add(ShortcutId::quit, actions.quit, true);
    page.add_controller(shortcuts);
    page.add_controller(firstOnTheWay);
}

}  // namespace zephra::app
