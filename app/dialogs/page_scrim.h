#pragma once
// A card over one tab's page area, with a scrim that keeps the pointer off the page: the
// strip, other tabs and the window's shortcuts stay usable. Escape or a click beside the
// card dismisses it.
#include <gtkmm/box.h>
#include <gtkmm/overlay.h>

#include <functional>

namespace zephra::app {

class PageScrim final : public Gtk::Box {
public:
    // Adds itself over `area`; `card` must be managed.
    PageScrim(Gtk::Overlay& area, Gtk::Widget& card, std::function<void()> dismiss);
    // Also when the tab's page goes first, taking the scrim along.
    ~PageScrim() override;
    // Takes the scrim and its card away; harmless when the page area is already gone.
    void close();

    // Runs when the scrim is destroyed without close() (its page area went).
    std::function<void()> onGone;

private:
    bool closed_ = false;
};

}  // namespace zephra::app
