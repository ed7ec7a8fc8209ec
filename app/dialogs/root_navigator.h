#pragma once
// The root's navigation context: where modal dialogs open above everything else, also
// from outside the page (the tray's actions).
#include <gtkmm/overlay.h>

#include <functional>

#include "app/widgets/modal_host.h"

namespace zephra::app {

class RootNavigator final : public ModalHost {
public:
    void mount(Gtk::Overlay& overlay) { overlay_ = &overlay; }
    void unmount() { overlay_ = nullptr; }
    bool mounted() const override { return overlay_ != nullptr; }

    // Shows `card` centred above the root with a scrim. A click on the scrim outside the
    // card (unless the options say otherwise), or Escape, dismisses it like `close()`. `onClosed` runs once, after removal.
    // Returns nothing when the root is not mounted.
    // When it closes, the keyboard focus goes back to where it was.
    ModalRoute* showModal(Gtk::Widget& card, std::function<void()> onClosed, ModalOptions options = {}) override;
    bool modalOpen() const override { return openRoutes_ > 0; }
    // Where the keys go after a dialog when the widget that had them is gone or hidden.
    void setFocusFallback(std::function<void()> fallback) { focusFallback_ = std::move(fallback); }

private:
    Gtk::Overlay* overlay_ = nullptr;
    int openRoutes_ = 0;
    std::function<void()> focusFallback_;
};

}  // namespace zephra::app
