#include "plugins/web_view/context_menu_policy.h"

#include <gio/gio.h>
#include <webkit/webkit.h>

#include <string>

#include "common/web_address.h"
#include "plugins/web_view/web_view_settings.h"

namespace zephra::plugins::web_view {
namespace {

constexpr const char* openInBrowserAction = "open-link-in-browser";

bool meantForAnotherWindow(WebKitContextMenuAction action) {
    switch (action) {
        case WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW:
        case WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW:
        case WEBKIT_CONTEXT_MENU_ACTION_OPEN_FRAME_IN_NEW_WINDOW:
        case WEBKIT_CONTEXT_MENU_ACTION_OPEN_VIDEO_IN_NEW_WINDOW:
        case WEBKIT_CONTEXT_MENU_ACTION_OPEN_AUDIO_IN_NEW_WINDOW: return true;
        default: return false;
    }
}

// Only web links leave for the browser; other schemes would run a local handler.
bool isWebLink(const char* uri) { return uri && isWebAddress(uri); }

void openInBrowser(GSimpleAction*, GVariant* target, gpointer) {
    const gchar* uri = g_variant_get_string(target, nullptr);
    if (!isWebLink(uri)) return;
    g_app_info_launch_default_for_uri_async(uri, nullptr, nullptr, nullptr, nullptr);
}

gboolean onContextMenu(WebKitWebView*, WebKitContextMenu* menu, WebKitHitTestResult* hit, gpointer) {
    const char* link = webkit_hit_test_result_context_is_link(hit) ? webkit_hit_test_result_get_link_uri(hit) : nullptr;
    trimContextMenu(menu, link, developerToolsEnabled());
    return FALSE;  // show the menu
}

}  // namespace

void trimContextMenu(WebKitContextMenu* menu, const char* link, bool developer) {
    int linkPosition = -1;
    GList* items = g_list_copy(webkit_context_menu_get_items(menu));
    int position = 0;
    for (GList* node = items; node; node = node->next) {
        auto* item = WEBKIT_CONTEXT_MENU_ITEM(node->data);
        const WebKitContextMenuAction action = webkit_context_menu_item_get_stock_action(item);
        if (action == WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW) linkPosition = position;
        if (meantForAnotherWindow(action) || (action == WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT && !developer)) {
            webkit_context_menu_remove(menu, item);
            continue;
        }
        ++position;
    }
    g_list_free(items);
    if (isWebLink(link)) {
        GSimpleAction* action = g_simple_action_new(openInBrowserAction, G_VARIANT_TYPE_STRING);
        g_signal_connect(action, "activate", G_CALLBACK(openInBrowser), nullptr);
        WebKitContextMenuItem* item =
            webkit_context_menu_item_new_from_gaction(G_ACTION(action), openLinkInBrowserLabel, g_variant_new_string(link));
        g_object_unref(action);
        webkit_context_menu_insert(menu, item, linkPosition >= 0 ? linkPosition : 0);
    }
}

void applyContextMenuPolicy(WebKitWebView* view) {
    g_signal_connect(view, "context-menu", G_CALLBACK(onContextMenu), nullptr);
}

}  // namespace zephra::plugins::web_view
