#pragma once
// The engine's side of a download request (web_view.h): it accepts a path, creates the file
// there and reports its end, as WebKit does.
#include <memory>
#include <string>
#include <vector>

#include "plugins/web_view/web_view.h"
#include "tests/support/temp_dir.h"

namespace zephra::app {

struct EngineDownload final : plugins::web_view::Download {
    void cancel() override {}
};

struct Engine {
    struct Accepted {
        std::string path;
        plugins::web_view::DownloadEvents events;
    };
    std::vector<Accepted> accepted;

    plugins::web_view::DownloadRequest request(const std::string& name, plugins::web_view::DownloadStart start = {true, false, 0}) {
        plugins::web_view::DownloadRequest r;
        r.url = "http://127.0.0.1/files/" + name;
        r.suggestedName = name;
        r.start = start;
        r.accept = [this](const std::string& path, plugins::web_view::DownloadEvents events) -> std::shared_ptr<plugins::web_view::Download> {
            accepted.push_back({path, std::move(events)});
            return std::make_shared<EngineDownload>();
        };
        return r;
    }
    // What WebKit does once it has opened the file and received everything.
    void write(Accepted& download, const std::string& content) {
        testing::writeFile(download.path, content);
        download.events.onFileCreated();
    }
};

}  // namespace zephra::app
