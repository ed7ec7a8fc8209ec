#pragma once
// Whether a D-Bus method call comes from a program of this session's own user, as the bus
// daemon vouches for it (GetConnectionUnixUser on the caller's unique name). A session bus
// may be reachable by others (a bus configured to allow them, root's tools, a container
// sharing the socket); calls that act for the user are taken only from the user.
// Header-only, so the host and the plug-ins include it without linking each other.
#include <gio/gio.h>
#include <sys/types.h>

#include <functional>
#include <memory>

namespace zephra::common {

inline constexpr const char* notThisUsersCallerError = "org.freedesktop.DBus.Error.AccessDenied";

// Asks asynchronously; `done` runs on the main loop with the answer. A caller without a
// unique name (a peer-to-peer connection) or one the bus cannot name is not the user.
inline void askCallerIsUser(GDBusConnection* bus, const gchar* sender, uid_t user, std::function<void(bool)> done) {
    if (!bus || !sender || !g_dbus_is_unique_name(sender)) {
        done(false);
        return;
    }
    struct Question {
        uid_t user;
        std::function<void(bool)> done;
    };
    g_dbus_connection_call(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetConnectionUnixUser",
        g_variant_new("(s)", sender), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<Question> question(static_cast<Question*>(data));
            GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
            guint32 uid = 0;
            if (reply) g_variant_get(reply, "(u)", &uid);
            const bool same = reply && uid == question->user;
            if (reply) g_variant_unref(reply);
            question->done(same);
        },
        new Question{user, std::move(done)});
}

}  // namespace zephra::common
