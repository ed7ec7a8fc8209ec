/*
 * A tab chip whose only child is content_: the title, the capture indicator, and either the close
 * button or a gap box. Size, allocation and drawing are passed straight to content_, with the
 * width clamped between minWidth and maxWidth. Key, tap and hover controllers feed the activate
 * and close callbacks and SpecUrlCalloutState. The state's changed callback, update(), map and
 * unmap all lead to _syncCallout. That method adds the callout to the overlay layer the first time
 * it is needed, then shows or hides it. The layer's child-position signal is handled here to keep
 * the callout under the chip.
 */
#include "app/tab_strip/tab_chip.h"

#include <gdkmm/clipboard.h>
#include <gdkmm/contentprovider.h>
#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/eventcontrollermotion.h>
#include <gtkmm/gestureclick.h>
#include <gtkmm/snapshot.h>

#include <algorithm>

#include "app/tab_strip/spec_url.h"
#include "app/widgets/accessible.h"
#include "app/widgets/material_icon.h"

namespace zephra::app {
namespace {

constexpr int sideGap = 3;
constexpr int verticalGap = 7;
constexpr int titleGap = 6;
constexpr int closeGlyphSize = 15;

}  // namespace

TabChip::TabChip(Scheduler& scheduler, CalloutLayer calloutLayer)
    : calloutLayer_(std::move(calloutLayer)),
      content_(Gtk::Orientation::HORIZONTAL),
      callout_({.onCopy = [this] { state_ ? state_->copy(callout_.url()) : void(); },
                .onEnter = [this] { state_ ? state_->enter(false) : void(); },
                .onLeave = [this] { state_ ? state_->exit(false) : void(); }}) {
    // The URL source reads entry_, which stays null until the first update(), so the callout
    // cannot open before then.
    state_ = std::make_unique<SpecUrlCalloutState>(
        scheduler, [this]() -> std::optional<std::string> { return entry_ ? copyableSpecUrl(*entry_) : std::nullopt; },
        [this](const std::string& text, std::function<void(bool)> done) { _writeClipboard(text, std::move(done)); },
        [this] { _syncCallout(); });

    setAccessibleRole(*this, GTK_ACCESSIBLE_ROLE_TAB);
    // Reached with Tab and the arrow keys; Enter or Space selects, Delete closes.
    set_focusable(true);
    add_css_class("zephra-tab-chip-holder");
    auto keys = Gtk::EventControllerKey::create();
    keys->signal_key_pressed().connect(
        [this](guint key, guint, Gdk::ModifierType) {
            if (key == GDK_KEY_Return || key == GDK_KEY_KP_Enter || key == GDK_KEY_space) {
                // Copied before the call, because the action can rebuild the strip and call
                // update() on this chip, which replaces onActivate_ while it runs.
                if (auto onActivate = onActivate_) onActivate();
                return true;
            }
            if (key == GDK_KEY_Left || key == GDK_KEY_Right) {
                // The row keeps its chips in strip order.
                auto* next = key == GDK_KEY_Left ? get_prev_sibling() : get_next_sibling();
                // At either end of the row there is no sibling, and the key is still consumed.
                if (next) next->grab_focus();
                return true;
            }
            // Delete closes only when update() made the close button visible.
            if (key == GDK_KEY_Delete && close_.get_visible()) {
                if (auto onClose = onClose_) onClose();
                return true;
            }
            return false;
        },
        false);
    add_controller(keys);
    set_margin_start(sideGap);
    set_margin_end(sideGap);
    set_margin_top(verticalGap);
    set_margin_bottom(verticalGap);

    title_.set_hexpand(true);
    title_.set_margin_end(titleGap);
    close_.add_css_class("zephra-tab-chip-close");
    close_.set_child(*Gtk::make_managed<MaterialIcon>("close", closeGlyphSize));
    setTooltipAndLabel(close_, closeTooltip);
    close_.set_focus_on_click(false);
    close_.set_valign(Gtk::Align::CENTER);
    close_.signal_clicked().connect([this] {
        // Closing rebuilds the strip, which may update this chip while the action runs.
        if (auto onClose = onClose_) onClose();
    });
    // Shown in place of the close button when it is hidden (see update), keeping a titleGap-wide
    // space at the chip's end.
    closeGap_.set_size_request(titleGap, -1);

    content_.add_css_class("zephra-tab-chip");
    content_.append(title_);
    content_.append(capture_);
    content_.append(close_);
    content_.append(closeGap_);
    // The custom widget must unparent this in its destructor, which it does.
    content_.set_parent(*this);

    auto tap = Gtk::GestureClick::create();
    // Acts on release rather than press.
    tap->signal_released().connect([this](int, double x, double y) { _onChipTap(x, y); });
    add_controller(tap);
    auto hover = Gtk::EventControllerMotion::create();
    hover->signal_enter().connect([this](double, double) {
        if (state_) state_->enter(true);
    });
    hover->signal_leave().connect([this] {
        if (state_) state_->exit(true);
    });
    add_controller(hover);
    // Not drawn while the chip is not laid out.
    signal_map().connect([this] { _syncCallout(); });
    signal_unmap().connect([this] { _syncCallout(); });
}

TabChip::~TabChip() {
    // The state goes first, so none of its callbacks can reach _syncCallout while the callout is
    // being detached. The callout's parent is the layer, not this chip, so it has to be removed
    // from there.
    state_.reset();
    _detachCallout();
    content_.unparent();
}

void TabChip::update(std::shared_ptr<TabEntry> entry, bool isActive, bool showClose, std::function<void()> onActivate,
                     std::function<void()> onClose) {
    entry_ = std::move(entry);
    active_ = isActive;
    onActivate_ = std::move(onActivate);
    onClose_ = std::move(onClose);
    // Skips set_text when the title is unchanged.
    if (title_.get_text().raw() != entry_->title) title_.set_text(entry_->title);
    setAccessibleLabel(*this, entry_->title.empty() ? untitledLabel : entry_->title);
    setAccessibleSelected(*this, isActive);
    if (isActive) {
        content_.add_css_class("zephra-tab-chip-active");
    } else {
        content_.remove_css_class("zephra-tab-chip-active");
    }
    close_.set_visible(showClose);
    closeGap_.set_visible(!showClose);
    // A new entry can change the URL source's answer, so the callout may open or close here.
    _syncCallout();
}

void TabChip::dispose() {
    // The chip object outlives this call, but its callbacks and the callout stop.
    state_.reset();
    onActivate_ = nullptr;
    onClose_ = nullptr;
    _detachCallout();
}

void TabChip::rowScrolled() { _queuePlacement(); }

void TabChip::_queuePlacement() {
    // Queuing allocation on the layer runs its get-child-position signal again, which reaches
    // _placeCallout.
    if (layer_ && callout_.get_visible()) layer_->queue_allocate();
}

void TabChip::_onChipTap(double x, double y) {
    auto* target = pick(x, y);
    // A tap on the close button or the capture indicator belongs to that control, so the chip
    // ignores it.
    for (Gtk::Widget* control : {static_cast<Gtk::Widget*>(&close_), static_cast<Gtk::Widget*>(&capture_)}) {
        if (target && (target == control || target->is_ancestor(*control))) return;
    }
    // Activation first, then the copy, which happens only if the callout is already shown.
    if (auto onActivate = onActivate_) onActivate();
    if (state_) state_->chipTapped();
}

void TabChip::_writeClipboard(const std::string& text, std::function<void(bool)> done) {
    Glib::Value<Glib::ustring> value;
    value.init(value.value_type());
    value.set(text);
    // set_content reports its result at once, so done runs before this returns.
    done(get_clipboard()->set_content(Gdk::ContentProvider::create(value)));
}

void TabChip::_syncCallout() {
    const auto url = state_ ? state_->content() : std::nullopt;
    // The layer is looked up only once there is a URL and the chip is mapped. If any of the three
    // is missing, the callout is hidden.
    if (url && get_mapped() && _attachCallout()) {
        callout_.showContent(*url, state_->copied());
        callout_.set_visible(true);
        _queuePlacement();
    } else {
        callout_.set_visible(false);
    }
}

bool TabChip::_attachCallout() {
    if (layer_) return true;
    layer_ = calloutLayer_ ? calloutLayer_() : nullptr;
    if (!layer_) return false;
    layer_->add_overlay(callout_);
    // Connected ahead of the default handler so this position wins. For other overlay children it
    // returns false and leaves them alone.
    placement_ = layer_->signal_get_child_position().connect(sigc::mem_fun(*this, &TabChip::_placeCallout), false);
    // If the layer is destroyed first, the pointer and connections are dropped so later detaching
    // does not touch it; the next sync looks a layer up again.
    layerGone_ = layer_->signal_destroy().connect([this] {
        placement_.disconnect();
        layerGone_.disconnect();
        layer_ = nullptr;
    });
    return true;
}

void TabChip::_detachCallout() {
    placement_.disconnect();
    layerGone_.disconnect();
    // Removes the callout only while the layer is still its parent.
    if (layer_ && callout_.get_parent() == layer_) layer_->remove_overlay(callout_);
    layer_ = nullptr;
}

bool TabChip::_placeCallout(Gtk::Widget* child, Gdk::Rectangle& allocation) {
    if (child != &callout_) return false;
    int minimumWidth = 0, width = 0, minimumHeight = 0, height = 0, baseline = 0;
    // Natural width first, then the height for that width; baseline is only scratch.
    callout_.measure(Gtk::Orientation::HORIZONTAL, -1, minimumWidth, width, baseline, baseline);
    callout_.measure(Gtk::Orientation::VERTICAL, width, minimumHeight, height, baseline, baseline);
    double x = 0, y = 0;
    // The chip's bottom-left corner in the layer's coordinates. If that cannot be translated, the
    // callout goes to the layer's origin.
    if (!translate_coordinates(*layer_, 0, get_height(), x, y)) {
        allocation = Gdk::Rectangle(0, 0, width, height);
        return true;
    }
    // Under the chip's left edge, but never cut off by the layer's right edge.
    const int left = std::clamp(static_cast<int>(x), 0, std::max(0, layer_->get_width() - width));
    // Example: layer 800 wide, callout 300, chip at x 600 gives clamp(600, 0, 500) = 500. A
    // callout wider than the layer sits at 0.
    allocation = Gdk::Rectangle(left, static_cast<int>(y) + SpecUrlCallout::gapBelowChip, width, height);
    return true;
}

Gtk::SizeRequestMode TabChip::get_request_mode_vfunc() const { return Gtk::SizeRequestMode::CONSTANT_SIZE; }

void TabChip::measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                            int& naturalBaseline) const {
    content_.measure(orientation, forSize, minimum, natural, minimumBaseline, naturalBaseline);
    if (orientation == Gtk::Orientation::HORIZONTAL) {
        // Example: content minimum 50 and natural 400 become 120 and 260.
        minimum = std::clamp(minimum, minWidth, maxWidth);
        natural = std::clamp(natural, minimum, maxWidth);
    }
}

void TabChip::size_allocate_vfunc(int width, int height, int baseline) {
    // The chip's margins lie outside this allocation, so content_ fills all of it.
    content_.size_allocate(Gtk::Allocation(0, 0, width, height), baseline);
    // The callout follows the chip wherever the row moves it.
    _queuePlacement();
}

void TabChip::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) { snapshot_child(content_, snapshot); }

}  // namespace zephra::app
