/*
 * Installs one global-scope shortcut controller on the page. Each action checks the modal host at
 * the moment the key is pressed: while a modal is open only those added with `evenInDialogs`
 * (quit) run, and the others return false so the key goes on to the dialog. Ctrl+Tab and
 * Ctrl+Shift+Tab step through the tabs and wrap around at either end.
 */
#include "app/main/page_shortcuts.h"

#include <gtkmm/shortcutcontroller.h>

#include "app/main/app_menu.h"

namespace zephra::app {

void installPageShortcuts(Gtk::Widget& page, TabsController& tabs, const ModalHost& dialogs, PageShortcutActions actions) {
    auto shortcuts = Gtk::ShortcutController::create();
    shortcuts->set_scope(Gtk::ShortcutScope::GLOBAL);
    // Captures `shortcuts` and `dialogs` by reference; `add` is only called inside this function.
    auto add = [&](const char* trigger, std::function<void()> run, bool evenInDialogs = false) {
        auto action = Gtk::CallbackAction::create([&dialogs, run, evenInDialogs](Gtk::Widget&, const Glib::VariantBase&) {
            // Returning false marks the shortcut unhandled, so the key reaches the open dialog.
            if (dialogs.modalOpen() && !evenInDialogs) return false;
            run();
            return true;
        });
        shortcuts->add_shortcut(Gtk::Shortcut::create(Gtk::ShortcutTrigger::parse_string(trigger), action));
    };
    add(AppMenu::serverBaseAccel, actions.openSettings);
    add("F10", actions.popupMenu);
    add("<Control>t", [&tabs] { tabs.addTab(); });
    add("<Control>w", [&tabs] {
        if (auto tab = tabs.activeTab()) tabs.closeTab(tab->id);
    });
    auto step = [&tabs](int by) {
        const auto all = tabs.tabs();
        const int count = static_cast<int>(all.size());
        // The double modulo keeps a negative step in range, e.g. active 0, by -1, count 3: (-1 % 3
        // + 3) % 3 = 2, the last tab.
        tabs.activate(all[static_cast<std::size_t>(((tabs.activeIndex() + by) % count + count) % count)]->id);
    };
    add("<Control>Tab", [step] { step(1); });
    add("<Control><Shift>Tab|<Control><Shift>ISO_Left_Tab", [step] { step(-1); });
    add("<Alt>Left", actions.goBack);
    add(AppMenu::quitAccel, actions.quit, true);
    page.add_controller(shortcuts);
}

}  // namespace zephra::app
