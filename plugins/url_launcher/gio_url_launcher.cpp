#include <gio/gio.h>

#include "plugins/url_launcher/url_launcher.h"

namespace zephra::plugins::url_launcher {
namespace {

class GioUrlLauncher final : public UrlLauncher {
public:
    void launch(const std::string& uri, std::function<void(bool)> done) override {
        auto* callback = new std::function<void(bool)>(std::move(done));
        g_app_info_launch_default_for_uri_async(
            uri.c_str(), nullptr, nullptr,
            [](GObject*, GAsyncResult* result, gpointer data) {
                std::unique_ptr<std::function<void(bool)>> done(static_cast<std::function<void(bool)>*>(data));
                GError* error = nullptr;
                const bool launched = g_app_info_launch_default_for_uri_finish(result, &error);
                if (error) g_error_free(error);
                (*done)(launched);
            },
            callback);
    }
};

}  // namespace

std::unique_ptr<UrlLauncher> createGioUrlLauncher() { return std::make_unique<GioUrlLauncher>(); }

}  // namespace zephra::plugins::url_launcher
