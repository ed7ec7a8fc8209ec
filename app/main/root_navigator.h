#pragma once
// The root's navigation context: where modal dialogs open above everything else, also
// from outside the page (the tray's actions).
#include <gtkmm/overlay.h>

#include <functional>

namespace zephra::app {

class ModalRoute;

class RootNavigator {
public:
    void mount(Gtk::Overlay& overlay) { overlay_ = &overlay; }
    void unmount() { overlay_ = nullptr; }
    bool mounted() const { return overlay_ != nullptr; }

    // Shows `card` centred above the root with a scrim. A click on the scrim outside the
    // card, or Escape, dismisses it like `close()`. `onClosed` runs once, after removal.
    // Returns nothing when the root is not mounted.
    ModalRoute* showModal(Gtk::Widget& card, std::function<void()> onClosed);

private:
    Gtk::Overlay* overlay_ = nullptr;
};

class ModalRoute {
public:
    // Removes the route and its card; safe to call more than once.
    virtual void close() = 0;
    virtual bool open() const = 0;

protected:
    ~ModalRoute() = default;
};

}  // namespace zephra::app
