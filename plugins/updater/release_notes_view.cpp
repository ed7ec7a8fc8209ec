#include "plugins/updater/release_notes_view.h"

#include <webkit/webkit.h>

#include "common/web_address.h"

namespace zephra::plugins::updater {
namespace {

gboolean decidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
    auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
    // The notes themselves load; a clicked link goes to the browser.
    if (webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_OTHER) return FALSE;
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (uri && isWebAddress(uri)) {
        g_app_info_launch_default_for_uri_async(uri, nullptr, nullptr, nullptr, nullptr);
    }
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

void loadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer) {
    if (event == WEBKIT_LOAD_FINISHED) g_printerr("[update] release notes shown\n");
}

}  // namespace

Gtk::Widget* createReleaseNotesView(const std::string& html) {
    WebKitNetworkSession* session = webkit_network_session_new_ephemeral();
    WebKitSettings* settings = webkit_settings_new();
    webkit_settings_set_enable_javascript(settings, FALSE);
    webkit_settings_set_enable_javascript_markup(settings, FALSE);
    auto* view = WEBKIT_WEB_VIEW(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "network-session", session, "settings", settings, nullptr));
    g_object_unref(settings);
    g_object_unref(session);
    g_signal_connect(view, "decide-policy", G_CALLBACK(decidePolicy), nullptr);
    g_signal_connect(view, "load-changed", G_CALLBACK(loadChanged), nullptr);
    // No base address: the notes get no origin of ours and nothing relative loads.
    webkit_web_view_load_html(view, html.c_str(), nullptr);
    // A floating foreign widget: gtkmm wraps it as managed, so its parent owns it.
    return Glib::wrap(GTK_WIDGET(view));
}

}  // namespace zephra::plugins::updater
