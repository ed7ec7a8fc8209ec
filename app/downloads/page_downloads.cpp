/*
 * Connects the tabs' download events to one `Downloads`. Each request goes to `take`; the folder
 * and the ask-where-to-save flag are read from the preferences whenever `Downloads` asks for them,
 * and each completed path is announced as a desktop notification with actions.
 */
#include "app/downloads/page_downloads.h"

#include "app/downloads/download_folder.h"
#include "app/downloads/show_in_folder.h"

namespace zephra::app {

PageDownloads::PageDownloads(TabViewEvents& events, UserPreferences* preferences, LocalNotificationPresenter& notifications)
    : preferences_(preferences),
      notifications_(notifications),
      downloads_([this](const std::string& path) { announce(path); }, [this] { return folder(); }) {
    // With no preferences the answer is always false, so the user is never asked.
    downloads_.setAskWhereToSave([this] { return preferences_ && preferences_->flag(prefs::askWhereToSave); });
    TabViewListener listener;
    listener.download = [this](plugins::web_view::DownloadRequest& request) {
        downloads_.take(request);
        return true;
    };
    subscription_ = events.subscribe(std::move(listener));
}

std::string PageDownloads::folder() const {
    const auto chosen = preferences_ ? preferences_->text(prefs::downloadFolder) : std::string();
    // An empty preference means none is set, and the desktop download folder is used instead.
    return chosen.empty() ? downloadFolder() : chosen;
}

void PageDownloads::announce(const std::string& path) {
    const std::string name = path.substr(path.rfind('/') + 1);
    notifications_
        .presentWithActions(downloadCompleteTitle, name, downloadCompleteActions(path),
                            [path](const std::string& key) {
                                // The keys are the action ids that `downloadCompleteActions`
                                // offered; any other key does nothing.
                                if (key == openDownloadAction) openDownloadedFile(path);
                                if (key == showDownloadAction) showDownloadInFolder(path);
                            })
        .detach();
}

}  // namespace zephra::app
