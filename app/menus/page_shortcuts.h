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
    std::function<void()> goForward;     // Alt+Right
    std::function<void(bool bypassCache)> reload;
    std::function<void()> zoomIn, zoomOut, resetZoom;
    std::function<void()> find;           // Ctrl+F
    std::function<void()> print;          // Ctrl+P
    std::function<void()> showShortcuts;  // Ctrl+? and F1
};

// Also the tab keys: new, close, next, previous, move left and right. The triggers are
// those of shortcutList().
void installPageShortcuts(Gtk::Widget& page, TabsController& tabs, const ModalHost& dialogs, PageShortcutActions actions);

}  // namespace zephra::app
