/*
 * Plays the file chooser portal on the session bus: it exports OpenFile and SaveFile at the
 * portal's object path, owns the portal's well-known name, and waits in the constructor until that
 * name is owned. Each call is recorded in calls_, answered at once with a request object path, and
 * followed by a Response signal sent only to the caller, carrying chosenPath_ as a file URI or a
 * cancel when it is empty. The quirks change that exchange: one sends an earlier Response from a
 * second connection, the other answers on a request path of the portal's own. The destructor gives
 * up the name before removing the object.
 */
#include "tests/support/fake_file_chooser_portal.h"

#include <cstring>

#include "tests/support/child_process.h"
#include "tests/support/own_bus_connection.h"

namespace zephra::testing {
namespace {

// Only these two methods are declared; onMethodCall answers any other with UnknownMethod.
constexpr const char* portalXml = R"(<node>
  <interface name="org.freedesktop.portal.FileChooser">
    <method name="OpenFile"><arg type="s" name="parent_window" direction="in"/><arg type="s" name="title" direction="in"/><arg type="a{sv}" name="options" direction="in"/><arg type="o" name="handle" direction="out"/></method>
    <method name="SaveFile"><arg type="s" name="parent_window" direction="in"/><arg type="s" name="title" direction="in"/><arg type="a{sv}" name="options" direction="in"/><arg type="o" name="handle" direction="out"/></method>
  </interface>
</node>)";

// The request path the portal documents: the caller's unique name without ":" and with
// "." as "_", then the caller's token.
std::string requestPathFor(const std::string& sender, const std::string& token) {
    // For example, the sender ":1.42" with the token "t" gives
    // "/org/freedesktop/portal/desktop/request/1_42/t".
    std::string name = sender.substr(sender.rfind(':', 0) == 0 ? 1 : 0);
    for (char& c : name) {
        if (c == '.') c = '_';
    }
    return "/org/freedesktop/portal/desktop/request/" + name + "/" + token;
}

std::string uriOf(const std::string& path) {
    if (path.empty()) return "";
    // g_filename_to_uri requires an absolute path; for any other it returns null, which gives an
    // empty URI and so a cancel.
    gchar* chars = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    std::string uri = chars ? chars : "";
    g_free(chars);
    return uri;
}

// The Response signal from `bus` to `destination`; an empty URI answers "cancelled".
void sendResponse(GDBusConnection* bus, const std::string& destination, const std::string& path, const std::string& uri) {
    GVariantBuilder results;
    g_variant_builder_init(&results, G_VARIANT_TYPE_VARDICT);
    guint32 response = 1;  // cancelled
    if (!uri.empty()) {
        const gchar* uris[] = {uri.c_str(), nullptr};
        g_variant_builder_add(&results, "{sv}", "uris", g_variant_new_strv(uris, -1));
        response = 0;
    }
    // Giving a destination delivers the signal to the caller alone; passing &results to
    // g_variant_new ends the builder, so it needs no clearing.
    g_dbus_connection_emit_signal(bus, destination.c_str(), path.c_str(), "org.freedesktop.portal.Request", "Response",
                                  g_variant_new("(ua{sv})", response, &results), nullptr);
}

}  // namespace

FakeFileChooserPortal::FakeFileChooserPortal(std::string chosenPath, Quirk quirk)
    : chosenPath_(std::move(chosenPath)), quirk_(quirk) {
    bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    // Without a session bus nothing is registered and owned() stays false.
    if (!bus_) return;
    if (quirk_ == Quirk::impostorAnswersFirst) {
        // Only this quirk opens the second connection, which then sends the impostor's Response.
        impostor_ = newSessionBusConnection();
    }
    introspection_ = g_dbus_node_info_new_for_xml(portalXml, nullptr);
    // Static, because GDBus keeps using the table for as long as the object stays registered.
    static const GDBusInterfaceVTable vtable = {&FakeFileChooserPortal::onMethodCall, nullptr, nullptr, {}};
    registration_ = g_dbus_connection_register_object(bus_, "/org/freedesktop/portal/desktop", introspection_->interfaces[0],
                                                      &vtable, this, nullptr, nullptr);
    ownership_ = g_bus_own_name_on_connection(
        bus_, "org.freedesktop.portal.Desktop", G_BUS_NAME_OWNER_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, gpointer self) { static_cast<FakeFileChooserPortal*>(self)->owned_ = true; },
        nullptr, this, nullptr);
    // If another connection already holds the name, the request is queued and this waits out the
    // full patience with owned() still false.
    ChildProcess::pumpUntil([this] { return owned_; });
}

FakeFileChooserPortal::~FakeFileChooserPortal() {
    // The name is dropped first, so no new call arrives while the object is being unregistered.
    if (ownership_) g_bus_unown_name(ownership_);
    if (registration_) g_dbus_connection_unregister_object(bus_, registration_);
    if (introspection_) g_dbus_node_info_unref(introspection_);
    if (impostor_) {
        g_dbus_connection_close_sync(impostor_, nullptr, nullptr);
        g_object_unref(impostor_);
    }
    if (bus_) g_object_unref(bus_);
}

void FakeFileChooserPortal::onMethodCall(GDBusConnection*, const gchar* sender, const gchar*, const gchar*,
                                         const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                                         gpointer data) {
    auto* self = static_cast<FakeFileChooserPortal*>(data);
    if (std::strcmp(method, "OpenFile") != 0 && std::strcmp(method, "SaveFile") != 0) {
        g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.UnknownMethod", method);
        return;
    }
    const gchar *parent = nullptr, *title = nullptr;
    GVariant* options = nullptr;
    // &s borrows strings from parameters, while @a{sv} takes a new reference to the options, which
    // is dropped below.
    g_variant_get(parameters, "(&s&s@a{sv})", &parent, &title, &options);
    Call call;
    call.method = method;
    call.parentWindow = parent;
    call.title = title;
    const gchar* handleToken = nullptr;
    gboolean multiple = FALSE;
    // A missing key leaves the default: multiple stays false and currentName stays empty.
    g_variant_lookup(options, "multiple", "b", &multiple);
    call.multiple = multiple;
    const gchar* currentName = nullptr;
    if (g_variant_lookup(options, "current_name", "&s", &currentName)) call.currentName = currentName;
    // A byte string with its closing NUL.
    if (GVariant* folder = g_variant_lookup_value(options, "current_folder", G_VARIANT_TYPE_BYTESTRING)) {
        // The copy ends at that NUL, so the NUL is not part of the string.
        call.currentFolder = g_variant_get_bytestring(folder);
        g_variant_unref(folder);
    }
    // Without a handle_token, "t" is used, so two such calls from one caller get the same path.
    const std::string token = g_variant_lookup(options, "handle_token", "&s", &handleToken) ? handleToken : "t";
    g_variant_unref(options);
    std::string path = requestPathFor(sender, token);
    // For example, the token "t" gives "/org/freedesktop/portal/desktop/request/fake_portal/t",
    // whatever the sender.
    if (self->quirk_ == Quirk::ownRequestPath) path = "/org/freedesktop/portal/desktop/request/fake_portal/" + token;
    call.requestPath = path;
    self->calls_.push_back(call);
    // The reply goes out before any Response, as the caller needs the path before it can match the
    // signal.
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", path.c_str()));

    if (self->impostor_) {
        sendResponse(self->impostor_, sender, path, uriOf(self->chosenPath_ + ".impostor"));
        // Through the bus before the portal's own answer: the bus handles each connection's
        // messages in order, so the impostor's signal is on its way once this call returns.
        GVariant* id = g_dbus_connection_call_sync(self->impostor_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                   "org.freedesktop.DBus", "GetId", nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE,
                                                   -1, nullptr, nullptr);
        if (id) g_variant_unref(id);
    }
    // Right after the reply on the same connection, so it arrives second, as the desktop's
    // answer does once the user has chosen.
    sendResponse(self->bus_, sender, path, uriOf(self->chosenPath_));
}

}  // namespace zephra::testing
