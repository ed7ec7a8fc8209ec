#pragma once
// The files pages download: where each goes (a safe, free name in the download folder,
// written as "<name>.part" and renamed when complete), how far it is, and its end. A
// download that fails or is cancelled leaves no file behind.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/support/observable.h"
#include "plugins/web_view/web_view.h"

namespace zephra::app {

struct DownloadItem {
    int id = 0;
    std::string name;  // the file name it will have
    std::string path;  // where it will be once complete
    double fraction = 0;
    std::uint64_t receivedBytes = 0;
    std::shared_ptr<plugins::web_view::Download> download;
};

class Downloads : public Observable {
public:
    // `completed` gets the path of each finished file; `folder` answers the download folder.
    Downloads(std::function<void(const std::string& path)> completed, std::function<std::string()> folder);

    // Takes the engine's request: picks the file and starts writing.
    void take(plugins::web_view::DownloadRequest& request);
    void cancel(int id);
    // Those still running, oldest first.
    const std::vector<DownloadItem>& running() const { return running_; }

private:
    void finish(int id);
    void fail(int id);
    DownloadItem* find(int id);

    std::function<void(const std::string&)> completed_;
    std::function<std::string()> folder_;
    std::vector<DownloadItem> running_;
    int lastId_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zephra::app
