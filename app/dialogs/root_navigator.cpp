#include "app/dialogs/root_navigator.h"

#include <gtkmm/box.h>
#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/gestureclick.h>
#include <gtkmm/label.h>
#include <gtkmm/root.h>

#include "app/widgets/accessible.h"

namespace zephra::app {
namespace {

class ScrimRoute final : public Gtk::Box, public ModalRoute {
public:
    // `onClosed` gets whether the keys went back to where they were. `openCount` counts
    // the routes open, also those that go without being closed.
    ScrimRoute(Gtk::Overlay& overlay, Gtk::Widget& card, ModalOptions options, int& openCount,
               std::function<void(bool)> onClosed)
        : overlay_(overlay), card_(card), options_(options), openCount_(openCount), onClosed_(std::move(onClosed)) {
        ++openCount_;
        // The C widget, weakly: its C++ wrapper may go before it.
        if (auto* root = overlay.get_root()) {
            if (auto* focus = root->get_focus()) {
                previousFocus_ = focus->gobj();
                g_object_add_weak_pointer(G_OBJECT(previousFocus_), reinterpret_cast<gpointer*>(&previousFocus_));
            }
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
            if (options_.dismissOnClickOutside && outsideCard(x, y)) close();
        });
        add_controller(click);

        auto keys = Gtk::EventControllerKey::create();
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
        if (open_) --openCount_;
        if (previousFocus_) g_object_remove_weak_pointer(G_OBJECT(previousFocus_), reinterpret_cast<gpointer*>(&previousFocus_));
    }

    void close() override {
        if (!open_) return;
        open_ = false;
        --openCount_;
        auto onClosed = std::move(onClosed_);
        // The keys leave the card before it goes: a window can keep pointing at a focused
        // widget that gtkmm destroys.
        const bool restored = previousFocus_ && gtk_widget_get_mapped(previousFocus_) && gtk_widget_grab_focus(previousFocus_);
        if (!restored) {
            if (auto* root = get_root()) gtk_root_set_focus(root->gobj(), nullptr);
        }
        overlay_.remove_overlay(*this);  // may destroy this route and its card
        if (onClosed) onClosed(restored);
    }
    bool open() const override { return open_; }

private:
    bool outsideCard(double x, double y) {
        double cx = 0, cy = 0;
        if (!translate_coordinates(card_, x, y, cx, cy)) return true;
        return !card_.contains(cx, cy);
    }

    Gtk::Overlay& overlay_;
    Gtk::Widget& card_;
    ModalOptions options_;
    int& openCount_;
    std::function<void(bool)> onClosed_;
    bool open_ = true;
    GtkWidget* previousFocus_ = nullptr;  // weak: null once the widget is gone
};

}  // namespace

namespace {

// A card's title is the label styled as the dialog title.
const Gtk::Label* dialogTitleIn(const Gtk::Widget& widget) {
    if (auto* label = dynamic_cast<const Gtk::Label*>(&widget); label && label->has_css_class("zephra-dialog-title")) {
        return label;
    }
    for (auto* child = widget.get_first_child(); child; child = child->get_next_sibling()) {
        if (auto* found = dialogTitleIn(*child)) return found;
    }
    return nullptr;
}

}  // namespace

ModalRoute* RootNavigator::showModal(Gtk::Widget& card, std::function<void()> onClosed, ModalOptions options) {
    if (!overlay_) return nullptr;
    if (!card.get_realized()) setAccessibleRole(card, GTK_ACCESSIBLE_ROLE_DIALOG);
    if (const auto* title = dialogTitleIn(card)) setAccessibleLabel(card, title->get_text());
    gtk_accessible_update_property(GTK_ACCESSIBLE(card.gobj()), GTK_ACCESSIBLE_PROPERTY_MODAL, TRUE, -1);
    auto* route = Gtk::make_managed<ScrimRoute>(*overlay_, card, options, openRoutes_, [this, onClosed = std::move(onClosed)](bool focusRestored) {
        if (!focusRestored && openRoutes_ == 0 && focusFallback_) focusFallback_();
        if (onClosed) onClosed();
    });
    overlay_->add_overlay(*route);
    return route;
}

}  // namespace zephra::app
