#pragma once
// The platform facilities the host hands to the application, each by its own interface;
// null while that facility does not exist. The host owns them for the life of the process.
namespace zephra::plugins {

class Preferences;
namespace deep_links {
class DeepLinkReceiver;
}
namespace notifications {
class Notifications;
}
namespace tray {
class TrayIcon;
}
namespace updater {
class UpdateEngine;
}
namespace url_launcher {
class UrlLauncher;
}
namespace web_view {
class WebViewFacility;
}

struct PlatformFacilities {
    deep_links::DeepLinkReceiver* deepLinks = nullptr;
    updater::UpdateEngine* updater = nullptr;
    web_view::WebViewFacility* webViews = nullptr;
    tray::TrayIcon* tray = nullptr;
    url_launcher::UrlLauncher* urlLauncher = nullptr;
    Preferences* preferences = nullptr;
    notifications::Notifications* notifications = nullptr;
};

}  // namespace zephra::plugins
