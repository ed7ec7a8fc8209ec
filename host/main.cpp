// The native host: owns the process, the application object and the one window, and
// starts the application library inside it.
#include <gtkmm/application.h>

#include <memory>

#include "host/app_library.h"
#include "host/engine_window.h"
#include "host/host_identity.h"
#include "host/instance_marker.h"
#include "host/process_arguments.h"
#include "plugins/tray/tray_icon.h"
#include "plugins/url_launcher/url_launcher.h"
#include "plugins/web_view/webkit_web_view_facility.h"

int main(int argc, char** argv) {
    using namespace zephra::host;
    holdInstanceMarker();

    // Non-unique: a second launch is a complete second instance, as the marker says.
    auto app = Gtk::Application::create(applicationId, Gio::Application::Flags::NON_UNIQUE);
    app->property_register_session() = true;

    std::unique_ptr<zephra::plugins::web_view::WebViewFacility> webViews;
    std::unique_ptr<zephra::plugins::tray::HostTrayIcon> tray;
    auto urlLauncher = zephra::plugins::url_launcher::createGioUrlLauncher();
    std::unique_ptr<EngineWindow> window;
    int exitCode = 0;
    app->signal_activate().connect([&] {
        if (window) return;
        window = std::make_unique<EngineWindow>(app, applicationArguments(argc, argv));
        app->signal_query_end().connect([&] { window->sessionEndQueried(); });
        webViews = zephra::plugins::web_view::createWebKitWebViewFacility();
        tray = zephra::plugins::tray::createStatusNotifierTray({applicationId, windowTitle, executableFolder() + "/" + zephra::appAssetsRelativePath, {}});
        window->attachTray(*tray);
        // In registration order; the empty slots are facilities this platform does not have yet.
        std::vector<zephra::PlatformFacility> facilities{
            {"deep_links", nullptr},
            {"updater", nullptr},
            {zephra::plugins::web_view::facilityName, webViews.get()},
            {zephra::plugins::tray::facilityName, static_cast<zephra::plugins::tray::TrayIcon*>(tray.get())},
            {zephra::plugins::url_launcher::facilityName, urlLauncher.get()},
        };
        window->start(executableFolder() + "/" + zephra::appLibraryRelativePath, std::move(facilities), [&] {
            exitCode = 1;
            app->remove_window(*window);
        });
    });
    // The host defines no options of its own: the arguments belong to the application.
    const int loopResult = app->run(1, argv);
    window.reset();
    tray.reset();
    return exitCode != 0 ? exitCode : loopResult;
}
