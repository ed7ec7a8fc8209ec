#include "plugins/web_view/file_chooser_portal.h"

#include <gdk/wayland/gdkwayland.h>
#include <gdk/x11/gdkx.h>
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/lifetime_token.h"

namespace zephra::plugins::web_view {
namespace {

constexpr const char* portalName = "org.freedesktop.portal.Desktop";
constexpr const char* portalPath = "/org/freedesktop/portal/desktop";
constexpr const char* fileChooserInterface = "org.freedesktop.portal.FileChooser";
constexpr const char* requestInterface = "org.freedesktop.portal.Request";
constexpr const char* chooserTitle = "Open File";
constexpr const char* saveTitle = "Save File";
constexpr const char* busName = "org.freedesktop.DBus";
constexpr const char* busPath = "/org/freedesktop/DBus";

// Whether the session has a portal, running or started on demand by the bus. Found out
// asynchronously once, then followed, so that a page's request is answered at once on the
// UI thread: the engine's own dialog opens when the answer is no.
class PortalPresence {
public:
    static PortalPresence& instance() {
        static PortalPresence presence;
        return presence;
    }

    GDBusConnection* bus() const { return bus_; }
    bool available() const { return bus_ && (running_ || activatable_); }

private:
    PortalPresence() {
        g_bus_get(
            G_BUS_TYPE_SESSION, nullptr,
            [](GObject*, GAsyncResult* result, gpointer) { instance().connected(g_bus_get_finish(result, nullptr)); }, nullptr);
    }

    void connected(GDBusConnection* bus) {
        if (!bus) return;
        bus_ = bus;  // kept for the process
        g_bus_watch_name_on_connection(
            bus_, portalName, G_BUS_NAME_WATCHER_FLAGS_NONE,
            [](GDBusConnection*, const gchar*, const gchar*, gpointer) { instance().running_ = true; },
            [](GDBusConnection*, const gchar*, gpointer) { instance().running_ = false; }, nullptr, nullptr);
        g_dbus_connection_call(
            bus_, busName, busPath, busName, "ListActivatableNames", nullptr, G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE,
            -1, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer) {
                GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
                if (!reply) return;
                const gchar** names = nullptr;
                g_variant_get(reply, "(^a&s)", &names);
                instance().activatable_ = names && g_strv_contains(names, portalName);
                g_free(names);
                g_variant_unref(reply);
            },
            nullptr);
    }

    GDBusConnection* bus_ = nullptr;
    bool running_ = false;
    bool activatable_ = false;
};

// The request path the portal documents for our token: the caller's unique name without
// ":" and with "." as "_".
std::string documentedRequestPath(GDBusConnection* bus, const std::string& token) {
    std::string sender = g_dbus_connection_get_unique_name(bus);
    if (!sender.empty() && sender[0] == ':') sender.erase(0, 1);
    for (char& c : sender) {
        if (c == '.') c = '_';
    }
    return std::string(portalPath) + "/request/" + sender + "/" + token;
}

std::string newToken() {
    static unsigned counter = 0;
    return "zephra_chooser_" + std::to_string(++counter) + "_" + std::to_string(g_random_int());
}

GVariant* mimeTypeFilters(WebKitFileChooserRequest* request) {
    const gchar* const* types = webkit_file_chooser_request_get_mime_types(request);
    if (!types || !*types) return nullptr;
    GVariantBuilder patterns;
    g_variant_builder_init(&patterns, G_VARIANT_TYPE("a(us)"));
    for (; *types; ++types) g_variant_builder_add(&patterns, "(us)", 1u, *types);  // 1: a MIME type
    GVariantBuilder filters;
    g_variant_builder_init(&filters, G_VARIANT_TYPE("a(sa(us))"));
    g_variant_builder_add(&filters, "(s@a(us))", "Accepted files", g_variant_builder_end(&patterns));
    return g_variant_builder_end(&filters);
}

// One question to the portal on its way, every step asynchronous: the parent window's
// handle, the portal started and its unique name, the Response subscription, the call.
// `finished` gets the chosen paths (none when cancelled or failed); then it deletes itself.
class PortalChoice {
public:
    using Options = std::function<void(GVariantBuilder& options)>;
    using Finished = std::function<void(std::vector<std::string> paths)>;

    PortalChoice(GDBusConnection* bus, GtkWidget* near, const char* method, const char* title, Options options, Finished finished)
        : bus_(G_DBUS_CONNECTION(g_object_ref(bus))),
          method_(method),
          title_(title),
          options_(std::move(options)),
          finished_(std::move(finished)),
          token_(newToken()),
          expectedPath_(documentedRequestPath(bus, token_)) {
        GtkNative* native = near ? gtk_widget_get_native(near) : nullptr;
        GdkSurface* surface = native ? gtk_native_get_surface(native) : nullptr;
        if (surface) surface_ = GDK_SURFACE(g_object_ref(surface));
    }

    ~PortalChoice() {
        if (subscription_) g_dbus_connection_signal_unsubscribe(bus_, subscription_);
        if (exported_) gdk_wayland_toplevel_unexport_handle(GDK_TOPLEVEL(surface_));
        if (held_) g_variant_unref(held_);
        if (surface_) g_object_unref(surface_);
        g_object_unref(bus_);
    }

    void start() {
        // The portal names our window in the form its windowing system needs: the X11 window
        // id in hexadecimal, or a handle exported for the portal under Wayland.
        if (surface_ && GDK_IS_X11_SURFACE(surface_)) {
            char xid[32];
            std::snprintf(xid, sizeof xid, "x11:%lx", static_cast<unsigned long>(gdk_x11_surface_get_xid(surface_)));
            parent_ = xid;
        } else if (surface_ && GDK_IS_WAYLAND_TOPLEVEL(surface_) &&
                   gdk_wayland_toplevel_export_handle(
                       GDK_TOPLEVEL(surface_),
                       [](GdkToplevel*, const char* handle, gpointer self) {
                           auto* choice = static_cast<PortalChoice*>(self);
                           choice->parent_ = std::string("wayland:") + handle;
                           choice->startPortal();
                       },
                       this, nullptr)) {
            exported_ = true;
            return;
        }
        startPortal();
    }

private:
    using Reply = std::function<void(GVariant* reply)>;  // nothing when the call failed
    struct Pending {
        Reply next;
        LifetimeToken::Watch alive;
        bool quiet;
    };

    // A failure is reported on stderr unless the caller has another way to go.
    void callBus(const char* destination, const char* path, const char* interface, const char* method, GVariant* arguments,
                 const GVariantType* replyType, Reply next, bool quiet = false) {
        g_dbus_connection_call(
            bus_, destination, path, interface, method, arguments, replyType, G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer data) {
                std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
                GError* error = nullptr;
                GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
                if (error && !pending->quiet) g_printerr("[web_view] the file chooser portal failed: %s\n", error->message);
                if (error) g_error_free(error);
                if (pending->alive.alive()) pending->next(reply);
                if (reply) g_variant_unref(reply);
            },
            new Pending{std::move(next), lifetime_.watch(), quiet});
    }

    // The portal's unique name; a portal that is not running yet is started first.
    void startPortal(bool mayStart = true) {
        callBus(busName, busPath, busName, "GetNameOwner", g_variant_new("(s)", portalName), G_VARIANT_TYPE("(s)"),
                [this, mayStart](GVariant* owner) {
                    if (owner) {
                        const gchar* name = nullptr;
                        g_variant_get(owner, "(&s)", &name);
                        portal_ = name;
                        return askPortal();
                    }
                    if (!mayStart) return finish();
                    callBus(busName, busPath, busName, "StartServiceByName", g_variant_new("(su)", portalName, 0u),
                            G_VARIANT_TYPE("(u)"), [this](GVariant* started) {
                                if (!started) return finish();
                                startPortal(false);
                            });
                },
                mayStart);
    }

    void askPortal() {
        // Only the portal's own connection can answer, on our request's path; the match is
        // in place before the call, so an answer cannot come first.
        subscription_ = g_dbus_connection_signal_subscribe(bus_, portal_.c_str(), requestInterface, "Response", nullptr,
                                                           nullptr, G_DBUS_SIGNAL_FLAGS_NONE, &PortalChoice::onResponse, this,
                                                           nullptr);
        GVariantBuilder options;
        g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
        g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token_.c_str()));
        g_variant_builder_add(&options, "{sv}", "modal", g_variant_new_boolean(TRUE));
        if (options_) options_(options);
        // Addressed to the unique name: the owner we subscribed to is the one we ask.
        callBus(portal_.c_str(), portalPath, fileChooserInterface, method_,
                g_variant_new("(ssa{sv})", parent_.c_str(), title_, &options), G_VARIANT_TYPE("(o)"),
                [this](GVariant* handle) {
                    if (!handle) return finish();
                    const gchar* path = nullptr;
                    g_variant_get(handle, "(&o)", &path);
                    // Older portals answer on a path of their own; the one returned counts.
                    returnedPath_ = path;
                    if (held_ && heldPath_ == returnedPath_) respond(held_);
                });
    }

    static void onResponse(GDBusConnection*, const gchar*, const gchar* path, const gchar*, const gchar*, GVariant* parameters,
                           gpointer self) {
        auto* choice = static_cast<PortalChoice*>(self);
        if (!choice->returnedPath_.empty()) {
            if (choice->returnedPath_ == path) choice->respond(parameters);
            return;
        }
        if (choice->expectedPath_ == path) return choice->respond(parameters);
        // Before the call has answered, the path it will name is not known yet.
        if (choice->held_) g_variant_unref(choice->held_);
        choice->held_ = g_variant_ref(parameters);
        choice->heldPath_ = path;
    }

    void respond(GVariant* parameters) {
        if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ua{sv})"))) return;
        guint32 response = 2;
        GVariant* results = nullptr;
        g_variant_get(parameters, "(u@a{sv})", &response, &results);
        if (response == 0) select(results);
        g_variant_unref(results);
        finish();
    }

    void select(GVariant* results) {
        GVariant* uris = g_variant_lookup_value(results, "uris", G_VARIANT_TYPE_STRING_ARRAY);
        if (!uris) return;
        gsize count = 0;
        const gchar** list = g_variant_get_strv(uris, &count);
        for (gsize i = 0; i < count; ++i) {
            gchar* path = g_filename_from_uri(list[i], nullptr, nullptr);
            if (path) chosen_.emplace_back(path);
            g_free(path);
        }
        g_free(list);
        g_variant_unref(uris);
    }

    void finish() {
        if (auto finished = std::exchange(finished_, nullptr)) finished(std::move(chosen_));
        delete this;
    }

    GDBusConnection* bus_;
    const char* method_;  // "OpenFile" or "SaveFile"
    const char* title_;
    Options options_;
    Finished finished_;
    std::vector<std::string> chosen_;
    GdkSurface* surface_ = nullptr;
    const std::string token_;
    const std::string expectedPath_;
    std::string parent_;
    std::string portal_;        // the portal's unique name
    std::string returnedPath_;  // the request path the call answered
    GVariant* held_ = nullptr;  // a Response that came before the call answered
    std::string heldPath_;
    guint subscription_ = 0;
    bool exported_ = false;
    LifetimeToken lifetime_;  // for the calls in flight
};

gboolean runFileChooser(WebKitWebView* view, WebKitFileChooserRequest* request, gpointer) {
    const PortalPresence& presence = PortalPresence::instance();
    if (!presence.available()) return FALSE;
    // The page waits for its answer until the last copy goes: cancelled unless files were chosen.
    std::shared_ptr<WebKitFileChooserRequest> asked(WEBKIT_FILE_CHOOSER_REQUEST(g_object_ref(request)),
                                                    [](WebKitFileChooserRequest* r) { g_object_unref(r); });
    const auto options = [asked](GVariantBuilder& options) {
        g_variant_builder_add(&options, "{sv}", "multiple",
                              g_variant_new_boolean(webkit_file_chooser_request_get_select_multiple(asked.get())));
        if (GVariant* filters = mimeTypeFilters(asked.get())) g_variant_builder_add(&options, "{sv}", "filters", filters);
    };
    const auto finished = [asked](std::vector<std::string> paths) {
        if (paths.empty()) return webkit_file_chooser_request_cancel(asked.get());
        std::vector<const gchar*> files;
        for (const auto& path : paths) files.push_back(path.c_str());
        files.push_back(nullptr);
        webkit_file_chooser_request_select_files(asked.get(), files.data());
    };
    (new PortalChoice(presence.bus(), GTK_WIDGET(view), "OpenFile", chooserTitle, options, finished))->start();
    return TRUE;
}

// GTK's own save dialog, for a session without the portal.
void saveWithGtkDialog(GtkWidget* near, const std::string& folder, const std::string& name,
                       std::function<void(std::optional<std::string>)> chosen) {
    GtkRoot* root = near ? gtk_widget_get_root(near) : nullptr;
    GtkFileChooserNative* dialog = gtk_file_chooser_native_new(saveTitle, root && GTK_IS_WINDOW(root) ? GTK_WINDOW(root) : nullptr,
                                                               GTK_FILE_CHOOSER_ACTION_SAVE, "_Save", "_Cancel");
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
    GFile* start = g_file_new_for_path(folder.c_str());
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), start, nullptr);
    g_object_unref(start);
    gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(dialog), name.c_str());
    using Chosen = std::function<void(std::optional<std::string>)>;
    g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkNativeDialog* dialog, int response, gpointer data) {
                         std::unique_ptr<Chosen> chosen(static_cast<Chosen*>(data));
                         std::optional<std::string> path;
                         GFile* file = response == GTK_RESPONSE_ACCEPT ? gtk_file_chooser_get_file(GTK_FILE_CHOOSER(dialog)) : nullptr;
                         if (gchar* local = file ? g_file_get_path(file) : nullptr) {
                             path = local;
                             g_free(local);
                         }
                         if (file) g_object_unref(file);
                         g_object_unref(dialog);
                         (*chosen)(path);
                     }),
                     new Chosen(std::move(chosen)));
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

}  // namespace

bool fileChooserPortalAvailable() { return PortalPresence::instance().available(); }

void chooseSaveLocation(GtkWidget* near, const std::string& folder, const std::string& name,
                        std::function<void(std::optional<std::string> path)> chosen) {
    const PortalPresence& presence = PortalPresence::instance();
    if (!presence.available()) return saveWithGtkDialog(near, folder, name, std::move(chosen));
    const auto options = [folder, name](GVariantBuilder& options) {
        g_variant_builder_add(&options, "{sv}", "current_name", g_variant_new_string(name.c_str()));
        // A byte string with its closing NUL, as the portal wants a path.
        g_variant_builder_add(&options, "{sv}", "current_folder", g_variant_new_bytestring(folder.c_str()));
    };
    const auto finished = [chosen = std::move(chosen)](std::vector<std::string> paths) {
        chosen(paths.empty() ? std::nullopt : std::optional<std::string>(paths.front()));
    };
    (new PortalChoice(presence.bus(), near, "SaveFile", saveTitle, options, finished))->start();
}

void routeFileChoosersThroughPortal(WebKitWebView* view) {
    PortalPresence::instance();  // starts finding out
    g_signal_connect(view, "run-file-chooser", G_CALLBACK(runFileChooser), nullptr);
}

}  // namespace zephra::plugins::web_view
