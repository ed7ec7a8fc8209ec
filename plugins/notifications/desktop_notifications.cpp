#include "plugins/notifications/desktop_notifications.h"

#include <cstring>
#include <memory>
#include <utility>

namespace zephra::plugins::notifications {
namespace {

constexpr const char* serverName = "org.freedesktop.Notifications";
constexpr const char* serverPath = "/org/freedesktop/Notifications";
constexpr const char* serverInterface = "org.freedesktop.Notifications";
constexpr const char* defaultAction = "default";
// The server decides how long a notification stays.
constexpr gint32 serverDefaultTimeout = -1;

std::string takeError(GError* error) {
    std::string text = error ? error->message : "unknown error";
    if (error) g_error_free(error);
    return text;
}

struct Pending {
    LifetimeToken::Watch alive;
    std::function<void(GVariant* reply, GError* error)> finish;
};

void call(GDBusConnection* bus, const char* method, GVariant* parameters, const char* replyType, GCancellable* cancellable,
          LifetimeToken::Watch alive, std::function<void(GVariant*, GError*)> finish) {
    auto* pending = new Pending{std::move(alive), std::move(finish)};
    g_dbus_connection_call(
        bus, serverName, serverPath, serverInterface, method, parameters, G_VARIANT_TYPE(replyType), G_DBUS_CALL_FLAGS_NONE, -1,
        cancellable,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<Pending> p(static_cast<Pending*>(data));
            GError* error = nullptr;
            GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
            if (!p->alive.alive()) {  // the owner is gone: nobody to tell
                if (reply) g_variant_unref(reply);
                if (error) g_error_free(error);
                return;
            }
            p->finish(reply, error);
            if (reply) g_variant_unref(reply);
        },
        pending);
}

}  // namespace

DesktopNotifications::DesktopNotifications(Identity identity)
    : identity_(std::move(identity)), cancellable_(g_cancellable_new()) {}

DesktopNotifications::~DesktopNotifications() {
    lifetime_.expire();
    g_cancellable_cancel(cancellable_);
    g_object_unref(cancellable_);
    if (bus_) {
        if (subscription_) g_dbus_connection_signal_unsubscribe(bus_, subscription_);
        g_object_unref(bus_);
    }
}

void DesktopNotifications::initialize(Done done) {
    if (connected_) return done(std::nullopt);
    connecting_.push_back(std::move(done));
    if (connecting_.size() == 1) connect();
}

void DesktopNotifications::connect() {
    auto finish = [this](std::optional<std::string> error) {
        connected_ = !error;
        for (auto& done : std::exchange(connecting_, {})) done(error);
    };
    if (!bus_) {
        GError* error = nullptr;
        bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
        if (!bus_) return finish("no session bus: " + takeError(error));
        subscription_ = g_dbus_connection_signal_subscribe(bus_, serverName, serverInterface, nullptr, serverPath, nullptr,
                                                           G_DBUS_SIGNAL_FLAGS_NONE, &DesktopNotifications::onSignal, this, nullptr);
    }
    call(bus_, "GetServerInformation", nullptr, "(ssss)", cancellable_, lifetime_.watch(), [this, finish](GVariant* reply, GError* error) {
        if (!reply) return finish("no notification server: " + takeError(error));
        // Servers that read the body as markup would swallow "<" and "&" of plain text.
        call(bus_, "GetCapabilities", nullptr, "(as)", cancellable_, lifetime_.watch(), [this, finish](GVariant* reply, GError* error) {
            bodyMarkup_ = false;
            if (reply) {
                GVariantIter* capabilities = nullptr;
                const gchar* capability = nullptr;
                g_variant_get(reply, "(as)", &capabilities);
                while (g_variant_iter_loop(capabilities, "&s", &capability)) {
                    if (std::strcmp(capability, "body-markup") == 0) bodyMarkup_ = true;
                }
                g_variant_iter_free(capabilities);
            } else {
                g_clear_error(&error);
            }
            finish(std::nullopt);
        });
    });
}

void DesktopNotifications::show(const std::string& title, const std::string& body, std::function<void()> onClicked, Shown done) {
    std::vector<Action> actions;
    std::function<void(const std::string&)> onAction;
    if (onClicked) {
        actions.push_back({defaultAction, "Open"});
        onAction = [onClicked](const std::string& key) {
            if (key == defaultAction) onClicked();
        };
    }
    notify(title, body, actions, [this, onAction](std::uint32_t id) {
        if (onAction) actionHandlers_[id] = onAction;
    }, std::move(done));
}

void DesktopNotifications::showWithActions(const std::string& title, const std::string& body, const std::vector<Action>& actions,
                                           std::function<void(const std::string& key)> onAction, Shown done) {
    notify(title, body, actions, [this, onAction](std::uint32_t id) { actionHandlers_[id] = onAction; }, std::move(done));
}

void DesktopNotifications::notify(const std::string& title, const std::string& body, const std::vector<Action>& actionList,
                                  std::function<void(std::uint32_t id)> shown, Shown done) {
    if (!bus_) return done("notifications are not initialised", 0);
    GVariantBuilder actions;
    g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
    for (const auto& action : actionList) {
        g_variant_builder_add(&actions, "s", action.key.c_str());
        g_variant_builder_add(&actions, "s", action.label.c_str());
    }
    GVariantBuilder hints;
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string(identity_.desktopEntry.c_str()));
    gchar* bodyText = bodyMarkup_ ? g_markup_escape_text(body.c_str(), static_cast<gssize>(body.size())) : g_strdup(body.c_str());
    GVariant* parameters = g_variant_new("(susssasa{sv}i)", identity_.applicationName.c_str(), 0u, identity_.desktopEntry.c_str(),
                                         title.c_str(), bodyText, &actions, &hints, serverDefaultTimeout);
    g_free(bodyText);
    call(bus_, "Notify", parameters, "(u)", cancellable_, lifetime_.watch(), [this, shown, done](GVariant* reply, GError* error) {
        if (!reply) return done("the notification server refused: " + takeError(error), 0);
        guint32 id = 0;
        g_variant_get(reply, "(u)", &id);
        open_.insert(id);
        shown(id);
        done(std::nullopt, id);
    });
}

void DesktopNotifications::close(std::uint32_t id) {
    if (!bus_ || !open_.erase(id)) return;
    actionHandlers_.erase(id);
    // Nobody waits: a notification the server dropped meanwhile is gone either way.
    call(bus_, "CloseNotification", g_variant_new("(u)", id), "()", cancellable_, lifetime_.watch(), [](GVariant*, GError* error) {
        if (error) g_error_free(error);
    });
}

void DesktopNotifications::onSignal(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* signal,
                                    GVariant* parameters, gpointer data) {
    auto* self = static_cast<DesktopNotifications*>(data);
    if (std::strcmp(signal, "ActionInvoked") == 0 && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) {
        guint32 id = 0;
        const gchar* action = nullptr;
        g_variant_get(parameters, "(u&s)", &id, &action);
        // Only our own notifications: the server broadcasts every sender's clicks.
        if (auto handler = self->actionHandlers_.find(id); handler != self->actionHandlers_.end()) {
            const auto onAction = handler->second;
            if (onAction) onAction(action);
        }
    } else if (std::strcmp(signal, "NotificationClosed") == 0 && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(uu)"))) {
        guint32 id = 0, reason = 0;
        g_variant_get(parameters, "(uu)", &id, &reason);
        self->actionHandlers_.erase(id);
        self->open_.erase(id);
    }
}

}  // namespace zephra::plugins::notifications
