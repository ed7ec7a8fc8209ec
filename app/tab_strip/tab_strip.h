#pragma once
// The bar above the web views: Back, one chip per tab, New tab, the page's trailing
// widget and, once the host draws its custom frame, the window's caption buttons. Parts
// without a control move the window when pressed. The strip keeps no tab state: it shows
// the controller's list and turns every user action into a call on the controller or on
// one of the page's actions, which it never waits for. The chips' Spec URL callouts are
// shown in the nearest Gtk::Overlay around the strip (the application root).
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/eventcontrollerscroll.h>
#include <gtkmm/overlay.h>
#include <gtkmm/scrolledwindow.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/support/observable_value.h"
#include "app/support/scheduler.h"
#include "app/tab_strip/tab_chip.h"
#include "app/tab_strip/tab_chip_row.h"
#include "app/tabs/tabs_controller.h"

namespace zephra::app {

struct TabStripInputs {
    TabsController& controller;
    // Placed after New tab (the MCP pill); may be null. It must be managed or outlive
    // the strip.
    Gtk::Widget* trailing = nullptr;
    std::function<void()> onBack;
    std::function<void()> onStartDrag;
    std::function<void()> onMinimize;
    std::function<void()> onMaximizeRestore;
    std::function<void()> onCloseWindow;
    // True while the window is maximised; must outlive the strip.
    ObservableValue<bool>& maximized;
    // True once the host has reported its custom frame active.
    bool showWindowControls = false;
    // The timers of the chips' Spec URL callouts.
    Scheduler& scheduler;
    // "Stop" or "Mute" chosen on a tab's capture indicator.
    std::function<void(const std::string& tabId, plugins::web_view::CaptureDevice, plugins::web_view::CaptureActivity)>
        onCaptureChange = nullptr;
};

class TabStrip : public Gtk::Box {
public:
    static constexpr int height = 48;
    static constexpr const char* backTooltip = "Back";
    static constexpr const char* newTabTooltip = "New tab";

    explicit TabStrip(TabStripInputs inputs);
    ~TabStrip() override;

    // The default bar while false, the bar with caption buttons while true.
    void setShowWindowControls(bool show);
    bool showWindowControls() const { return inputs_.showWindowControls; }

    // The chip of a tab, while the tab exists.
    TabChip* chipFor(const std::string& tabId);
    Gtk::ScrolledWindow& chipScroller() { return scroller_; }

private:
    void _build();
    void _buildDefaultBar();
    // The bar with our own caption buttons, for a custom frame on any desktop; the name is
    // the one the behaviour gives it.
    void _buildWindowsBar();
    void _buildChips();
    void _detachSharedParts();
    bool _onWheel(double dx, double dy);
    Gtk::Overlay* _calloutLayer();

    TabStripInputs inputs_;
    Gtk::Button back_;
    Gtk::Button addTab_;
    TabChipRow row_;
    Gtk::ScrolledWindow scroller_;
    Glib::RefPtr<Gtk::EventControllerScroll> wheel_;
    std::map<std::string, std::unique_ptr<TabChip>> chips_;
    Observable::ListenerId listener_ = 0;
};

}  // namespace zephra::app
