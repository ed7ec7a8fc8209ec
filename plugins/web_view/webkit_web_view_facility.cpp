/*
 * Implements WebViewFacility with WebKit. View creation passes straight to
 * WebKitViewController::createView, origins come from webOriginOf, and the engine settings live in
 * one member. Notification permissions are handed to the shared web context.
 * createWebKitWebViewFacility prepares gtkmm and defers spell checking before returning the
 * facility.
 */
#include "plugins/web_view/webkit_web_view_facility.h"

#include <gtkmm/init.h>
#include <webkit/webkit.h>

#include "common/run_on_idle.h"
#include "plugins/web_view/spell_checking.h"
#include "plugins/web_view/web_origin.h"
#include "plugins/web_view/webkit_engine_settings.h"
#include "plugins/web_view/web_view_session.h"
#include "plugins/web_view/webkit_view_controller.h"

namespace zephra::plugins::web_view {
namespace {

class WebKitWebViewFacility final : public WebViewFacility {
public:
    // Uses default ViewOptions, so the view gets no shared-process origin.
    Gtk::Widget* createView(const std::string& initialUrl, WebViewEvents events) override {
        return WebKitViewController::createView(initialUrl, std::move(events));
    }
    Gtk::Widget* createView(const std::string& initialUrl, WebViewEvents events, const ViewOptions& options) override {
        return WebKitViewController::createView(initialUrl, std::move(events), options);
    }
    std::optional<std::string> originOf(const std::string& url) const override { return webOriginOf(url); }
    WebEngineSettings* engineSettings() override { return &settings_; }

    void setNotificationPermissions(const std::vector<std::string>& allowed, const std::vector<std::string>& denied) override {
        GList* allowedOrigins = securityOrigins(allowed);
        GList* deniedOrigins = securityOrigins(denied);
        // The lists hold newly made origins; once the context has them, each origin is
        // unreferenced and the lists are freed.
        webkit_web_context_initialize_notification_permissions(sharedWebContext(), allowedOrigins, deniedOrigins);
        g_list_free_full(allowedOrigins, reinterpret_cast<GDestroyNotify>(webkit_security_origin_unref));
        g_list_free_full(deniedOrigins, reinterpret_cast<GDestroyNotify>(webkit_security_origin_unref));
    }

private:
    static GList* securityOrigins(const std::vector<std::string>& origins) {
        GList* list = nullptr;
        // Prepending keeps each insertion constant time and leaves the origins in reverse order.
        for (const auto& origin : origins) list = g_list_prepend(list, webkit_security_origin_new_for_uri(origin.c_str()));
        return list;
    }

    WebKitEngineSettings settings_;
};

}  // namespace

std::unique_ptr<WebViewFacility> createWebKitWebViewFacility() {
    // Views are handed out as gtkmm widgets; harmless when Gtk::Application did it already.
    Gtk::init_gtkmm_internals();
    // Loading the dictionaries takes tens of milliseconds: not before the first page starts.
    runOnIdle(enableSpellChecking, G_PRIORITY_LOW);
    return std::make_unique<WebKitWebViewFacility>();
}

}  // namespace zephra::plugins::web_view
