#pragma once
// Another process's running instance, as seen on the test bus: owns ai.zephra.ZephraAI on a
// connection and thread of its own (so a caller that blocks on the bus, in this process or
// another, is still answered) and answers Activate the way the test says.
#include <gio/gio.h>

#include <atomic>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/own_bus_connection.h"

namespace zephra::testing {

class FakeInstanceOwner {
public:
    enum class Answer {
        never,     // takes the call and never replies: a hung owner
        error,     // replies with an error of its own
        quitting,  // says it is quitting and gives the name up
        accept,
    };

    explicit FakeInstanceOwner(Answer answer) : answer_(answer) {
        std::promise<bool> ready;
        auto owned = ready.get_future();
        thread_ = std::thread([this, &ready] { run(ready); });
        owned_ = owned.get();
    }

    ~FakeInstanceOwner() {
        g_main_context_invoke(context_, [](gpointer loop) { g_main_loop_quit(static_cast<GMainLoop*>(loop)); return G_SOURCE_REMOVE; },
                              loop_);
        thread_.join();
        g_main_loop_unref(loop_);
        g_main_context_unref(context_);
    }

    bool owned() const { return owned_; }
    int calls() const { return calls_; }
    std::vector<std::string> lastArguments() {
        std::lock_guard lock(mutex_);
        return lastArguments_;
    }

private:
    static constexpr const char* xml =
        "<node><interface name='ai.zephra.ZephraAI.Instance'><method name='Activate'>"
        "<arg type='as' direction='in'/><arg type='s' direction='in'/></method></interface></node>";

    void run(std::promise<bool>& ready) {
        g_main_context_push_thread_default(context_);
        GDBusConnection* bus = newSessionBusConnection();
        GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(xml, nullptr);
        guint registration = 0;
        bool owned = false;
        if (bus) {
            static const GDBusInterfaceVTable vtable{onCall, nullptr, nullptr, {}};
            registration = g_dbus_connection_register_object(bus, "/ai/zephra/ZephraAI", info->interfaces[0], &vtable, this,
                                                             nullptr, nullptr);
            GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                                          "RequestName", g_variant_new("(su)", "ai.zephra.ZephraAI", 4u),
                                                          G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
            guint32 result = 0;
            if (reply) {
                g_variant_get(reply, "(u)", &result);
                g_variant_unref(reply);
            }
            owned = result == 1;
        }
        ready.set_value(owned);
        g_main_loop_run(loop_);
        for (auto* invocation : unanswered_) g_object_unref(invocation);
        if (registration) g_dbus_connection_unregister_object(bus, registration);
        if (bus) {
            g_dbus_connection_close_sync(bus, nullptr, nullptr);
            g_object_unref(bus);
        }
        g_dbus_node_info_unref(info);
        g_main_context_pop_thread_default(context_);
    }

    static void onCall(GDBusConnection* bus, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                       GDBusMethodInvocation* invocation, gpointer data) {
        auto* self = static_cast<FakeInstanceOwner*>(data);
        {
            std::lock_guard lock(self->mutex_);
            gchar** arguments = nullptr;
            g_variant_get(parameters, "(^as&s)", &arguments, nullptr);
            self->lastArguments_.assign(arguments, arguments + g_strv_length(arguments));
            g_strfreev(arguments);
        }
        ++self->calls_;
        switch (self->answer_) {
            case Answer::never: self->unanswered_.push_back(static_cast<GDBusMethodInvocation*>(g_object_ref(invocation))); break;
            case Answer::error: g_dbus_method_invocation_return_dbus_error(invocation, "org.example.Error.Broken", "broken owner"); break;
            case Answer::quitting: {
                GVariant* released = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                                 "org.freedesktop.DBus", "ReleaseName",
                                                                 g_variant_new("(s)", "ai.zephra.ZephraAI"), nullptr,
                                                                 G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
                if (released) g_variant_unref(released);
                g_dbus_method_invocation_return_dbus_error(invocation, "ai.zephra.ZephraAI.Error.Quitting", "quitting");
                break;
            }
            case Answer::accept: g_dbus_method_invocation_return_value(invocation, nullptr); break;
        }
    }

    Answer answer_;
    GMainContext* context_ = g_main_context_new();
    GMainLoop* loop_ = g_main_loop_new(context_, FALSE);
    std::thread thread_;
    bool owned_ = false;
    std::atomic<int> calls_{0};
    std::mutex mutex_;
    std::vector<std::string> lastArguments_;
    std::vector<GDBusMethodInvocation*> unanswered_;
};

}  // namespace zephra::testing
