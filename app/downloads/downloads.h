#pragma once
// The files pages download: where each goes (a safe, free name in the download folder,
// written as "<name>.part" and renamed when complete), how far it is, and its end. A
// download that fails or is cancelled leaves no file behind; a complete one that cannot be
// renamed stays as its ".part" and says so. A download that a frame inside the page started
// without a user gesture is refused, and so is every download after the first few that the
// page starts without one. While the user wants to be asked, the desktop's file chooser
// asks where each one goes (starting in the download folder); cancelling it cancels the
// download before anything is written.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/lifetime_token.h"
#include "app/downloads/move_into_place.h"
#include "app/support/observable.h"
#include "plugins/web_view/web_view.h"

namespace zephra::app {

struct DownloadItem {
    int id = 0;
    std::string name;  // the file name it will have
    std::string path;  // where it will be once complete
    double fraction = 0;
    std::uint64_t receivedBytes = 0;
    // The engine created "<path>.part": only from then on is that file this download's.
    bool fileCreated = false;
    std::shared_ptr<plugins::web_view::Download> download;
};

// A complete download that could not get its name: the whole file is at `partialPath`.
struct KeptDownload {
    int id = 0;
    std::string partialPath;
};

class Downloads : public Observable {
public:
    // `completed` gets the path of each finished file; `folder` answers the download folder.
    Downloads(std::function<void(const std::string& path)> completed, std::function<std::string()> folder,
              RenameNoReplace rename = renameNoReplace);

    // Asked for each download: true has the user choose where it goes.
    void setAskWhereToSave(std::function<bool()> asking) { askWhereToSave_ = std::move(asking); }

    // Takes the engine's request: picks the file (or asks the user) and starts writing, or
    // refuses it.
    void take(plugins::web_view::DownloadRequest& request);
    void cancel(int id);
    // Those still running, oldest first.
    const std::vector<DownloadItem>& running() const { return running_; }
    // Complete files left under their partial names, oldest first, until dismissed.
    const std::vector<KeptDownload>& kept() const { return kept_; }
    void dismissKept(int id);

private:
    using Accept = decltype(plugins::web_view::DownloadRequest::accept);
    // Starts writing `name` (already safe) into `folder`, under a free name there.
    void start(const Accept& accept, const std::string& url, const std::string& folder, const std::string& name);
    void finish(int id);
    void fail(int id);
    DownloadItem* find(int id);
    // On disk, or the file or partial file of a running download.
    bool taken(const std::string& path) const;

    std::function<void(const std::string&)> completed_;
    std::function<std::string()> folder_;
    std::function<bool()> askWhereToSave_;
    RenameNoReplace rename_;
    std::vector<DownloadItem> running_;
    std::vector<KeptDownload> kept_;
    int lastId_ = 0;
    LifetimeToken lifetime_;
};

}  // namespace zephra::app
