// The profile every view shares: where it lives, what it keeps, and the settings of views.
#include <cstdlib>
#include <filesystem>

#include "plugins/web_view/software_rendering.h"
#include "plugins/web_view/web_view_session.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/web_view/web_view_harness.h"

namespace zephra::testing {
namespace {

namespace wv = plugins::web_view;

using WebViewSessionTest = WebViewTest;

TEST_F(WebViewSessionTest, CookiesAreStoredInTheSqliteDatabaseOfTheProfile) {
    server_.route("/sign-in", {200, "<title>signed in</title>",
                               {{"Set-Cookie", "zephra_session=kept-across-restarts; Max-Age=86400; Path=/"}}});
    server_.page("/later", "<title>later</title>");
    auto view = openView(server_.url("/sign-in"));
    ASSERT_TRUE(waitForLoadStop(*view));

    const std::string database = std::string(std::getenv("XDG_DATA_HOME")) + "/zephra-ai/cookies.sqlite";
    EXPECT_EQ(wv::cookieDatabasePath(), database);
    EXPECT_TRUE(waitFor([&] { return readFile(database).find("kept-across-restarts") != std::string::npos; }))
        << "cookie not written to " << database;
    EXPECT_TRUE(std::filesystem::is_directory(std::string(std::getenv("XDG_CACHE_HOME")) + "/zephra-ai"));

    // A second view, in the same session, sends the cookie back.
    auto other = openView(server_.url("/later"));
    ASSERT_TRUE(waitForLoadStop(*other));
    const auto& request = server_.requests().back();
    EXPECT_EQ(request.path, "/later");
    EXPECT_NE(request.headers.count("cookie") ? request.headers.at("cookie").find("zephra_session=kept-across-restarts")
                                              : std::string::npos,
              std::string::npos);
}

TEST_F(WebViewSessionTest, EveryViewSharesOnePersistentSessionUnderTheUsersFolders) {
    server_.page("/page", "<title>page</title>");
    auto first = openView(server_.url("/page"));
    auto second = openView(server_.url("/page"));

    WebKitNetworkSession* session = webkit_web_view_get_network_session(first->webView());
    EXPECT_EQ(session, webkit_web_view_get_network_session(second->webView()));
    EXPECT_FALSE(webkit_network_session_is_ephemeral(session));
    WebKitWebsiteDataManager* data = webkit_network_session_get_website_data_manager(session);
    EXPECT_EQ(std::string(webkit_website_data_manager_get_base_data_directory(data)),
              std::string(std::getenv("XDG_DATA_HOME")) + "/zephra-ai");
    EXPECT_EQ(std::string(webkit_website_data_manager_get_base_cache_directory(data)),
              std::string(std::getenv("XDG_CACHE_HOME")) + "/zephra-ai");
    EXPECT_EQ(webkit_web_context_get_cache_model(webkit_web_view_get_context(first->webView())),
              WEBKIT_CACHE_MODEL_WEB_BROWSER);
}

TEST_F(WebViewSessionTest, ViewsUseTheApplicationsSettings) {
    server_.page("/page", "<title>page</title>");
    auto view = openView(server_.url("/page"));
    WebKitSettings* settings = webkit_web_view_get_settings(view->webView());

    struct Expected {
        const char* property;
        gboolean value;
    };
    for (const auto& [property, value] : std::vector<Expected>{
             {"enable-javascript", TRUE},
             {"javascript-can-open-windows-automatically", TRUE},
             {"media-playback-requires-user-gesture", TRUE},
             {"enable-developer-extras", FALSE},
             {"zoom-text-only", FALSE},
             {"enable-html5-local-storage", TRUE},
             {"enable-page-cache", TRUE},
         }) {
        gboolean actual = !value;
        g_object_get(settings, property, &actual, nullptr);
        EXPECT_EQ(actual, value) << property;
    }
    WebKitSettings* defaults = webkit_settings_new();
    EXPECT_STREQ(webkit_settings_get_user_agent(settings), webkit_settings_get_user_agent(defaults));
    g_object_unref(defaults);
    EXPECT_EQ(webkit_web_view_get_zoom_level(view->webView()), 1.0);
    GdkRGBA background;
    webkit_web_view_get_background_color(view->webView(), &background);
    EXPECT_EQ(background.alpha, 1.0);
}

// The test display is Xvfb, whose GL is Mesa's software rasterizer: views draw without GL
// there, as they would on any desktop without a GPU driver.
TEST_F(WebViewSessionTest, ViewsDrawWithoutGlWhenTheDisplaysGlIsSoftware) {
    const auto renderer = wv::defaultDisplayGlRenderer();
    ASSERT_TRUE(renderer.has_value());
    ASSERT_TRUE(wv::isSoftwareGlRenderer(*renderer)) << *renderer;
    server_.page("/page", "<title>page</title>");
    auto view = openView(server_.url("/page"));
    ASSERT_TRUE(waitForLoadStop(*view));
    EXPECT_EQ(webkit_settings_get_hardware_acceleration_policy(webkit_web_view_get_settings(view->webView())),
              WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
}

TEST(SoftwareGlRenderer, IsToldApartFromAGpuDriver) {
    struct Case {
        const char* renderer;
        bool software;
    };
    for (const auto& [renderer, software] : std::vector<Case>{
             {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
             {"softpipe", true},
             {"Software Rasterizer", true},
             {"Mesa DRI swrast", true},
             {"Google SwiftShader", true},
             {"Microsoft Basic Render Driver", true},
             {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
             {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", false},
             {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
             {"virgl (Apple M1)", false},
             {"", false},
         }) {
        EXPECT_EQ(wv::isSoftwareGlRenderer(renderer), software) << renderer;
    }
}

TEST(WebViewProfileFolders, FollowTheXdgVariablesAtTheTimeOfAsking) {
    struct Saved {
        const char* name;
        std::string value;
    };
    std::vector<Saved> saved;
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) saved.push_back({name, std::getenv(name)});

    setenv("HOME", "/home/someone", 1);
    setenv("XDG_DATA_HOME", "/elsewhere/data", 1);
    setenv("XDG_CACHE_HOME", "/elsewhere/cache", 1);
    EXPECT_EQ(wv::webDataDirectory(), "/elsewhere/data/zephra-ai");
    EXPECT_EQ(wv::webCacheDirectory(), "/elsewhere/cache/zephra-ai");

    // Unset or relative values do not count.
    unsetenv("XDG_DATA_HOME");
    setenv("XDG_CACHE_HOME", "relative/cache", 1);
    EXPECT_EQ(wv::webDataDirectory(), "/home/someone/.local/share/zephra-ai");
    EXPECT_EQ(wv::webCacheDirectory(), "/home/someone/.cache/zephra-ai");

    for (const auto& [name, value] : saved) setenv(name, value.c_str(), 1);
}

}  // namespace
}  // namespace zephra::testing
