#include "tests/support/fake_file_chooser_portal.h"

#include <cstring>

#include "tests/support/child_process.h"

namespace zephra::testing {
namespace {

constexpr const char* portalXml = R"(<node>
  <interface name="org.freedesktop.portal.FileChooser">
    <method name="OpenFile"><arg type="s" name="parent_window" direction="in"/><arg type="s" name="title" direction="in"/><arg type="a{sv}" name="options" direction="in"/><arg type="o" name="handle" direction="out"/></method>
  </interface>
</node>)";

// The request path the portal documents: the caller's unique name without ":" and with
// "." as "_", then the caller's token.
std::string requestPathFor(const std::string& sender, const std::string& token) {
    std::string name = sender.substr(sender.rfind(':', 0) == 0 ? 1 : 0);
    for (char& c : name) {
        if (c == '.') c = '_';
    }
    return "/org/freedesktop/portal/desktop/request/" + name + "/" + token;
}

struct PendingResponse {
    GDBusConnection* bus;
    std::string destination, path, uri;
};

void sendResponse(gpointer data) {
    auto* pending = static_cast<PendingResponse*>(data);
    GVariantBuilder results;
    g_variant_builder_init(&results, G_VARIANT_TYPE_VARDICT);
    guint32 response = 1;  // cancelled
    if (!pending->uri.empty()) {
        const gchar* uris[] = {pending->uri.c_str(), nullptr};
        g_variant_builder_add(&results, "{sv}", "uris", g_variant_new_strv(uris, -1));
        response = 0;
    }
    g_dbus_connection_emit_signal(pending->bus, pending->destination.c_str(), pending->path.c_str(),
                                  "org.freedesktop.portal.Request", "Response", g_variant_new("(ua{sv})", response, &results),
                                  nullptr);
    g_object_unref(pending->bus);
    delete pending;
}

}  // namespace

FakeFileChooserPortal::FakeFileChooserPortal(std::string chosenPath) : chosenPath_(std::move(chosenPath)) {
    bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus_) return;
    introspection_ = g_dbus_node_info_new_for_xml(portalXml, nullptr);
    static const GDBusInterfaceVTable vtable = {&FakeFileChooserPortal::onMethodCall, nullptr, nullptr, {}};
    registration_ = g_dbus_connection_register_object(bus_, "/org/freedesktop/portal/desktop", introspection_->interfaces[0],
                                                      &vtable, this, nullptr, nullptr);
    ownership_ = g_bus_own_name_on_connection(
        bus_, "org.freedesktop.portal.Desktop", G_BUS_NAME_OWNER_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, gpointer self) { static_cast<FakeFileChooserPortal*>(self)->owned_ = true; },
        nullptr, this, nullptr);
    ChildProcess::pumpUntil([this] { return owned_; });
}

FakeFileChooserPortal::~FakeFileChooserPortal() {
    if (ownership_) g_bus_unown_name(ownership_);
    if (registration_) g_dbus_connection_unregister_object(bus_, registration_);
    if (introspection_) g_dbus_node_info_unref(introspection_);
    if (bus_) g_object_unref(bus_);
}

void FakeFileChooserPortal::onMethodCall(GDBusConnection*, const gchar* sender, const gchar*, const gchar*,
                                         const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                                         gpointer data) {
    auto* self = static_cast<FakeFileChooserPortal*>(data);
    if (std::strcmp(method, "OpenFile") != 0) {
        g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.UnknownMethod", method);
        return;
    }
    const gchar *parent = nullptr, *title = nullptr;
    GVariant* options = nullptr;
    g_variant_get(parameters, "(&s&s@a{sv})", &parent, &title, &options);
    Call call;
    call.parentWindow = parent;
    call.title = title;
    const gchar* token = nullptr;
    gboolean multiple = FALSE;
    g_variant_lookup(options, "multiple", "b", &multiple);
    call.multiple = multiple;
    const std::string path = requestPathFor(sender, g_variant_lookup(options, "handle_token", "&s", &token) ? token : "t");
    g_variant_unref(options);
    call.requestPath = path;
    self->calls_.push_back(call);
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", path.c_str()));

    std::string uri;
    if (!self->chosenPath_.empty()) {
        gchar* chars = g_filename_to_uri(self->chosenPath_.c_str(), nullptr, nullptr);
        uri = chars ? chars : "";
        g_free(chars);
    }
    // Right after the reply on the same connection, so it arrives second, as the desktop's
    // answer does once the user has chosen.
    sendResponse(new PendingResponse{G_DBUS_CONNECTION(g_object_ref(self->bus_)), sender, path, uri});
}

}  // namespace zephra::testing
