/*
 * Carries out the page's browser actions on the active tab's view, found through the web view
 * host. PageZoom holds the levels per origin, and applyZoom pushes them to every loaded view
 * whenever the zoom, the tabs or a new view changes. The find bar is laid over the host, and the
 * host's view-ended and tab-closed events are forwarded to it so per-tab searches stay in step.
 * Wheel zoom and the side mouse buttons are caught on the host in the capture phase.
 */
#include "app/page_tools/page_tools.h"

#include <gtkmm/eventcontrollerscroll.h>
#include <gtkmm/gestureclick.h>

#include "app/support/debug_log.h"

namespace zephra::app {
namespace {

// The mouse's side buttons, as X11 and Wayland number them.
constexpr guint backButton = 8;
constexpr guint forwardButton = 9;

}  // namespace

using plugins::web_view::PageCommands;

PageTools::PageTools(TabsController& tabs, WebViewHost& host, Gtk::Overlay& overlay,
                     plugins::Preferences* prefs, PageZoom::OriginOf originOf, std::function<void()> goBack)
    : tabs_(tabs), host_(host), goBack_(std::move(goBack)), zoom_(std::move(prefs), std::move(originOf)) {
    // The find bar resolves commands for any tab id, not only the active one, since reports and
    // closes are per tab. Closing the bar hands focus back to the active view.
    findBar_ = Gtk::make_managed<FindBar>(
        tabs_,
        [this](const std::string& tabId) -> PageCommands* {
            auto* controller = host_.controllerFor(tabId);
            return controller ? controller->commands() : nullptr;
        },
        [this] { host_.focusActiveView(); });
    overlay.add_overlay(*findBar_);
    // The indicator reads the active URL with the same view-then-tab fallback.
    indicator_ = Gtk::make_managed<ZoomIndicator>(zoom_, tabs_, [this] { return activeUrl(); });
    zoomListener_ = zoom_.addListener([this] { applyZoom(); });
    tabsListener_ = tabs_.addListener([this] { applyZoom(); });
    installPointerControls(host_);
    TabViewListener listener;
    // A newly created view gets its origin's level at once.
    listener.viewCreated = [this](const std::string&, plugins::web_view::WebViewController&) { applyZoom(); };
    listener.viewEnded = [this](const std::string& tabId) { findBar_->viewEnded(tabId); };
    listener.tabClosed = [this](const std::string& tabId) { findBar_->tabRemoved(tabId); };
    subscription_ = host_.events().subscribe(std::move(listener));
}

// Both listeners capture this, so they are removed here.
PageTools::~PageTools() {
    zoom_.removeListener(zoomListener_);
    tabs_.removeListener(tabsListener_);
}

PageCommands* PageTools::activeCommands() const {
    auto* controller = host_.activeController();
    return controller ? controller->commands() : nullptr;
}

std::string PageTools::activeUrl() const {
    auto* controller = host_.activeController();
    // Prefers the view's current URL; before a view exists or has loaded, the tab's stored URL.
    if (controller && !controller->url().empty()) return controller->url();
    auto tab = tabs_.activeTab();
    return tab ? tab->url : "";
}

void PageTools::reload(bool bypassCache) {
    if (auto* commands = activeCommands()) commands->reload(bypassCache);
}

void PageTools::goForward() {
    if (auto* commands = activeCommands()) commands->goForward();
}

void PageTools::zoomIn() { zoom_.zoomIn(activeUrl()); }

void PageTools::zoomOut() { zoom_.zoomOut(activeUrl()); }

void PageTools::resetZoom() { zoom_.reset(activeUrl()); }

void PageTools::find() { findBar_->open(); }

void PageTools::print() {
    auto* commands = activeCommands();
    if (!commands) return;
    // The completion only logs when printed comes back false.
    commands->print({"", [](bool printed) {
                         if (!printed) debugLog("[print] the page was not printed");
                     }});
}

// Every view of an origin shows that origin's level. Views keep their level across
// navigations, so a view that moved to another origin is set again here.
void PageTools::applyZoom() {
    for (const auto& tab : tabs_.tabs()) {
        auto* controller = host_.controllerFor(tab->id);
        PageCommands* commands = controller ? controller->commands() : nullptr;
        // Tabs without a loaded view are skipped; they get their level when viewCreated fires.
        if (!commands) continue;
        const std::string url = controller->url().empty() ? tab->url : controller->url();
        const double level = zoom_.levelFor(url);
        // Sets only differing levels, since this runs on every tab change.
        if (commands->zoomLevel() != level) commands->setZoomLevel(level);
    }
    indicator_->refresh();
}

void PageTools::installPointerControls(Gtk::Widget& host) {
    // Capture phase on the host: seen before the page, which would scroll instead.
    auto wheel = Gtk::EventControllerScroll::create();
    // Vertical, discrete: one zoom step per wheel notch; dy below 0 (scrolling up) zooms in.
    wheel->set_flags(Gtk::EventControllerScroll::Flags::VERTICAL | Gtk::EventControllerScroll::Flags::DISCRETE);
    wheel->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    wheel->signal_scroll().connect(
        [this, controller = wheel.get()](double, double dy) {
            const auto state = controller->get_current_event_state();
            // Returning false without Ctrl, or with no vertical movement, lets the page scroll as
            // usual.
            if ((state & Gdk::ModifierType::CONTROL_MASK) != Gdk::ModifierType::CONTROL_MASK || dy == 0) return false;
            if (dy < 0) {
                zoomIn();
            } else {
                zoomOut();
            }
            return true;
        },
        false);
    host.add_controller(wheel);

    auto buttons = Gtk::GestureClick::create();
    // Button 0 listens to every button so the side buttons reach the handler; other presses return
    // unclaimed and go on to the page.
    buttons->set_button(0);
    buttons->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    buttons->signal_pressed().connect([this, gesture = buttons.get()](int, double, double) {
        const guint button = gesture->get_current_button();
        if (button != backButton && button != forwardButton) return;
        // Claiming keeps the side-button press from reaching the page.
        gesture->set_state(Gtk::EventSequenceState::CLAIMED);
        if (button == backButton) {
            // Back uses the page's own action; forward goes straight to the view's commands.
            if (goBack_) goBack_();
        } else {
            goForward();
        }
    });
    host.add_controller(buttons);
}

}  // namespace zephra::app
