#include "app/downloads/downloads.h"

#include <glib/gstdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "app/downloads/download_name.h"
#include "app/support/debug_log.h"
#include "app/support/text.h"

namespace zephra::app {
namespace {

// More than this many downloads without a user gesture, and a page is flooding the folder.
constexpr int mostDownloadsWithoutGesture = 3;
constexpr std::size_t longestLoggedUrl = 300;

// data: URLs carry whole files.
std::string loggedUrl(const std::string& url) {
    if (url.size() <= longestLoggedUrl) return escapeControlCharacters(url);
    std::size_t end = longestLoggedUrl;
    while (end > 0 && (static_cast<unsigned char>(url[end]) & 0xC0) == 0x80) --end;
    return escapeControlCharacters(url.substr(0, end)) + "\u2026";
}

// Nothing the user did led to it: a frame inside the page never gets to save a file that
// way, the page itself only a few.
bool refused(const plugins::web_view::DownloadRequest& request) {
    const plugins::web_view::DownloadStart& start = request.start;
    if (start.userGesture) return false;
    if (start.fromFrame) {
        debugLog("[download] refused " + loggedUrl(request.url) + ": a frame started it without a user gesture");
        return true;
    }
    if (start.withoutGestureThisPage > mostDownloadsWithoutGesture) {
        debugLog("[download] refused " + loggedUrl(request.url) + ": the page started more than " +
                 std::to_string(mostDownloadsWithoutGesture) + " downloads without a user gesture");
        return true;
    }
    return false;
}

}  // namespace

Downloads::Downloads(std::function<void(const std::string& path)> completed, std::function<std::string()> folder,
                     RenameNoReplace rename)
    : completed_(std::move(completed)), folder_(std::move(folder)), rename_(std::move(rename)) {}

bool Downloads::taken(const std::string& path) const {
    struct stat status {};
    if (::lstat(path.c_str(), &status) == 0) return true;
    // Two downloads of one name at once would otherwise both pick it: the engine fails the
    // second on the first one's partial file, and removes that file as it goes.
    return std::any_of(running_.begin(), running_.end(), [&](const DownloadItem& item) {
        return path == item.path || path == item.path + partialDownloadSuffix;
    });
}

void Downloads::take(plugins::web_view::DownloadRequest& request) {
    if (refused(request)) return;  // not accepted: the engine cancels it
    const std::string folder = folder_();
    if (g_mkdir_with_parents(folder.c_str(), 0700) != 0) {
        debugLog("[download] cannot create " + escapeControlCharacters(folder) + "; not saving " +
                 loggedUrl(request.url));
        return;
    }
    const std::string name = safeDownloadName(request.suggestedName);
    if (!askWhereToSave_ || !askWhereToSave_() || !request.askWhereToSave) return start(request.accept, request.url, folder, name);
    // The engine waits while the answer's callback holds `accept`; dropped, it cancels.
    request.askWhereToSave(folder, name, [this, alive = lifetime_.watch(), accept = request.accept,
                                          url = request.url](std::optional<std::string> chosen) {
        if (!alive.alive()) return;
        if (!chosen || !g_path_is_absolute(chosen->c_str())) {
            debugLog("[download] not saving " + loggedUrl(url) + ": no place was chosen");
            return;
        }
        gchar* chosenFolder = g_path_get_dirname(chosen->c_str());
        gchar* chosenName = g_path_get_basename(chosen->c_str());
        start(accept, url, chosenFolder, safeDownloadName(chosenName));
        g_free(chosenName);
        g_free(chosenFolder);
    });
}

void Downloads::start(const Accept& accept, const std::string& url, const std::string& folder, const std::string& name) {
    DownloadItem item;
    item.id = ++lastId_;
    // A file of the chosen name stays: the download takes the next free one.
    item.path = freeDownloadPath(folder, name, [this](const std::string& path) { return taken(path); });
    item.name = item.path.substr(item.path.rfind('/') + 1);
    const int id = item.id;
    auto alive = lifetime_.watch();
    plugins::web_view::DownloadEvents events;
    events.onFileCreated = [this, alive, id] {
        if (!alive.alive()) return;
        if (DownloadItem* running = find(id)) running->fileCreated = true;
    };
    events.onProgress = [this, alive, id](double fraction, std::uint64_t received) {
        if (!alive.alive()) return;
        if (DownloadItem* running = find(id)) {
            running->fraction = fraction;
            running->receivedBytes = received;
            notifyListeners();
        }
    };
    events.onFinished = [this, alive, id] {
        if (alive.alive()) finish(id);
    };
    events.onFailed = [this, alive, id](const std::string&, bool) {
        if (alive.alive()) fail(id);
    };
    item.download = accept(item.path + partialDownloadSuffix, std::move(events));
    if (!item.download) return;
    debugLog("[download] saving " + loggedUrl(url) + " as " + escapeControlCharacters(item.path));
    running_.push_back(std::move(item));
    notifyListeners();
}

void Downloads::cancel(int id) {
    if (DownloadItem* item = find(id)) item->download->cancel();
}

void Downloads::dismissKept(int id) {
    std::erase_if(kept_, [id](const KeptDownload& k) { return k.id == id; });
    notifyListeners();
}

void Downloads::finish(int id) {
    DownloadItem* item = find(id);
    if (!item) return;
    const DownloadItem done = *item;
    std::erase_if(running_, [id](const DownloadItem& i) { return i.id == id; });
    const std::string partial = done.path + partialDownloadSuffix;
    const MovedIntoPlace moved =
        moveIntoPlace(partial, done.path, [this](const std::string& path) { return taken(path); }, rename_);
    if (moved.path) {
        debugLog("[download] complete: " + escapeControlCharacters(*moved.path));
        notifyListeners();
        if (completed_) completed_(*moved.path);
        return;
    }
    // The whole file is there; removing it for a failed rename would lose what the user asked for.
    debugLog("[download] complete but kept as " + escapeControlCharacters(partial) + ": cannot name it " +
             escapeControlCharacters(done.path) + " (" + std::strerror(moved.error) + ")");
    kept_.push_back({id, partial});
    notifyListeners();
}

void Downloads::fail(int id) {
    DownloadItem* item = find(id);
    if (!item) return;
    // The engine removes its file too; a partial file must never be mistaken for the whole.
    // One this download never created belongs to someone else.
    if (item->fileCreated) ::unlink((item->path + partialDownloadSuffix).c_str());
    debugLog("[download] stopped: " + escapeControlCharacters(item->path));
    std::erase_if(running_, [id](const DownloadItem& i) { return i.id == id; });
    notifyListeners();
}

DownloadItem* Downloads::find(int id) {
    for (auto& item : running_) {
        if (item.id == id) return &item;
    }
    return nullptr;
}

}  // namespace zephra::app
