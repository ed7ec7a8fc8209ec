// The native host: owns the process, the application object and the one window, and
// starts the application library inside it.
#include <gtkmm/application.h>

#include <cstdlib>
#include <iostream>
#include <memory>

#include "host/linux/app_library.h"
#include "host/linux/engine_window.h"
#include "host/linux/forwarded_arguments.h"
#include "host/linux/host_identity.h"
#include "host/linux/instance_launch.h"
#include "host/linux/process_arguments.h"
#include "host/linux/session_instance_bus.h"
#include "plugins/deep_links/argument_deep_links.h"
#include "plugins/notifications/desktop_notifications.h"
#include "plugins/platform_facilities.h"
#include "plugins/preferences/preference_store.h"
#include "plugins/tray/tray_icon.h"
#include "plugins/updater/desktop_update_engine.h"
#include "plugins/updater/updater_build_settings.h"
#include "plugins/url_launcher/url_launcher.h"
#include "plugins/web_view/webkit_web_view_facility.h"

namespace {

zephra::plugins::updater::UpdateEngineSetup updateEngineSetup(zephra::plugins::Preferences& preferences,
                                                               zephra::plugins::notifications::Notifications& notifications,
                                                               std::function<void()> quitProgram) {
    namespace settings = zephra::plugins::updater::settings;
    gchar* systemVersion = g_get_os_info(G_OS_INFO_KEY_VERSION_ID);
    zephra::plugins::updater::UpdateEngineSetup setup{
        settings::runningVersion,
        settings::packageName,
        settings::packageArchitecture,
        systemVersion ? systemVersion : "",
        zephra::host::executableFolder() + "/" + settings::signingKeyRelativePath,
        settings::extraTrustFile,
        preferences,
        notifications,
        std::string(g_get_user_cache_dir()) + "/zephra-ai/updates",
        std::move(quitProgram),
    };
    g_free(systemVersion);
    return setup;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace zephra::host;
    const auto arguments = applicationArguments(argc, argv);

    std::unique_ptr<EngineWindow> window;
    int exitCode = 0;
    // The link this launch was given; the links of later launches come in through the
    // forwarded arguments.
    zephra::plugins::deep_links::ArgumentDeepLinks deepLinks(arguments);
    ForwardedArgumentsHandler forwardedArguments = [&deepLinks](const std::vector<std::string>& forwarded) {
        logForwardedArguments(forwarded);
        deepLinks.receiveArguments(forwarded);
    };

    // One running instance per session: a later launch hands its arguments and token over
    // and ends here, before any window or application library exists.
    SessionInstanceBus instanceBus([&](const LaunchRequest& launch) {
        if (!window || exitCode != 0 || !window->activateForLaunch(launch.activationToken)) return false;
        forwardedArguments(launch.arguments);
        return true;
    });
    SteadyLaunchClock clock;
    const auto token = launchActivationToken([](const char* name) { return std::getenv(name); });
    const auto launch = decideLaunch(instanceBus, {arguments, token}, clock);
    if (!launch.logLine.empty()) std::cerr << launch.logLine << std::endl;
    if (launch.role == LaunchDecision::Role::forwarded) return 0;

    // X11 docks match the window's WM_CLASS, taken from the program name, with the desktop
    // entry's StartupWMClass.
    g_set_prgname(applicationId);
    // Non-unique for GTK: which instance runs is settled above.
    auto app = Gtk::Application::create(applicationId, Gio::Application::Flags::NON_UNIQUE);
    app->property_register_session() = true;

    // One store and one notification connection for the application and the update engine.
    auto preferences = zephra::plugins::PreferenceStore::openOrEmpty(zephra::plugins::PreferenceStore::defaultPath());
    zephra::plugins::notifications::DesktopNotifications notifications({windowTitle, applicationId});
    std::unique_ptr<zephra::plugins::web_view::WebViewFacility> webViews;
    std::unique_ptr<zephra::plugins::tray::HostTrayIcon> tray;
    auto urlLauncher = zephra::plugins::url_launcher::createGioUrlLauncher();
    std::unique_ptr<zephra::plugins::updater::DesktopUpdateEngine> updater;
    app->signal_activate().connect([&] {
        if (window) return;
        window = std::make_unique<EngineWindow>(app, arguments);
        app->signal_query_end().connect([&] { window->sessionEndQueried(); });
        webViews = zephra::plugins::web_view::createWebKitWebViewFacility();
        tray = zephra::plugins::tray::createStatusNotifierTray({applicationId, windowTitle, executableFolder() + "/" + zephra::appAssetsRelativePath, {}});
        window->attachTray(*tray);
        // Without a tray icon nothing could bring a hidden window back: closing then quits.
        window->setHideOnClose([&] { return tray->registered(); });
        updater = std::make_unique<zephra::plugins::updater::DesktopUpdateEngine>(updateEngineSetup(preferences, notifications, [&] { window->quit(); }));
        zephra::plugins::PlatformFacilities facilities{
            .deepLinks = &deepLinks,
            .updater = updater.get(),
            .webViews = webViews.get(),
            .tray = tray.get(),
            .urlLauncher = urlLauncher.get(),
            .preferences = &preferences,
            .notifications = &notifications,
        };
        window->start(executableFolder() + "/" + zephra::appLibraryRelativePath, facilities, [&] {
            exitCode = 1;
            app->remove_window(*window);
        });
    });
    // The host defines no options of its own: the arguments belong to the application.
    const int loopResult = app->run(1, argv);
    // The next launch owns the name at once instead of waiting for the teardown below.
    instanceBus.release();
    updater.reset();
    window.reset();
    tray.reset();
    return exitCode != 0 ? exitCode : loopResult;
}
