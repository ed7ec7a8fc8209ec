// The floor a client is compared with: a bare GTK 4 + WebKitGTK 6.0 program that opens one
// address in N tabs, one by one, each shown as it opens (the next once the shown one has
// loaded), in a 1280 x 720 window like the client's. Persistent web data and cache under
// $XDG_DATA_HOME and $XDG_CACHE_HOME, as the client keeps them. The shown tab has the
// keyboard focus, as a browser's new tab does. For each view it prints "view <n> <epoch ms>"
// on stdout as it creates it, so a bench can time a tab from its creation.
// Usage: bare_webkit_tabs URL N. Runs until killed.
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct Tabs {
    std::string url;
    int wanted = 1;
    int opened = 0;
    GtkStack* stack = nullptr;
    WebKitNetworkSession* session = nullptr;
};

void openTab(Tabs& tabs);

void loadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
    if (event != WEBKIT_LOAD_FINISHED) return;
    g_signal_handlers_disconnect_by_func(view, reinterpret_cast<gpointer>(&loadChanged), data);
    auto& tabs = *static_cast<Tabs*>(data);
    if (tabs.opened < tabs.wanted) openTab(tabs);
}

void openTab(Tabs& tabs) {
    std::printf("view %d %.1f\n", tabs.opened + 1, static_cast<double>(g_get_real_time()) / 1000.0);
    std::fflush(stdout);
    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "network-session", tabs.session, nullptr));
    gtk_widget_set_hexpand(GTK_WIDGET(view), TRUE);
    gtk_widget_set_vexpand(GTK_WIDGET(view), TRUE);
    gtk_stack_add_child(tabs.stack, GTK_WIDGET(view));
    gtk_stack_set_visible_child(tabs.stack, GTK_WIDGET(view));
    gtk_widget_grab_focus(GTK_WIDGET(view));
    ++tabs.opened;
    g_signal_connect(view, "load-changed", G_CALLBACK(loadChanged), &tabs);
    webkit_web_view_load_uri(view, tabs.url.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s URL N\n", argv[0]);
        return 2;
    }
    gtk_init();
    Tabs tabs;
    tabs.url = argv[1];
    tabs.wanted = std::max(1, std::atoi(argv[2]));
    const std::string data = std::string(g_get_user_data_dir()) + "/bare-webkit-tabs";
    const std::string cache = std::string(g_get_user_cache_dir()) + "/bare-webkit-tabs";
    tabs.session = webkit_network_session_new(data.c_str(), cache.c_str());

    GtkWidget* window = gtk_window_new();
    gtk_window_set_title(GTK_WINDOW(window), "Bare WebKit tabs");
    gtk_window_set_default_size(GTK_WINDOW(window), 1280, 720);
    GtkWidget* stack = gtk_stack_new();
    tabs.stack = GTK_STACK(stack);
    gtk_window_set_child(GTK_WINDOW(window), stack);
    gtk_window_present(GTK_WINDOW(window));
    openTab(tabs);
    for (;;) g_main_context_iteration(nullptr, TRUE);
}
