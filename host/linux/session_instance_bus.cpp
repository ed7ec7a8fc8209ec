#include "host/linux/session_instance_bus.h"

#include <algorithm>
#include <utility>

#include "common/bus_caller.h"
#include "host/linux/host_identity.h"

namespace zephra::host {

namespace {

// Built from the names the launching side calls, so the two cannot drift apart.
std::string instanceXml() {
    return std::string("<node><interface name='") + instanceInterface + "'><method name='" + instanceActivateMethod +
           "'><arg type='as' name='arguments' direction='in'/>"
           "<arg type='s' name='activation_token' direction='in'/></method></interface></node>";
}

constexpr guint32 doNotQueue = 4;  // DBUS_NAME_FLAG_DO_NOT_QUEUE
constexpr guint32 primaryOwner = 1, alreadyOwner = 4, exists = 3;
constexpr std::chrono::milliseconds releaseTimeout{1000};

int milliseconds(std::chrono::milliseconds timeout) {
    return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(timeout.count(), 1, G_MAXINT - 1));
}

std::string take(GError* error) {
    if (!error) return "unknown error";
    if (g_dbus_error_is_remote_error(error)) g_dbus_error_strip_remote_error(error);
    std::string message = error->message;
    g_error_free(error);
    return message;
}

}  // namespace

SessionInstanceBus::SessionInstanceBus(LaunchHandler onLaunch, uid_t user)
    : onLaunch_(std::move(onLaunch)), user_(user), introspection_(g_dbus_node_info_new_for_xml(instanceXml().c_str(), nullptr)) {}

SessionInstanceBus::~SessionInstanceBus() {
    release();
    if (bus_) g_object_unref(bus_);
    if (introspection_) g_dbus_node_info_unref(introspection_);
}

bool SessionInstanceBus::connect(std::chrono::milliseconds timeout, std::string& error) {
    // Asynchronously, so that a bus that never completes the handshake cannot hold the
    // launch up longer than the timeout. Nothing else is on the main context yet; it is the
    // one the connection keeps for its own events.
    struct Pending {
        GDBusConnection* bus = nullptr;
        GError* error = nullptr;
        bool done = false;
        bool timedOut = false;
    };
    auto* pending = new Pending;
    g_bus_get(
        G_BUS_TYPE_SESSION, nullptr,
        [](GObject*, GAsyncResult* result, gpointer data) {
            auto* p = static_cast<Pending*>(data);
            p->bus = g_bus_get_finish(result, &p->error);
            p->done = true;
        },
        pending);
    const guint timer = g_timeout_add(
        static_cast<guint>(milliseconds(timeout)),
        [](gpointer data) {
            static_cast<Pending*>(data)->timedOut = true;
            return G_SOURCE_REMOVE;
        },
        pending);
    while (!pending->done && !pending->timedOut) g_main_context_iteration(nullptr, TRUE);
    if (!pending->timedOut) g_source_remove(timer);

    if (!pending->done) {
        // The connection attempt still holds `pending`; it is left to it.
        error = "no answer from the bus";
        return false;
    }
    bus_ = pending->bus;
    const bool connected = bus_ != nullptr;
    if (!connected) error = take(pending->error);
    delete pending;
    return connected;
}

InstanceBus::Claim SessionInstanceBus::claimName(std::chrono::milliseconds timeout, std::string& error) {
    // Ready for launches before the name is ours: a launch that sees us as owner must find
    // the interface (its calls wait in the queue until the main loop runs).
    if (!registration_) {
        static const GDBusInterfaceVTable vtable{onMethodCall, nullptr, nullptr, {}};
        GError* failure = nullptr;
        registration_ = g_dbus_connection_register_object(bus_, instanceObjectPath, introspection_->interfaces[0], &vtable,
                                                          this, nullptr, &failure);
        if (!registration_) {
            error = take(failure);
            return Claim::failed;
        }
    }
    GError* failure = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                                  "RequestName", g_variant_new("(su)", applicationId, doNotQueue),
                                                  G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, milliseconds(timeout), nullptr,
                                                  &failure);
    if (!reply) {
        unregister();
        error = take(failure);
        return Claim::failed;
    }
    guint32 result = 0;
    g_variant_get(reply, "(u)", &result);
    g_variant_unref(reply);
    if (result == primaryOwner || result == alreadyOwner) {
        owned_ = true;
        return Claim::owned;
    }
    unregister();
    if (result == exists) return Claim::taken;
    error = "RequestName answered " + std::to_string(result);
    return Claim::failed;
}

InstanceBus::Forward SessionInstanceBus::forward(const LaunchRequest& request, std::chrono::milliseconds timeout,
                                                 std::string& error) {
    GVariantBuilder arguments;
    g_variant_builder_init(&arguments, G_VARIANT_TYPE_STRING_ARRAY);
    for (const auto& argument : request.arguments) g_variant_builder_add(&arguments, "s", argument.c_str());
    GError* failure = nullptr;
    // No auto-start: a name that has just lost its owner is a reason to claim it, not to
    // have the bus start something.
    GVariant* reply = g_dbus_connection_call_sync(
        bus_, applicationId, instanceObjectPath, instanceInterface, instanceActivateMethod,
        g_variant_new("(ass)", &arguments, request.activationToken.c_str()), G_VARIANT_TYPE_UNIT,
        G_DBUS_CALL_FLAGS_NO_AUTO_START, milliseconds(timeout), nullptr, &failure);
    if (reply) {
        g_variant_unref(reply);
        return Forward::delivered;
    }
    gchar* remoteName = g_dbus_error_get_remote_error(failure);
    const bool quitting = remoteName && std::string(remoteName) == instanceQuittingError;
    g_free(remoteName);
    Forward outcome = Forward::refused;
    if (g_error_matches(failure, G_IO_ERROR, G_IO_ERROR_TIMED_OUT)) {
        outcome = Forward::noAnswer;
    } else if (quitting || g_error_matches(failure, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
               g_error_matches(failure, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER) ||
               g_error_matches(failure, G_DBUS_ERROR, G_DBUS_ERROR_NO_REPLY)) {
        // NoReply from the bus itself: the owner disconnected with our call unanswered.
        outcome = Forward::ownerGone;
    }
    error = take(failure);
    return outcome;
}

void SessionInstanceBus::release() {
    unregister();
    if (!std::exchange(owned_, false) || !bus_) return;
    GVariant* reply = g_dbus_connection_call_sync(bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                                  "ReleaseName", g_variant_new("(s)", applicationId), G_VARIANT_TYPE("(u)"),
                                                  G_DBUS_CALL_FLAGS_NONE, milliseconds(releaseTimeout), nullptr, nullptr);
    if (reply) g_variant_unref(reply);
}

void SessionInstanceBus::unregister() {
    if (registration_ && bus_) g_dbus_connection_unregister_object(bus_, registration_);
    registration_ = 0;
}

void SessionInstanceBus::onMethodCall(GDBusConnection* bus, const gchar* sender, const gchar*, const gchar*,
                                      const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                                      gpointer self) {
    auto* instance = static_cast<SessionInstanceBus*>(self);
    if (std::string(method) != instanceActivateMethod) {
        g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.UnknownMethod", method);
        return;
    }
    LaunchRequest request;
    GVariantIter* arguments = nullptr;
    const gchar* token = nullptr;
    g_variant_get(parameters, "(as&s)", &arguments, &token);
    const gchar* argument = nullptr;
    while (g_variant_iter_loop(arguments, "&s", &argument)) request.arguments.emplace_back(argument);
    g_variant_iter_free(arguments);
    request.activationToken = token;
    // A launch carries links into the signed-in session and raises the window: only the
    // user's own programs may hand one over.
    auto alive = instance->lifetime_.watch();
    common::askCallerIsUser(bus, sender, instance->user_, [instance, alive, invocation, request](bool isUser) {
        if (!isUser) {
            g_dbus_method_invocation_return_dbus_error(invocation, common::notThisUsersCallerError,
                                                       "launches are taken from this user's programs only");
        } else if (!alive.alive()) {
            g_dbus_method_invocation_return_dbus_error(invocation, instanceQuittingError, "Zephra AI is quitting");
        } else {
            instance->answerLaunch(invocation, request);
        }
    });
}

void SessionInstanceBus::answerLaunch(GDBusMethodInvocation* invocation, const LaunchRequest& request) {
    // Released while the caller was checked: the launch claims the name again.
    if (registration_ && onLaunch_ && onLaunch_(request)) {
        g_dbus_method_invocation_return_value(invocation, nullptr);
    } else {
        g_dbus_method_invocation_return_dbus_error(invocation, instanceQuittingError, "Zephra AI is quitting");
    }
}

}  // namespace zephra::host
