/*
 * Drives the update cycle for this program on the GLib main loop. checkForUpdates either runs a
 * check at once when asked by the user, or, in the background, only once the interval since the
 * remembered last check has passed, and otherwise arms a timer. runCheck fetches the feed through
 * https_. checked picks an item with chooseUpdate and then shows it in the window or posts a
 * notification. install downloads the item's first enclosure. downloaded verifies the file through
 * checkDownload, and handOff opens it with the desktop's default handler for Debian packages.
 * Every asynchronous callback holds a watch from lifetime_ and does nothing once the engine is
 * gone.
 */
#include "plugins/updater/desktop_update_engine.h"

#include <gdk/gdk.h>
#include <gio/gio.h>
#include <glib/gstdio.h>
#include <glibmm/main.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "common/log_text.h"
#include "common/web_address.h"
#include "plugins/updater/package_identity.h"
#include "plugins/updater/private_folder.h"
#include "plugins/updater/update_schedule.h"
#include "plugins/updater/update_signature.h"
#include "plugins/updater/update_window.h"

namespace zephra::plugins::updater {
namespace {

// What the package goes to the desktop as, whatever type the (unsigned) feed names.
constexpr const char* packageType = "application/vnd.debian.binary-package";

// Lines carry text of the feed and of the update server: escaped whole, each stays one line.
void log(const std::string& line) { std::cerr << "[update] " << common::escapeControlCharacters(line) << std::endl; }

// Wall-clock seconds since the Unix epoch; g_get_real_time gives microseconds.
std::int64_t nowSeconds() { return g_get_real_time() / G_USEC_PER_SEC; }

// The engine answers from the main loop, never inside the caller's own call.
void acceptLater(UpdateEngine::Accepted done, std::optional<std::string> error = std::nullopt) {
    if (!done) return;
    Glib::signal_idle().connect_once([done = std::move(done), error = std::move(error)] { done(error); });
}

// What the HTTPS client can fetch: an https address that names a host.
bool isHttpsUrl(const std::string& url) {
    const auto parts = partsOf(url);
    return parts && parts->scheme == "https" && !parts->host.empty();
}

// The last path segment, reduced to characters that cannot leave the download folder.
std::string packageFileName(const std::string& url) {
    std::string name;
    GUri* uri = g_uri_parse(url.c_str(), G_URI_FLAGS_NONE, nullptr);
    if (uri) {
        const std::string path = g_uri_get_path(uri);
        name = path.substr(path.rfind('/') + 1);
        g_uri_unref(uri);
    }
    std::string safe;
    for (char c : name) {
        if (g_ascii_isalnum(c) || c == '.' || c == '_' || c == '-' || c == '+') safe += c;
    }
    while (!safe.empty() && safe.front() == '.') safe.erase(0, 1);
    return safe.empty() ? "zephra-ai-update" : safe;
}

// Gives an empty string when the file cannot be opened, because nothing is streamed.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

// memory_ and https_ are built from setup_, which works only because setup_ is declared before
// both of them.
DesktopUpdateEngine::DesktopUpdateEngine(UpdateEngineSetup setup)
    : setup_(std::move(setup)), memory_(setup_.preferences), https_(setup_.extraTrustFile) {}

// Expiring first makes any callback still in flight return early instead of reaching a
// half-destroyed engine.
DesktopUpdateEngine::~DesktopUpdateEngine() {
    lifetime_.expire();
    timer_.disconnect();
    if (download_) download_->cancel();
}

// A refused address leaves the previous feedUrl_ in place.
void DesktopUpdateEngine::setFeedURL(const std::string& url, Accepted done) {
    if (!isHttpsUrl(url)) {
        acceptLater(std::move(done), "the feed URL must be an https address: " + url);
        return;
    }
    feedUrl_ = url;
    acceptLater(std::move(done));
}

// Zero is accepted; scheduleNext then arms no timer after a check.
void DesktopUpdateEngine::setScheduledCheckInterval(std::int64_t seconds, Accepted done) {
    if (seconds < 0) {
        acceptLater(std::move(done), "the check interval cannot be negative");
        return;
    }
    interval_ = seconds;
    acceptLater(std::move(done));
}

// `done` is accepted before any work starts, so it reports only whether the request was valid. A
// user request during a background check sets interactiveWaiting_, so that check's result is shown
// in the window. A background request is dropped while a check or download is running.
void DesktopUpdateEngine::checkForUpdates(bool inBackground, Accepted done) {
    if (feedUrl_.empty()) {
        acceptLater(std::move(done), "no feed URL is set");
        return;
    }
    acceptLater(std::move(done));
    if (!inBackground) {
        if (download_) {
            window().present();
        } else if (checking_) {
            interactiveWaiting_ = true;
            window().showChecking();
        } else {
            runCheck(true);
        }
        return;
    }
    if (checking_ || download_) return;
    const auto due = secondsUntilDue(memory_.lastCheck(), nowSeconds(), interval_);
    if (due > 0) {
        log("next background check in " + std::to_string(due) + " s");
        scheduleNext(due);
        return;
    }
    runCheck(false);
}

// Replaces any pending timer. The handler returns false, so each timer fires only once; checked
// arms the next one.
void DesktopUpdateEngine::scheduleNext(std::int64_t seconds) {
    timer_.disconnect();
    if (seconds <= 0) return;
    timer_ = Glib::signal_timeout().connect_seconds(
        [this] {
            checkForUpdates(true, nullptr);
            return false;
        },
        static_cast<unsigned>(seconds));
}

void DesktopUpdateEngine::runCheck(bool interactive) {
    checking_ = true;
    if (interactive) window().showChecking();
    // Counted from the attempt: a server that is down is not asked again at every start.
    memory_.setLastCheck(nowSeconds());
    auto alive = lifetime_.watch();
    https_.fetch(feedUrl_, maxAppcastBytes, [this, alive, interactive](std::optional<std::string> body, HttpsFailure failure) {
        if (!alive.alive()) return;
        if (!body) {
            checked(interactive, std::nullopt, failure.message);
            return;
        }
        auto items = parseAppcast(*body);
        checked(interactive, std::move(items), "The update feed could not be read.");
    });
}

// std::exchange both reads and clears the waiting flag, so a user request made during a background
// check turns that check's outcome interactive exactly once. The next check is scheduled whether
// the check failed or succeeded.
void DesktopUpdateEngine::checked(bool interactive, std::optional<std::vector<AppcastItem>> items, const std::string& failure) {
    checking_ = false;
    interactive = interactive || std::exchange(interactiveWaiting_, false);
    scheduleNext(interval_);
    if (!items) {
        log("check failed: " + failure);
        if (interactive) window().showCheckFailed(failure);
        return;
    }
    // A version the user skipped is still shown when they ask themselves.
    const std::string skipped = interactive ? "" : memory_.skippedVersion();
    auto update = chooseUpdate(*items, platform, setup_.runningVersion, setup_.systemVersion, skipped);
    if (!update) {
        log("up to date: " + setup_.runningVersion);
        if (interactive) window().showUpToDate();
        return;
    }
    // Kept so that install and a later click on the notification act on this item.
    found_ = std::move(update);
    log("Zephra AI " + found_->displayVersion() + " is available (running " + setup_.runningVersion + ")");
    if (interactive) offer(*found_);
    else notifyAvailable(*found_);
}

// Release notes are fetched only from an https link. A failed or refused fetch still offers the
// update, with empty notes. `show` holds its own copy of the item, so the reply does not depend on
// the caller's reference.
void DesktopUpdateEngine::offer(const AppcastItem& item) {
    const auto show = [this, item](const std::string& notes) {
        log("offering Zephra AI " + item.displayVersion() + " to replace " + setup_.runningVersion);
        window().showAvailable(item, notes);
    };
    if (!isHttpsUrl(item.releaseNotesLink)) {
        show("");
        return;
    }
    auto alive = lifetime_.watch();
    https_.fetch(item.releaseNotesLink, maxReleaseNotesBytes, [alive, show](std::optional<std::string> html, HttpsFailure) {
        if (alive.alive()) show(html.value_or(""));
    });
}

void DesktopUpdateEngine::notifyAvailable(const AppcastItem& item) {
    const std::string title = "Zephra AI " + item.displayVersion() + " is available";
    const std::string body = "Click to see what's new and install it.";
    auto alive = lifetime_.watch();
    // found_ is read at click time, so the click offers whatever item the latest check left there.
    auto onClicked = [this, alive] {
        if (alive.alive() && found_) offer(*found_);
    };
    setup_.notifications.initialize([this, alive, title, body, onClicked](std::optional<std::string> error) {
        if (!alive.alive()) return;
        if (error) {
            log("notifications are unavailable: " + *error);
            return;
        }
        setup_.notifications.show(title, body, onClicked, [](std::optional<std::string> error, std::uint32_t) {
            if (error) log("the notification could not be shown: " + *error);
        });
    });
}

// The item is copied so that a later check replacing found_ does not change what this download is
// checked against. The front enclosure is used because chooseUpdate puts the one for this system
// first. The announced length must be from 1 byte to maxPackageBytes, and it becomes the
// transfer's byte limit. makePrivateFolder returns error text on failure.
void DesktopUpdateEngine::install() {
    if (!found_ || download_) return;
    const AppcastItem item = *found_;
    const Enclosure& enclosure = item.enclosures.front();
    if (!enclosure.length || *enclosure.length == 0 || *enclosure.length > maxPackageBytes) {
        window().showRefused("The update feed does not give a usable size for the update.");
        return;
    }
    if (const auto folder = makePrivateFolder(setup_.downloadFolder)) {
        log("not downloading: " + *folder);
        window().showInstallFailed(*folder);
        return;
    }
    const std::string path = setup_.downloadFolder + "/" + packageFileName(enclosure.url);
    window().showDownloading(0, *enclosure.length);
    log("downloading " + enclosure.url + " (" + std::to_string(*enclosure.length) + " bytes)");
    auto alive = lifetime_.watch();
    download_ = https_.download(
        enclosure.url, path, *enclosure.length,
        [this, alive](std::uint64_t received, std::uint64_t total) {
            if (alive.alive()) window().showDownloading(received, total);
        },
        [this, alive, item, path](std::optional<HttpsFailure> failure) {
            if (alive.alive()) downloaded(item, path, std::move(failure));
        });
}

// Clearing download_ lets install run again. The text "cancelled" is what HttpsClient reports
// after a cancel, so a cancelled download just hides the window instead of showing an error.
void DesktopUpdateEngine::downloaded(const AppcastItem& item, const std::string& path, std::optional<HttpsFailure> failure) {
    download_.reset();
    if (failure) {
        log("download failed: " + failure->message);
        if (failure->message == "cancelled") window().set_visible(false);
        else window().showInstallFailed(failure->message);
        return;
    }
    // Checked right before the hand-over, on the very file handed over.
    if (const auto refusal = checkDownload(item, path)) {
        // A refused file is deleted so it cannot be installed later by hand.
        std::remove(path.c_str());
        log("refused " + path + ": " + *refusal);
        window().showRefused(*refusal);
        return;
    }
    log("verified " + path);
    handOff(path);
}

// Checks run in this order and the first refusal is returned. First the folder and the file must
// be private. Then the signature must verify with the key file, which is read again on each call.
// Last, the package's own identity must match this program's name and architecture, the offered
// version and the running version.
std::optional<std::string> DesktopUpdateEngine::checkDownload(const AppcastItem& item, const std::string& path) const {
    if (auto folder = makePrivateFolder(setup_.downloadFolder)) return folder;
    if (!isPrivateFile(path)) return "The downloaded update is not a private file of this user.";
    if (auto signature = verifyPackage(path, item.enclosures.front(), readFile(setup_.publicKeyFile))) return signature;
    return checkPackageIdentity(path, {setup_.packageName, setup_.packageArchitecture, item.version, setup_.runningVersion});
}

// A one-element GList on the stack is enough for g_app_info_launch. The names are copied before
// `app` is released, and the GError is freed only after its message has been used.
void DesktopUpdateEngine::handOff(const std::string& path) {
    GAppInfo* app = g_app_info_get_default_for_type(packageType, FALSE);
    if (!app) {
        log("no handler for " + std::string(packageType) + "; the package stays at " + path);
        window().showInstallFailed("No program to install " + std::string(packageType) + " packages is set up. The verified update is at " +
                                   path + ".");
        return;
    }
    GFile* file = g_file_new_for_path(path.c_str());
    GList files{file, nullptr, nullptr};
    GdkAppLaunchContext* context = gdk_display_get_app_launch_context(gdk_display_get_default());
    GError* error = nullptr;
    const bool launched = g_app_info_launch(app, &files, G_APP_LAUNCH_CONTEXT(context), &error);
    const std::string name = g_app_info_get_display_name(app) ? g_app_info_get_display_name(app) : "the installer";
    const std::string id = g_app_info_get_id(app) ? g_app_info_get_id(app) : name;
    g_object_unref(context);
    g_object_unref(file);
    g_object_unref(app);
    if (!launched) {
        log("the handler " + id + " failed: " + error->message);
        window().showInstallFailed("The installer could not be started (" + std::string(error->message) + ").");
        g_error_free(error);
        return;
    }
    log("handed " + path + " to " + id);
    window().showHandedOff(name);
}

// Created on first use. The actions are, in order: install, close, skip (remembers the found
// version so later background checks pass it over), cancel the download, and quit the program.
UpdateWindow& DesktopUpdateEngine::window() {
    if (!window_) {
        window_ = std::make_unique<UpdateWindow>(
            setup_.runningVersion,
            UpdateWindowActions{
                [this] { install(); },
                [this] { window_->set_visible(false); },
                [this] {
                    if (found_) memory_.setSkippedVersion(found_->version);
                    window_->set_visible(false);
                },
                [this] {
                    if (download_) download_->cancel();
                },
                [this] {
                    if (setup_.quitProgram) setup_.quitProgram();
                },
            });
    }
    return *window_;
}

}  // namespace zephra::plugins::updater
