#pragma once
// The page's keyboard shortcuts. They work window-wide once the page leaves a key, and not
// at all while a dialog is open: its own keys go on to it.
#include <gtkmm/widget.h>

#include <functional>

#include "app/tabs/tabs_controller.h"
#include "app/widgets/modal_host.h"

namespace zephra::app {

struct PageShortcutActions {
    std::function<void()> openSettings;  // Ctrl+Comma
    std::function<void()> popupMenu;     // F10
    std::function<void()> goBack;        // Alt+Left
    std::function<void()> quit;          // Ctrl+Q, also while a dialog is open
};

// Also Ctrl+T, Ctrl+W, Ctrl+Tab and Ctrl+Shift+Tab on the tabs.
void installPageShortcuts(Gtk::Widget& page, TabsController& tabs, const ModalHost& dialogs, PageShortcutActions actions);

}  // namespace zephra::app
