#pragma once
// A throwaway HOME and XDG_* for one run of a program under a bench, removed afterwards.
#include <gio/gio.h>

#include <filesystem>

namespace zephra::bench {

class ThrowawayProfile {
public:
    ThrowawayProfile();
    ~ThrowawayProfile();
    ThrowawayProfile(const ThrowawayProfile&) = delete;
    ThrowawayProfile& operator=(const ThrowawayProfile&) = delete;

    const std::filesystem::path& root() const { return root_; }
    // "<root>/config/zephra-ai/preferences.json" holding the client's server base URL.
    void setClientBaseUrl(const std::string& baseUrl) const;
    void applyTo(GSubprocessLauncher* launcher) const;

private:
    std::filesystem::path root_;
};

}  // namespace zephra::bench
