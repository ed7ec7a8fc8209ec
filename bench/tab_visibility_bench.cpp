// What one more tab of the server costs while shown, once hidden and when never shown, with
// the tabs in one web process as the client keeps them, and what the engine gives back from
// a hidden tab by itself (after a few seconds, after its hidden-page timers) and under its
// memory-pressure settings. Runs the dev server's heavy page in this process's own window.
// Not a test: prints a table. Run bench/tab_visibility.
// Options: --gl on|off (the engine's GL drawing; default off, as the client on a software GL
// display), --limit MiB (the web process memory limit of the pressure settings; default the
// client's 1024), --scripts own|none (each view its own content manager with a script and a
// message handler, as the client's tabs have; default none).
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include <vector>

#include "devserver/dev_server.h"
#include "devserver/turn_main_context.h"
#include "plugins/web_view/web_view_session.h"
#include "tests/support/process_tree.h"

namespace {

using namespace std::chrono_literals;
using zephra::devserver::turnMainContextUntil;

struct Options {
    bool gl = false;
    unsigned limitMiB = zephra::plugins::web_view::webProcessMemoryLimitMiB;
    bool ownScripts = false;  // each view its own content manager with a script, as the client's tabs
};

struct Bench {
    Options options;
    GtkStack* stack = nullptr;
    WebKitWebContext* context = nullptr;
    WebKitNetworkSession* session = nullptr;
    WebKitWebView* first = nullptr;
};

bool loaded(WebKitWebView* view) {
    return !webkit_web_view_is_loading(view) && webkit_web_view_get_estimated_load_progress(view) >= 1.0;
}

WebKitWebView* openTab(Bench& bench, const std::string& url, bool show) {
    WebKitSettings* settings = webkit_settings_new_with_settings(
        "hardware-acceleration-policy",
        bench.options.gl ? WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS : WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER,
        nullptr);
    WebKitUserContentManager* scripts = webkit_user_content_manager_new();
    if (bench.options.ownScripts) {
        WebKitUserScript* script = webkit_user_script_new(
            "window.benchMarker = 1;", WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr,
            nullptr);
        webkit_user_content_manager_add_script(scripts, script);
        webkit_user_script_unref(script);
        webkit_user_content_manager_register_script_message_handler(scripts, "bench", nullptr);
    }
    gpointer created = bench.first ? g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", bench.first, "settings", settings,
                                                  "user-content-manager", scripts, nullptr)
                                   : g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", bench.context, "network-session",
                                                  bench.session, "settings", settings, "user-content-manager", scripts, nullptr);
    g_object_unref(settings);
    g_object_unref(scripts);
    auto* view = WEBKIT_WEB_VIEW(created);
    if (!bench.first) bench.first = view;
    gtk_widget_set_hexpand(GTK_WIDGET(view), TRUE);
    gtk_widget_set_vexpand(GTK_WIDGET(view), TRUE);
    gtk_stack_add_child(bench.stack, GTK_WIDGET(view));
    if (show) gtk_stack_set_visible_child(bench.stack, GTK_WIDGET(view));
    webkit_web_view_load_uri(view, url.c_str());
    turnMainContextUntil([&] { return loaded(view); }, 60s);
    return view;
}

double treeMiB() { return zephra::testing::treePssKiB(getpid()) / 1024.0; }

// The page's heap grows and is collected as it pleases: the median of a sample a second.
double settleAndMeasure(std::chrono::seconds settle) {
    turnMainContextUntil([] { return false; }, settle);
    std::vector<double> samples;
    for (int i = 0; i < 9; ++i) {
        samples.push_back(treeMiB());
        turnMainContextUntil([] { return false; }, 1s);
    }
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i], value = argv[i + 1];
        if (option == "--gl") options.gl = value == "on";
        else if (option == "--scripts") options.ownScripts = value == "own";
        else if (option == "--limit") options.limitMiB = static_cast<unsigned>(std::max(64, std::atoi(value.c_str())));
    }
    gtk_init();
    zephra::devserver::DevServer server;
    server.start(0);
    const std::string page = server.baseUrl() + "/heavy/visibility/specs";

    char profile[] = "/tmp/zephra-visibility-XXXXXX";
    const std::string root = mkdtemp(profile);
    Bench bench;
    bench.options = options;
    bench.context = zephra::plugins::web_view::newWebContext(options.limitMiB);
    bench.session = webkit_network_session_new((root + "/data").c_str(), (root + "/cache").c_str());

    GtkWidget* window = gtk_window_new();
    gtk_window_set_default_size(GTK_WINDOW(window), 1280, 720);
    GtkWidget* stack = gtk_stack_new();
    bench.stack = GTK_STACK(stack);
    gtk_window_set_child(GTK_WINDOW(window), stack);
    gtk_window_present(GTK_WINDOW(window));

    constexpr auto settle = 5s;
    constexpr int added = 3;
    WebKitWebView* first = openTab(bench, page, true);
    const double one = settleAndMeasure(settle);
    for (int i = 0; i < added; ++i) openTab(bench, page, true);
    const double shown = settleAndMeasure(settle);
    gtk_stack_set_visible_child(bench.stack, GTK_WIDGET(first));
    const double hiddenSoon = settleAndMeasure(settle);
    const double hiddenLater = settleAndMeasure(40s);
    for (int i = 0; i < added; ++i) openTab(bench, page, false);
    const double neverShown = settleAndMeasure(settle);

    std::printf("GL drawing %s, web process memory limit %u MiB (the client's shares of it), %s\n",
                options.gl ? "on" : "off", options.limitMiB,
                options.ownScripts ? "a content manager with a script per view" : "one content manager for all views");
    std::printf("%-52s | %8s | %s\n", "state (tree PSS: median of 9 samples a second apart)", "tree PSS", "per added tab");
    std::printf("%-52s | %5.0f MB | %s\n", "1 tab, shown", one, "-");
    const auto row = [&](const char* state, double now, double before) {
        std::printf("%-52s | %5.0f MB | %+5.0f MB\n", state, now, (now - before) / added);
    };
    row("+3 tabs, each shown as it opens, the last one shown", shown, one);
    row("the same 3 tabs hidden for 5 s", hiddenSoon, one);
    row("the same 3 tabs hidden for 50 s", hiddenLater, one);
    row("+3 more tabs loaded, never shown", neverShown, hiddenLater);
    std::fflush(stdout);
    gtk_window_destroy(GTK_WINDOW(window));
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    return 0;
}
