#pragma once
// The root's navigation context: where modal dialogs open above everything else, also
// from outside the page (the tray's actions).
#include <gtkmm/overlay.h>

#include <functional>

namespace zephra::app {

class ModalRoute;

struct ModalOptions {
    // A click on the scrim outside the card closes the route. Off for a card whose work
    // must not be lost to a stray click (the sign-in pop-up); Escape still closes it.
    bool dismissOnScrimClick = true;
};

class RootNavigator {
public:
    void mount(Gtk::Overlay& overlay) { overlay_ = &overlay; }
    void unmount() { overlay_ = nullptr; }
    bool mounted() const { return overlay_ != nullptr; }

    // Shows `card` centred above the root with a scrim. A click on the scrim outside the
    // card, or Escape, dismisses it like `close()`. `onClosed` runs once, after removal.
    // Returns nothing when the root is not mounted.
    // When it closes, the keyboard focus goes back to where it was.
    ModalRoute* showModal(Gtk::Widget& card, std::function<void()> onClosed) {
        return showModal(card, ModalOptions{}, std::move(onClosed));
    }
    ModalRoute* showModal(Gtk::Widget& card, ModalOptions options, std::function<void()> onClosed);
    bool modalOpen() const { return openRoutes_ > 0; }
    // Where the keys go after a dialog when the widget that had them is gone or hidden.
    void setFocusFallback(std::function<void()> fallback) { focusFallback_ = std::move(fallback); }

private:
    Gtk::Overlay* overlay_ = nullptr;
    int openRoutes_ = 0;
    std::function<void()> focusFallback_;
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
