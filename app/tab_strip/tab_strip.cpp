#include "app/tab_strip/tab_strip.h"

#include <glibmm/main.h>
#include <gtkmm/adjustment.h>
#include <gtkmm/overlay.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "app/tab_strip/tab_strip_drag_region.h"
#include "app/widgets/material_icon.h"
#include "app/tab_strip/window_controls.h"
#include "app/widgets/accessible.h"

namespace zephra::app {
namespace {

constexpr int buttonGlyphSize = 18;
constexpr int backGap = 8;
constexpr int newTabGap = 4;
constexpr int trailingGap = 6;
constexpr int defaultDragRegionWidth = 140;
constexpr int edgeDragRegionWidth = 8;
constexpr int windowsChipRowHeight = 38;

// A row whose own area lets the pointer through to what lies below; its children still
// take it.
class PassThroughBox : public Gtk::Box {
public:
    using Gtk::Box::Box;

protected:
    bool contains_vfunc(double, double) const override { return false; }
};

void makeTonalIconButton(Gtk::Button& button, const char* icon, const char* tooltip) {
    button.add_css_class("zephra-tonal-icon-button");
    button.set_child(*Gtk::make_managed<MaterialIcon>(icon, buttonGlyphSize));
    setTooltipAndLabel(button, tooltip);
    button.set_focus_on_click(false);
    button.set_valign(Gtk::Align::CENTER);
}

// The page's widget with its gaps on both sides.
Gtk::Box* trailingSlot(Gtk::Widget* trailing) {
    auto* slot = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL);
    slot->set_margin_start(trailingGap);
    slot->set_margin_end(trailingGap);
    slot->set_valign(Gtk::Align::CENTER);
    if (trailing) slot->append(*trailing);
    return slot;
}

// The shared parts move between the two bars; their parents are always boxes.
void detach(Gtk::Widget& widget) {
    if (auto* box = dynamic_cast<Gtk::Box*>(widget.get_parent())) box->remove(widget);
}

// The pixels one wheel notch moves, as GTK's own scrolled windows do.
double wheelStep(double pageSize) { return std::pow(pageSize, 2.0 / 3.0); }

}  // namespace

TabStrip::TabStrip(TabStripInputs inputs)
    : Gtk::Box(Gtk::Orientation::HORIZONTAL),
      inputs_(std::move(inputs)),
      row_([this](int oldIndex, int newIndex) { inputs_.controller.reorder(oldIndex, newIndex); }),
      wheel_(Gtk::EventControllerScroll::create()) {
    add_css_class("zephra-tab-strip");
    set_size_request(-1, height);
    set_vexpand(false);

    makeTonalIconButton(back_, "arrow_back", backTooltip);
    back_.set_margin_end(backGap);
    back_.signal_clicked().connect([this] {
        if (inputs_.onBack) inputs_.onBack();
    });
    makeTonalIconButton(addTab_, "add", newTabTooltip);
    addTab_.set_margin_start(newTabGap);
    addTab_.set_margin_end(newTabGap);
    addTab_.signal_clicked().connect([this] { inputs_.controller.addTab(); });

    scroller_.set_policy(Gtk::PolicyType::EXTERNAL, Gtk::PolicyType::NEVER);
    scroller_.set_kinetic_scrolling(false);
    scroller_.set_overlay_scrolling(false);
    scroller_.set_child(row_);
    // Ahead of the scrolled window's own wheel handling, which it replaces.
    wheel_->set_flags(Gtk::EventControllerScroll::Flags::BOTH_AXES);
    wheel_->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    wheel_->signal_scroll().connect([this](double dx, double dy) { return _onWheel(dx, dy); }, false);
    scroller_.add_controller(wheel_);
    scroller_.get_hadjustment()->signal_value_changed().connect([this] {
        for (auto& [id, chip] : chips_) chip->rowScrolled();
    });

    // Held for the strip's life: moving it between the bars takes it out of its parent, and
    // the window may dispose of the bar (and a managed widget in it) before this destructor.
    if (inputs_.trailing) inputs_.trailing->reference();
    _build();
    _buildChips();
    listener_ = inputs_.controller.addListener([this] { _buildChips(); });
}

TabStrip::~TabStrip() {
    inputs_.controller.removeListener(listener_);
    // When GTK finalises the strip, its children are already gone and there is nothing to
    // take apart.
    if (gobj()) {
        _detachSharedParts();
        while (auto* child = get_first_child()) remove(*child);
    }
    row_.setChips({});
    chips_.clear();
    if (inputs_.trailing) inputs_.trailing->unreference();
}

void TabStrip::setShowWindowControls(bool show) {
    if (show == inputs_.showWindowControls) return;
    inputs_.showWindowControls = show;
    _build();
}

TabChip* TabStrip::chipFor(const std::string& tabId) {
    auto it = chips_.find(tabId);
    return it == chips_.end() ? nullptr : it->second.get();
}

void TabStrip::_detachSharedParts() {
    detach(back_);
    detach(addTab_);
    detach(scroller_);
    if (inputs_.trailing) detach(*inputs_.trailing);
}

void TabStrip::_build() {
    _detachSharedParts();
    while (auto* child = get_first_child()) remove(*child);
    if (inputs_.showWindowControls) {
        _buildWindowsBar();
    } else {
        _buildDefaultBar();
    }
}

void TabStrip::_buildDefaultBar() {
    scroller_.set_hexpand(true);
    scroller_.set_valign(Gtk::Align::FILL);
    scroller_.set_propagate_natural_width(false);
    scroller_.set_size_request(-1, -1);

    append(back_);
    append(scroller_);
    append(addTab_);
    append(*trailingSlot(inputs_.trailing));
    append(*Gtk::make_managed<TabStripDragRegion>(inputs_.onStartDrag, defaultDragRegionWidth));
}

void TabStrip::_buildWindowsBar() {
    // Shrink-wrapped to the chips, so New tab follows the last chip until the row is
    // full and scrolls.
    scroller_.set_hexpand(false);
    scroller_.set_valign(Gtk::Align::CENTER);
    scroller_.set_propagate_natural_width(true);
    scroller_.set_size_request(-1, windowsChipRowHeight);

    // Below the chips and New tab, the whole middle area moves the window.
    auto* middle = Gtk::make_managed<Gtk::Overlay>();
    middle->set_hexpand(true);
    middle->set_child(*Gtk::make_managed<TabStripDragRegion>(inputs_.onStartDrag, -1));
    auto* chipsAndNewTab = Gtk::make_managed<PassThroughBox>(Gtk::Orientation::HORIZONTAL);
    chipsAndNewTab->set_halign(Gtk::Align::START);
    chipsAndNewTab->set_valign(Gtk::Align::CENTER);
    chipsAndNewTab->append(scroller_);
    chipsAndNewTab->append(addTab_);
    middle->add_overlay(*chipsAndNewTab);

    append(*Gtk::make_managed<TabStripDragRegion>(inputs_.onStartDrag, edgeDragRegionWidth));
    append(back_);
    append(*middle);
    append(*trailingSlot(inputs_.trailing));
    append(*Gtk::make_managed<WindowControls>(inputs_.onMinimize, inputs_.onMaximizeRestore, inputs_.onCloseWindow,
                                              inputs_.maximized));
}

void TabStrip::_buildChips() {
    auto& controller = inputs_.controller;
    const auto tabs = controller.tabs();
    const int activeIndex = controller.activeIndex();
    const auto active = controller.activeTab();
    back_.set_sensitive(active && active->canGoBack);

    std::vector<Gtk::Widget*> order;
    std::set<std::string> ids;
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        const auto& tab = tabs[i];
        ids.insert(tab->id);
        auto& chip = chips_[tab->id];
        if (!chip) {
            chip = std::make_unique<TabChip>(inputs_.scheduler, [this] { return _calloutLayer(); });
            chip->captureIndicator().setOnChange([this, id = tab->id](plugins::web_view::CaptureDevice device,
                                                                       plugins::web_view::CaptureActivity activity) {
                if (inputs_.onCaptureChange) inputs_.onCaptureChange(id, device, activity);
            });
        }
        const bool showClose = tabs.size() >= 2 && tab->closable;
        chip->update(
            tab, static_cast<int>(i) == activeIndex, showClose, [&controller, id = tab->id] { controller.activate(id); },
            [&controller, id = tab->id] { controller.closeTab(id); });
        chip->captureIndicator().show(controller.captureOf(tab->id));
        order.push_back(chip.get());
    }
    std::vector<std::shared_ptr<TabChip>> closed;
    for (auto it = chips_.begin(); it != chips_.end();) {
        if (ids.contains(it->first)) {
            ++it;
            continue;
        }
        it->second->dispose();
        closed.emplace_back(std::move(it->second));
        it = chips_.erase(it);
    }
    row_.setChips(order);
    // A chip may be closed from its own close button: free it once that click is over.
    for (auto& chip : closed) {
        Glib::signal_idle().connect_once([chip]() mutable { chip.reset(); });
    }
}

Gtk::Overlay* TabStrip::_calloutLayer() {
    for (auto* widget = get_parent(); widget; widget = widget->get_parent()) {
        if (auto* overlay = dynamic_cast<Gtk::Overlay*>(widget)) return overlay;
    }
    return nullptr;
}

bool TabStrip::_onWheel(double dx, double dy) {
    auto adjustment = scroller_.get_hadjustment();
    double delta = dy != 0 ? dy : dx;
    if (wheel_->get_unit() == Gdk::ScrollUnit::WHEEL) delta *= wheelStep(adjustment->get_page_size());
    const double lower = adjustment->get_lower();
    const double upper = std::max(lower, adjustment->get_upper() - adjustment->get_page_size());
    const double target = std::clamp(adjustment->get_value() + delta, lower, upper);
    if (target != adjustment->get_value()) adjustment->set_value(target);
    return true;
}

}  // namespace zephra::app
