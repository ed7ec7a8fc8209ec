#include "app/main/root_navigator.h"

#include <gtkmm/box.h>
#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/gestureclick.h>

namespace zephra::app {
namespace {

class ScrimRoute final : public Gtk::Box, public ModalRoute {
public:
    ScrimRoute(Gtk::Overlay& overlay, Gtk::Widget& card, std::function<void()> onClosed)
        : overlay_(overlay), card_(card), onClosed_(std::move(onClosed)) {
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

    void close() override {
        if (!open_) return;
        open_ = false;
        auto onClosed = std::move(onClosed_);
        overlay_.remove_overlay(*this);  // destroys this route and its card
        if (onClosed) onClosed();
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
    std::function<void()> onClosed_;
    bool open_ = true;
};

}  // namespace

ModalRoute* RootNavigator::showModal(Gtk::Widget& card, std::function<void()> onClosed) {
    if (!overlay_) return nullptr;
    auto* route = Gtk::make_managed<ScrimRoute>(*overlay_, card, std::move(onClosed));
    overlay_->add_overlay(*route);
    return route;
}

}  // namespace zephra::app
