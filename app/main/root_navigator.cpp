/*
 * Shows modal cards over the page's overlay, each centred inside a scrim box that closes on Escape
 * or on a click outside the card. The scrim remembers which widget had focus when it opened,
 * tracked through a GObject weak pointer, and tries to give focus back when it closes.
 * RootNavigator counts open routes; when the last one closes without focus coming back, it calls
 * its focus fallback, then the caller's `onClosed`.
 */
#include "app/main/root_navigator.h"

#include <gtkmm/box.h>
#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/gestureclick.h>
#include <gtkmm/root.h>

namespace zephra::app {
namespace {

class ScrimRoute final : public Gtk::Box, public ModalRoute {
public:
    // `onClosed` gets whether the keys went back to where they were.
    ScrimRoute(Gtk::Overlay& overlay, Gtk::Widget& card, std::function<void(bool)> onClosed)
        : overlay_(overlay), card_(card), onClosed_(std::move(onClosed)) {
        if (auto* root = overlay.get_root()) previousFocus_ = root->get_focus();
        if (previousFocus_) {
            previousFocusObject_ = previousFocus_->gobj();
            // GObject sets `previousFocusObject_` to null when that widget is finalized, so
            // `close` can tell whether `previousFocus_` still points to a live widget.
            g_object_add_weak_pointer(G_OBJECT(previousFocusObject_), &previousFocusObject_);
        }
        add_css_class("zephra-scrim");
        set_hexpand(true);
        set_vexpand(true);
        card.set_halign(Gtk::Align::CENTER);
        card.set_valign(Gtk::Align::CENTER);
        card.set_hexpand(true);
        card.set_vexpand(true);
        append(card);

        auto click = Gtk::GestureClick::create();
        click->signal_released().connect([this](int, double x, double y) {
            if (outsideCard(x, y)) close();
        });
        add_controller(click);

        auto keys = Gtk::EventControllerKey::create();
        // The capture phase lets the scrim see Escape before any widget inside the card does.
        keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
        keys->signal_key_pressed().connect(
            [this](guint key, guint, Gdk::ModifierType) {
                if (key != GDK_KEY_Escape) return false;
                close();
                return true;
            },
            false);
        add_controller(keys);
    }

    ~ScrimRoute() override {
        // Unregisters first, so GObject never writes into this route's memory after it is gone.
        if (previousFocusObject_) g_object_remove_weak_pointer(G_OBJECT(previousFocusObject_), &previousFocusObject_);
    }

    void close() override {
        // A second close, such as Escape followed by a click, does nothing.
        if (!open_) return;
        open_ = false;
        auto onClosed = std::move(onClosed_);
        // Still alive: the weak pointer is cleared when the widget goes.
        auto* previous = previousFocusObject_ ? previousFocus_ : nullptr;
        // Copied into locals because `remove_overlay` destroys this route, and its members cannot
        // be used after that.
        auto& overlay = overlay_;
        overlay.remove_overlay(*this);  // destroys this route and its card
        // Counts as restored only if the widget is still alive, mapped, and accepts focus.
        const bool restored = previous && previous->get_mapped() && previous->grab_focus();
        if (onClosed) onClosed(restored);
    }
    bool open() const override { return open_; }

private:
    bool outsideCard(double x, double y) {
        double cx = 0, cy = 0;
        // When the coordinates cannot be translated, the click counts as outside and closes the
        // modal.
        if (!translate_coordinates(card_, x, y, cx, cy)) return true;
        return !card_.contains(cx, cy);
    }

    Gtk::Overlay& overlay_;
    Gtk::Widget& card_;
    std::function<void(bool)> onClosed_;
    bool open_ = true;
    Gtk::Widget* previousFocus_ = nullptr;
    gpointer previousFocusObject_ = nullptr;  // weak: null once the widget is gone
};

}  // namespace

ModalRoute* RootNavigator::showModal(Gtk::Widget& card, std::function<void()> onClosed) {
    // Without an overlay, nothing is shown and the route count stays the same.
    if (!overlay_) return nullptr;
    // Counted up here and back down in the close callback, so nested modals track how many remain.
    ++openRoutes_;
    auto* route = Gtk::make_managed<ScrimRoute>(*overlay_, card, [this, onClosed = std::move(onClosed)](bool focusRestored) {
        --openRoutes_;
        // Only the closing of the last modal, with focus not restored, falls back.
        if (!focusRestored && openRoutes_ == 0 && focusFallback_) focusFallback_();
        if (onClosed) onClosed();
    });
    overlay_->add_overlay(*route);
    return route;
}

}  // namespace zephra::app
