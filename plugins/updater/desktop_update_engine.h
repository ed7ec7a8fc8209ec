#pragma once
// This program's update engine: reads the feed over HTTPS, offers a newer release for this
// system in its update window (or a notification after a background check), and hands a
// downloaded package to the desktop's Debian package installer only once its signature
// verifies and its own control data names this program, this architecture and the offered,
// newer version.
#include <sigc++/connection.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "plugins/notifications/notifications.h"
#include "plugins/preferences/preferences.h"
#include "plugins/updater/appcast.h"
#include "plugins/updater/https_client.h"
#include "plugins/updater/update_engine.h"
#include "plugins/updater/update_memory.h"

namespace zephra::plugins::updater {

class UpdateWindow;

struct UpdateEngineSetup {
    std::string runningVersion;  // this build's package version
    std::string packageName;     // this program's package
    std::string packageArchitecture;
    std::string systemVersion;   // compared with an item's minimum system version
    std::string publicKeyFile;   // PEM: the keys update packages are signed with
    std::string extraTrustFile;  // see HttpsClient; empty in releases
    Preferences& preferences;                   // the process's one store
    notifications::Notifications& notifications;  // the process's one connection
    std::string downloadFolder;
    std::function<void()> quitProgram;
};

class DesktopUpdateEngine final : public UpdateEngine {
public:
    explicit DesktopUpdateEngine(UpdateEngineSetup setup);
    ~DesktopUpdateEngine() override;

    void setFeedURL(const std::string& url, Accepted done) override;
    void setScheduledCheckInterval(std::int64_t seconds, Accepted done) override;
    void checkForUpdates(bool inBackground, Accepted done) override;

    static constexpr const char* platform = "linux";
    static constexpr std::size_t maxReleaseNotesBytes = 1024 * 1024;
    static constexpr std::uint64_t maxPackageBytes = 1024ull * 1024 * 1024;

private:
    void runCheck(bool interactive);
    void checked(bool interactive, std::optional<std::vector<AppcastItem>> items, const std::string& failure);
    void offer(const AppcastItem& item);
    void notifyAvailable(const AppcastItem& item);
    void scheduleNext(std::int64_t seconds);
    void install();
    void downloaded(const AppcastItem& item, const std::string& path, std::optional<HttpsFailure> failure);
    std::optional<std::string> checkDownload(const AppcastItem& item, const std::string& path) const;
    void handOff(const std::string& path);
    UpdateWindow& window();

    UpdateEngineSetup setup_;
    std::string feedUrl_;
    std::int64_t interval_ = 0;
    UpdateMemory memory_;
    HttpsClient https_;
    std::unique_ptr<UpdateWindow> window_;
    std::optional<AppcastItem> found_;
    std::shared_ptr<HttpsClient::Download> download_;
    bool checking_ = false;
    bool interactiveWaiting_ = false;
    sigc::connection timer_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zephra::plugins::updater
