#pragma once
// One tab in the strip: its title, its close button and its Spec URL callout. A chip
// stays the same widget for as long as its tab exists, so hover, callout and copy
// state survive reorders.
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/overlay.h>
#include <gtkmm/widget.h>

#include <functional>
#include <memory>

#include "app/support/scheduler.h"
#include "app/tab_strip/capture_indicator.h"
#include "app/tab_strip/spec_url_callout.h"
#include "app/tab_strip/spec_url_callout_state.h"
#include "app/tab_strip/tab_chip_title.h"
#include "app/tabs/tabs_controller.h"

namespace zephra::app {

class TabChip : public Gtk::Widget {
public:
    static constexpr int minWidth = 120;
    static constexpr int maxWidth = 260;
    static constexpr const char* closeTooltip = "Close tab";
    // What a screen reader calls a tab whose page has no title yet.
    static constexpr const char* untitledLabel = "Untitled tab";

    // The overlay layer the callout is shown in (above the strip and the web views),
    // looked up when the callout first opens; without one there is no callout.
    using CalloutLayer = std::function<Gtk::Overlay*()>;

    TabChip(Scheduler& scheduler, CalloutLayer calloutLayer);
    ~TabChip() override;

    void update(std::shared_ptr<TabEntry> entry, bool isActive, bool showClose, std::function<void()> onActivate,
                std::function<void()> onClose);
    // Its tab is gone: the callout closes and its timers stop.
    void dispose();
    // The row scrolled: the chip moved without being allocated again.
    void rowScrolled();

    bool isActive() const { return active_; }
    const Gtk::Label& title() const { return title_; }
    Gtk::Button& closeButton() { return close_; }
    CaptureIndicator& captureIndicator() { return capture_; }
    SpecUrlCallout& callout() { return callout_; }

protected:
    Gtk::SizeRequestMode get_request_mode_vfunc() const override;
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                       int& naturalBaseline) const override;
    void size_allocate_vfunc(int width, int height, int baseline) override;
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

private:
    void _onChipTap(double x, double y);
    void _writeClipboard(const std::string& text, std::function<void(bool)> done);
    void _syncCallout();
    bool _attachCallout();
    void _detachCallout();
    bool _placeCallout(Gtk::Widget* child, Gdk::Rectangle& allocation);
    void _queuePlacement();

    CalloutLayer calloutLayer_;
    Gtk::Box content_;
    TabChipTitle title_;
    CaptureIndicator capture_;
    Gtk::Button close_;
    Gtk::Box closeGap_;
    SpecUrlCallout callout_;
    Gtk::Overlay* layer_ = nullptr;
    sigc::connection placement_;
    sigc::connection layerGone_;
    std::unique_ptr<SpecUrlCalloutState> state_;
    std::shared_ptr<TabEntry> entry_;
    bool active_ = false;
    std::function<void()> onActivate_;
    std::function<void()> onClose_;
};

}  // namespace zephra::app
