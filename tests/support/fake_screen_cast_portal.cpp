#include "tests/support/fake_screen_cast_portal.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "tests/support/child_process.h"
#include "tests/support/own_bus_connection.h"

namespace zephra::testing {
namespace {

constexpr const char* portalXml = R"(<node>
  <interface name="org.freedesktop.portal.ScreenCast">
    <method name="CreateSession"><arg type="a{sv}" name="options" direction="in"/><arg type="o" name="handle" direction="out"/></method>
    <method name="SelectSources"><arg type="o" name="session_handle" direction="in"/><arg type="a{sv}" name="options" direction="in"/><arg type="o" name="handle" direction="out"/></method>
    <method name="Start"><arg type="o" name="session_handle" direction="in"/><arg type="s" name="parent_window" direction="in"/><arg type="a{sv}" name="options" direction="in"/><arg type="o" name="handle" direction="out"/></method>
    <property name="AvailableSourceTypes" type="u" access="read"/>
    <property name="AvailableCursorModes" type="u" access="read"/>
    <property name="version" type="u" access="read"/>
  </interface>
</node>)";

constexpr guint32 monitorWindowAndVirtual = 1 | 2 | 4;
constexpr guint32 hiddenEmbeddedAndMetadata = 1 | 2 | 4;
constexpr guint32 portalVersion = 4;
constexpr guint32 success = 0, cancelled = 1;
// How long after its reply a request's Response comes. A caller may subscribe to the
// Response only once it has the reply, so an answer sent at once could pass it by.
constexpr guint responseDelayMs = 50;

// The caller's unique name as the portal puts it into object paths: without ":", with "_"
// for ".".
std::string pathPartOf(const std::string& sender) {
    std::string name = sender.substr(sender.rfind(':', 0) == 0 ? 1 : 0);
    std::replace(name.begin(), name.end(), '.', '_');
    return name;
}

std::string tokenIn(GVariant* options, const char* key, const char* fallback) {
    const gchar* token = nullptr;
    return g_variant_lookup(options, key, "&s", &token) ? token : fallback;
}

struct PendingResponse {
    PendingResponse(GDBusConnection* bus, std::string destination, std::string requestPath, guint32 code, GVariant* results)
        : bus(G_DBUS_CONNECTION(g_object_ref(bus))), destination(std::move(destination)), requestPath(std::move(requestPath)), code(code),
          results(g_variant_ref_sink(results)) {}
    ~PendingResponse() {
        g_variant_unref(results);
        g_object_unref(bus);
    }
    GDBusConnection* bus;
    std::string destination, requestPath;
    guint32 code;
    GVariant* results;
};

void sendLater(GMainContext* context, PendingResponse* pending) {
    GSource* timer = g_timeout_source_new(responseDelayMs);
    g_source_set_callback(
        timer,
        [](gpointer data) {
            auto* response = static_cast<PendingResponse*>(data);
            g_dbus_connection_emit_signal(response->bus, response->destination.c_str(), response->requestPath.c_str(),
                                          "org.freedesktop.portal.Request", "Response",
                                          g_variant_new("(u@a{sv})", response->code, response->results), nullptr);
            return G_SOURCE_REMOVE;
        },
        pending, [](gpointer data) { delete static_cast<PendingResponse*>(data); });
    g_source_attach(timer, context);
    g_source_unref(timer);
}

}  // namespace

FakeScreenCastPortal::FakeScreenCastPortal() {
    context_ = g_main_context_new();
    loop_ = g_main_loop_new(context_, FALSE);
    thread_ = std::thread([this] { serve(); });
    ChildProcess::pumpUntil([this] { return owned(); });
}

FakeScreenCastPortal::~FakeScreenCastPortal() {
    g_main_loop_quit(loop_);
    thread_.join();
    g_main_loop_unref(loop_);
    g_main_context_unref(context_);
}

void FakeScreenCastPortal::serve() {
    g_main_context_push_thread_default(context_);
    bus_ = newSessionBusConnection();
    GDBusNodeInfo* introspection = g_dbus_node_info_new_for_xml(portalXml, nullptr);
    guint registration = 0, ownership = 0;
    if (bus_) {
        static const GDBusInterfaceVTable vtable = {&FakeScreenCastPortal::onMethodCall, &FakeScreenCastPortal::onGetProperty,
                                                    nullptr, {}};
        registration = g_dbus_connection_register_object(bus_, "/org/freedesktop/portal/desktop", introspection->interfaces[0],
                                                         &vtable, this, nullptr, nullptr);
        ownership = g_bus_own_name_on_connection(
            bus_, "org.freedesktop.portal.Desktop", G_BUS_NAME_OWNER_FLAGS_NONE,
            [](GDBusConnection*, const gchar*, gpointer data) {
                auto* self = static_cast<FakeScreenCastPortal*>(data);
                std::lock_guard lock(self->mutex_);
                self->owned_ = true;
            },
            nullptr, this, nullptr);
    }
    g_main_loop_run(loop_);
    if (ownership) g_bus_unown_name(ownership);
    if (registration) g_dbus_connection_unregister_object(bus_, registration);
    g_dbus_node_info_unref(introspection);
    if (bus_) {
        g_dbus_connection_close_sync(bus_, nullptr, nullptr);
        g_object_unref(bus_);
    }
    g_main_context_pop_thread_default(context_);
}

bool FakeScreenCastPortal::owned() const {
    std::lock_guard lock(mutex_);
    return owned_;
}

std::vector<FakeScreenCastPortal::Call> FakeScreenCastPortal::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

bool FakeScreenCastPortal::called(const std::string& method) const {
    std::lock_guard lock(mutex_);
    return std::any_of(calls_.begin(), calls_.end(), [&](const Call& call) { return call.method == method; });
}

GVariant* FakeScreenCastPortal::onGetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* property,
                                              GError**, gpointer) {
    if (std::strcmp(property, "AvailableSourceTypes") == 0) return g_variant_new_uint32(monitorWindowAndVirtual);
    if (std::strcmp(property, "AvailableCursorModes") == 0) return g_variant_new_uint32(hiddenEmbeddedAndMetadata);
    return g_variant_new_uint32(portalVersion);
}

void FakeScreenCastPortal::onMethodCall(GDBusConnection* bus, const gchar* sender, const gchar*, const gchar*, const gchar* method,
                                        GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
    auto* self = static_cast<FakeScreenCastPortal*>(data);
    const std::string caller = pathPartOf(sender);
    Call call;
    call.method = method;
    GVariant* options = nullptr;
    if (call.method == "CreateSession") {
        g_variant_get(parameters, "(@a{sv})", &options);
        call.sessionPath = "/org/freedesktop/portal/desktop/session/" + caller + "/" + tokenIn(options, "session_handle_token", "s");
    } else {
        const gchar* session = nullptr;
        if (call.method == "Start") {
            g_variant_get(parameters, "(&o&s@a{sv})", &session, nullptr, &options);
        } else {
            g_variant_get(parameters, "(&o@a{sv})", &session, &options);
        }
        call.sessionPath = session;
        g_variant_lookup(options, "types", "u", &call.sourceTypes);
    }
    const std::string requestPath = "/org/freedesktop/portal/desktop/request/" + caller + "/" + tokenIn(options, "handle_token", "t");
    g_variant_unref(options);
    {
        std::lock_guard lock(self->mutex_);
        self->calls_.push_back(call);
    }
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", requestPath.c_str()));

    GVariantBuilder results;
    g_variant_builder_init(&results, G_VARIANT_TYPE_VARDICT);
    if (call.method == "CreateSession") {
        g_variant_builder_add(&results, "{sv}", "session_handle", g_variant_new_string(call.sessionPath.c_str()));
    }
    sendLater(self->context_, new PendingResponse(bus, sender, requestPath, call.method == "Start" ? cancelled : success,
                                                  g_variant_builder_end(&results)));
}

}  // namespace zephra::testing
