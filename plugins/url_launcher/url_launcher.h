#pragma once
// Opens URLs in the desktop's handler for their scheme.
#include <functional>
#include <memory>
#include <string>

namespace zephra::plugins::url_launcher {

class UrlLauncher {
public:
    virtual ~UrlLauncher() = default;
    // `done` tells whether the desktop launched it.
    virtual void launch(const std::string& uri, std::function<void(bool launched)> done) = 0;
};

// Through GIO's default handler for the URI's scheme.
std::unique_ptr<UrlLauncher> createGioUrlLauncher();


}  // namespace zephra::plugins::url_launcher
