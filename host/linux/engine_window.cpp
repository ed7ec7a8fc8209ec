#include "host/linux/engine_window.h"

#include <gdk/gdk.h>
#include <gdkmm/monitor.h>
#include <glibmm/main.h>
#include <gtkmm/application.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/stylecontext.h>

#include <algorithm>
#include <iostream>

#include "host/linux/badge_icon.h"
#include "host/linux/host_identity.h"
#include "host/linux/launcher_entry.h"
#include "host/linux/tray_overlay.h"
#include "host/linux/window_activation.h"
#include "host/linux/window_memory.h"
#include "host/linux/window_placement.h"
#include "host/linux/window_renderer.h"

namespace zephra::host {
namespace {

void logLine(const std::string& line) { std::cerr << line << std::endl; }

// How long a start in the tray waits for the desktop's tray to take the icon before it
// shows the window after all: a hidden window nothing can bring back is no start.
constexpr unsigned trayWaitSeconds = 5;

}  // namespace

EngineWindow::EngineWindow(const Glib::RefPtr<Gtk::Application>& application, std::vector<std::string> arguments)
    : application_(application), arguments_(std::move(arguments)), viewContainer_(Gtk::Orientation::VERTICAL), titleBarStyle_(*this) {
    set_application(application);
    set_title(windowTitle);
    set_icon_name(applicationId);
    set_default_size(windowWidth, windowHeight);
    add_css_class("zephra-host");
    set_show_menubar(false);  // the application presents its own menu

    // An empty title bar: client-side decorations keep the resize edges while the
    // application's view covers the caption band.
    auto* titlebar = Gtk::make_managed<Gtk::Box>();
    titlebar->set_visible(false);
    set_titlebar(*titlebar);

    viewContainer_.set_hexpand(true);
    viewContainer_.set_vexpand(true);
    set_child(viewContainer_);

    signal_close_request().connect(sigc::mem_fun(*this, &EngineWindow::onCloseRequest), false);

    auto press = Gtk::GestureClick::create();
    press->set_button(0);
    press->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    press->signal_pressed().connect([this, gesture = press.get()](int, double x, double y) {
        lastPress_ = PointerPress{gesture->get_current_event_device() ? gesture->get_current_event_device()->gobj() : nullptr,
                                  static_cast<int>(gesture->get_current_button()), x, y, gesture->get_current_event_time()};
    });
    add_controller(press);

    auto squareCorners = Gtk::CssProvider::create();
    squareCorners->load_from_data(std::string("window.zephra-host.") + squareCornersClass + " { border-radius: 0; }");
    Gtk::StyleContext::add_provider_for_display(get_display(), squareCorners, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);

    systemTheme_ = std::make_unique<SystemThemePortal>([this](bool dark, bool changed) {
        titleBarStyle_.applySystemDarkMode(dark);
        if (changed && channels_) channels_->notifyTaskbarThemeChanged(dark ? "dark" : "light");
    });
}

EngineWindow::~EngineWindow() { releaseEngine(); }

void EngineWindow::start(const std::string& appLibraryPath, plugins::PlatformFacilities facilities, std::function<void()> failed) {
    startFailed_ = std::move(failed);
    facilities_ = facilities;
    chooseWindowRenderer();
    restoreRememberedSize();
    Gtk::Widget::realize();
    // "solid-csd" where the display cannot draw client-side shadows.
    customFrameActive_ = has_css_class("csd") || has_css_class("solid-csd");
    // The surface's state says how the desktop placed the window: maximised, or tiled by a
    // tiling compositor, which GTK does not count as maximised.
    get_surface()->connect_property_changed("state", sigc::mem_fun(*this, &EngineWindow::followPlacement));
    followPlacement();

    auto library = loadAppLibrary(appLibraryPath);
    if (!library.entry) {
        std::cerr << library.error << std::endl;
        rootSettled_ = true;
        std::exchange(startFailed_, nullptr)();
        return;
    }
    link_ = std::make_unique<channel::MessengerLink>(channel::glibMainLoopPost());
    channels_ = std::make_unique<HostChannels>(link_->hostEnd(), *this);

    EngineContext context;
    context.viewContainer = GTK_WIDGET(viewContainer_.gobj());
    context.messenger = &link_->appEnd();
    context.facilities = &facilities_;
    context.arguments = arguments_;
    context.rootReady = [this](bool built) { rootReady(built); };

    appShutdown_ = library.shutdown;
    if (library.entry(&context) != 0) rootReady(false);
}

void EngineWindow::rootReady(bool built) {
    if (std::exchange(rootSettled_, true)) return;
    if (!built) {
        std::cerr << "Failed to create view controller." << std::endl;
        releaseEngine();
        if (startFailed_) std::exchange(startFailed_, nullptr)();
        return;
    }
    startFailed_ = nullptr;
    // gtkmm lets the main loop end once every window is hidden; ours lives on hidden until
    // "quit", so the application is held until then.
    application_->hold();
    holdingApplication_ = true;
    if (startInTray_ && tray_) return stayInTray();
    // The root is built: show the window with its first frame, never an empty one.
    presentWithActivationToken(*this, std::exchange(firstShowToken_, {}));
    lifecycle_.shown();
}

void EngineWindow::stayInTray() {
    lifecycle_.hidden();
    if (tray_->registered()) return;
    Glib::signal_timeout().connect_seconds_once(
        [this] {
            if (lifecycle_.state() == WindowLifecycle::State::hidden && !get_visible() && !tray_->registered()) presentWindow("");
        },
        trayWaitSeconds);
}

void EngineWindow::setHideOnClose(std::function<bool()> hideOnClose) {
    lifecycle_.setHideOnClose([this, hideOnClose = std::move(hideOnClose)] { return keepRunningInTray_ && (!hideOnClose || hideOnClose()); });
}

void EngineWindow::restoreRememberedSize() {
    if (!preferences_) return;
    auto remembered = readRememberedWindow(*preferences_, logLine);
    if (!remembered) return;
    auto display = get_display();
    auto monitors = display ? display->get_monitors() : nullptr;
    int monitorWidth = 0, monitorHeight = 0;
    // Where the window will open is not known yet; the largest monitor bounds any of them.
    for (guint i = 0; monitors && i < monitors->get_n_items(); ++i) {
        auto monitor = std::dynamic_pointer_cast<Gdk::Monitor>(monitors->get_object(i));
        if (!monitor) continue;
        Gdk::Rectangle area;
        monitor->get_geometry(area);
        monitorWidth = std::max(monitorWidth, area.get_width());
        monitorHeight = std::max(monitorHeight, area.get_height());
    }
    const auto fitted = fitToMonitor(*remembered, monitorWidth, monitorHeight);
    set_default_size(fitted.width, fitted.height);
    if (fitted.maximized) maximize();
}

void EngineWindow::saveRememberedSize() {
    if (!preferences_ || !rootSettled_) return;
    int width = 0, height = 0;
    // GTK keeps the size the window has when not maximised here: the size to restore.
    get_default_size(width, height);
    if (width <= 0 || height <= 0) {
        width = get_width();
        height = get_height();
    }
    if (width <= 0 || height <= 0) return;
    saveRememberedWindow(*preferences_, {width, height, is_maximized()}, logLine);
}

void EngineWindow::releaseEngine() {
    if (appShutdown_) std::exchange(appShutdown_, nullptr)();
    while (auto* child = viewContainer_.get_first_child()) viewContainer_.remove(*child);
    channels_.reset();
    // The link itself stays until the window goes: a page that GTK still holds may call
    // the host while the loop runs on, and finds no handler instead of a freed messenger.
}

bool EngineWindow::onCloseRequest() {
    saveRememberedSize();
    if (lifecycle_.closeRequested() == WindowLifecycle::CloseAction::hide) {
        set_visible(false);
    } else {
        destroyHostWindow();
    }
    return true;  // never let GTK destroy the window behind our back
}

void EngineWindow::destroyHostWindow() {
    lifecycle_.destroyed();
    releaseEngine();
    set_visible(false);
    // Without the window and the hold the main loop ends with exit code 0.
    if (get_application()) application_->remove_window(*this);
    if (std::exchange(holdingApplication_, false)) application_->release();
}

void EngineWindow::showWindow() {
    // A click on the tray icon hands over the token that lets the window come forward.
    presentWindow(tray_ ? tray_->takeActivationToken().value_or("") : "");
}

bool EngineWindow::activateForLaunch(const std::string& activationToken) {
    switch (lifecycle_.state()) {
        case WindowLifecycle::State::destroyed: return false;
        case WindowLifecycle::State::createdHidden:
            // Still starting: the first present carries the token.
            if (!activationToken.empty()) firstShowToken_ = activationToken;
            return true;
        case WindowLifecycle::State::shown:
        case WindowLifecycle::State::hidden: presentWindow(activationToken); return true;
    }
    return false;
}

void EngineWindow::presentWindow(const std::string& activationToken) {
    // gtkmm detaches a hidden window from the application; application actions and
    // shortcuts need it back.
    if (!get_application()) set_application(application_);
    // The launcher's token lets the window manager raise us instead of only flagging us;
    // on X11 presenting also restores a minimised window.
    presentWithActivationToken(*this, activationToken);
    lifecycle_.shown();
}

void EngineWindow::hideWindow() {
    set_visible(false);
    lifecycle_.hidden();
}

void EngineWindow::startDrag() {
    auto surface = get_surface();
    // A secondary press on the caption band opens the application's menu, not a move.
    if (!surface || !lastPress_ || lastPress_->button != GDK_BUTTON_PRIMARY || !GDK_IS_TOPLEVEL(surface->gobj())) return;
    double offsetX = 0, offsetY = 0;
    gtk_native_get_surface_transform(GTK_NATIVE(gobj()), &offsetX, &offsetY);
    gdk_toplevel_begin_move(GDK_TOPLEVEL(surface->gobj()), lastPress_->device, lastPress_->button,
                            lastPress_->x + offsetX, lastPress_->y + offsetY, lastPress_->time);
}

void EngineWindow::minimizeWindow() { minimize(); }

void EngineWindow::maximizeRestore() {
    if (is_maximized()) {
        unmaximize();
    } else {
        maximize();
    }
}

void EngineWindow::requestClose() {
    // Handled later, like a close from the desktop.
    Glib::signal_idle().connect_once([this] {
        if (lifecycle_.state() != WindowLifecycle::State::destroyed) close();
    });
}

bool EngineWindow::isWindowMaximized() const { return fillsItsPlace_; }

void EngineWindow::followPlacement() {
    auto surface = get_surface();
    if (!surface || !GDK_IS_TOPLEVEL(surface->gobj())) return;
    const auto placement = placementOf(gdk_toplevel_get_state(GDK_TOPLEVEL(surface->gobj())));
    // Said once per change: what the desktop did to the window is otherwise hard to tell
    // from a report.
    if (placement.squareCorners != has_css_class(squareCornersClass) || placement.fillsItsPlace != fillsItsPlace_) {
        std::cerr << "[window] placed " << (placement.fillsItsPlace ? "filling its place" : placement.squareCorners ? "against an edge" : "freely")
                  << std::endl;
    }
    if (placement.squareCorners) {
        add_css_class(squareCornersClass);
    } else {
        remove_css_class(squareCornersClass);
    }
    if (std::exchange(fillsItsPlace_, placement.fillsItsPlace) != placement.fillsItsPlace && customFrameActive_ && channels_) {
        channels_->notifyWindowStateChanged(placement.fillsItsPlace);
    }
}

void EngineWindow::quit() {
    if (lifecycle_.state() != WindowLifecycle::State::destroyed) saveRememberedSize();
    lifecycle_.quit();
    destroyHostWindow();
}

void EngineWindow::applyTitleBarTheme(const TitleBarTheme& theme) { titleBarStyle_.apply(theme); }

std::string EngineWindow::taskbarThemeMode() const { return systemTheme_->mode(); }

void EngineWindow::updateTaskbarBadge(std::int64_t count) {
    badgeOverlay_ = renderBadgeIcon(count);
    publishLauncherCount(desktopEntryId, count);
    if (tray_) tray_->setOverlay(trayOverlayImage(badgeOverlay_));
}

void EngineWindow::attachTray(plugins::tray::HostTrayIcon& tray) {
    tray_ = &tray;
    tray_->setOverlay(trayOverlayImage(badgeOverlay_));
}

}  // namespace zephra::host
