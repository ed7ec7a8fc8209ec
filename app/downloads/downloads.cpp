#include "app/downloads/downloads.h"

#include <fcntl.h>
#include <glib/gstdio.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "app/downloads/download_name.h"
#include "app/support/debug_log.h"
#include "app/support/text.h"

namespace zephra::app {
namespace {

bool taken(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

// Renames without replacing a file that appeared meanwhile; answers the final path.
std::string moveIntoPlace(const std::string& partial, const std::string& wanted, const std::string& folder) {
    std::string target = wanted;
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (::renameat2(AT_FDCWD, partial.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return target;
        if (errno != EEXIST) break;
        const auto slash = wanted.rfind('/');
        target = freeDownloadPath(folder, wanted.substr(slash + 1), taken);
    }
    throw std::runtime_error("cannot move " + partial + " into place");
}

}  // namespace

Downloads::Downloads(std::function<void(const std::string& path)> completed, std::function<std::string()> folder)
    : completed_(std::move(completed)), folder_(std::move(folder)) {}

void Downloads::take(plugins::web_view::DownloadRequest& request) {
    const std::string folder = folder_();
    if (g_mkdir_with_parents(folder.c_str(), 0700) != 0) {
        debugLog("[download] cannot create " + escapeControlCharacters(folder) + "; not saving " + escapeControlCharacters(request.url));
        return;  // not accepted: the engine cancels it
    }
    DownloadItem item;
    item.id = ++lastId_;
    item.path = freeDownloadPath(folder, safeDownloadName(request.suggestedName), taken);
    item.name = item.path.substr(item.path.rfind('/') + 1);
    const int id = item.id;
    std::weak_ptr<bool> alive = alive_;
    plugins::web_view::DownloadEvents events;
    events.onProgress = [this, alive, id](double fraction, std::uint64_t received) {
        if (alive.expired()) return;
        if (DownloadItem* running = find(id)) {
            running->fraction = fraction;
            running->receivedBytes = received;
            notifyListeners();
        }
    };
    events.onFinished = [this, alive, id] {
        if (!alive.expired()) finish(id);
    };
    events.onFailed = [this, alive, id](const std::string&, bool) {
        if (!alive.expired()) fail(id);
    };
    item.download = request.accept(item.path + partialDownloadSuffix, std::move(events));
    if (!item.download) return;
    debugLog("[download] saving " + escapeControlCharacters(request.url) + " as " + escapeControlCharacters(item.path));
    running_.push_back(std::move(item));
    notifyListeners();
}

void Downloads::cancel(int id) {
    if (DownloadItem* item = find(id)) item->download->cancel();
}

void Downloads::finish(int id) {
    DownloadItem* item = find(id);
    if (!item) return;
    const DownloadItem done = *item;
    std::erase_if(running_, [id](const DownloadItem& i) { return i.id == id; });
    notifyListeners();
    const std::string folder = done.path.substr(0, done.path.rfind('/'));
    try {
        const std::string path = moveIntoPlace(done.path + partialDownloadSuffix, done.path, folder);
        debugLog("[download] complete: " + escapeControlCharacters(path));
        if (completed_) completed_(path);
    } catch (const std::exception& failure) {
        ::unlink((done.path + partialDownloadSuffix).c_str());
        debugLog(std::string("[download] failed: ") + escapeControlCharacters(failure.what()));
    }
}

void Downloads::fail(int id) {
    DownloadItem* item = find(id);
    if (!item) return;
    // The engine removes its file too; a partial file must never be mistaken for the whole.
    ::unlink((item->path + partialDownloadSuffix).c_str());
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
