/*
 * Presents the tray icon on the session bus as a StatusNotifierItem, and tracks how far it has got
 * in `published_`. The constructor only connects to the bus. The first setIcon exports the item
 * object and the menu, then asks for a unique bus name. Only once that name is owned does it watch
 * for a StatusNotifierWatcher and register with each owner that appears. Completions reach callers
 * through `later()`, which runs on the main loop and is skipped once `lifetime_` expires; the
 * asynchronous registration reply carries its own lifetime watch in a `Pending` for the same
 * reason. Calls from tray hosts arrive through `onMethodCall` and `onGetProperty` and become
 * TrayEvents for the single listener.
 */
#include "plugins/tray/status_notifier_item.h"

#include <unistd.h>

#include <atomic>
#include <cstring>
#include <iostream>
#include <utility>

#include "common/run_on_idle.h"
#include "plugins/tray/tray_bus_interfaces.h"
#include "plugins/tray/tray_icon_files.h"

namespace zephra::plugins::tray {
namespace {

// Numbers the items of this process so that each gets its own bus name; the first publish gets 1,
// so process 4242 asks for the prefix followed by "4242-1".
std::atomic<int> itemsInProcess{0};

// Holds what an asynchronous GIO callback needs; the facility may be gone when it runs.
struct Pending {
    LifetimeToken::Watch alive;
    StatusNotifierItem* self;
    // The watcher owner the call went to, compared with `watcherOwner_` when the reply arrives.
    std::string owner;
};

}  // namespace

// The menu's clicks go through `dispatch` so they reach the same listener as icon clicks;
// `menuUser` is read from `options_`, which is declared before `menu_` and so is already moved in.
StatusNotifierItem::StatusNotifierItem(TrayOptions options)
    : options_(std::move(options)),
      menu_([this](std::int32_t id) { dispatch({TrayEvent::Kind::menuItemChosen, id}); }, options_.menuUser) {
    GError* error = nullptr;
    bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    // A missing bus is not reported here: the message stays in `busError_` and is what the first
    // setIcon reports when publish finds no bus.
    if (!bus_) {
        busError_ = std::string("no session bus: ") + (error ? error->message : "unknown error");
        if (error) g_error_free(error);
    }
    cancellable_ = g_cancellable_new();
}

StatusNotifierItem::~StatusNotifierItem() {
    // Expiring the token first makes every queued `later()` task, and any registration reply still
    // to come, return without touching this object; cancelling then ends an in-flight
    // RegisterStatusNotifierItem call with G_IO_ERROR_CANCELLED.
    lifetime_.expire();
    g_cancellable_cancel(cancellable_);
    g_object_unref(cancellable_);
    if (watch_) g_bus_unwatch_name(watch_);
    if (ownership_) g_bus_unown_name(ownership_);
    if (registration_) g_dbus_connection_unregister_object(bus_, registration_);
    if (introspection_) g_dbus_node_info_unref(introspection_);
    if (bus_) g_object_unref(bus_);
}

void StatusNotifierItem::setIcon(const std::string& assetName, Done done) {
    // The icon is loaded before any state changes, so a failed load leaves `icon_` and the
    // publication state as they were.
    LoadedIcon loaded = loadTrayIcon(options_.assetFolder, assetName);
    if (!loaded.error.empty()) {
        later([done = std::move(done), error = loaded.error] { done(error); });
        return;
    }
    icon_ = std::move(loaded.pixmaps);
    // `done` is never called before setIcon returns: it goes through `later()`, or waits in
    // `waitingForName_` for the bus-name callbacks.
    switch (published_) {
    case Published::no:
        publish(std::move(done));
        break;
    case Published::pending:
        waitingForName_.push_back(std::move(done));
        break;
    case Published::yes:
        // Tells hosts that IconPixmap, which `onGetProperty` builds from `icon_`, has changed.
        emit("NewIcon");
        later([done = std::move(done)] { done(std::nullopt); });
        break;
    case Published::failed:
        later([done = std::move(done), error = busError_] { done(error); });
        break;
    }
}

void StatusNotifierItem::setContextMenu(const std::vector<MenuItem>& items, MenuDone done) {
    // All labels are checked before the menu is touched, so one bad label leaves the previous menu
    // and its ids in place.
    for (const MenuItem& item : items) {
        if (!g_utf8_validate(item.label.data(), static_cast<gssize>(item.label.size()), nullptr)) {
            later([done = std::move(done)] { done({}, "a menu label is not UTF-8"); });
            return;
        }
    }
    // `replace` runs now, while the capture is built, so the new menu is live at once and only the
    // report of its ids waits for the main loop.
    later([done = std::move(done), ids = menu_.replace(items)] { done(ids, std::nullopt); });
}

void StatusNotifierItem::popUpContextMenu(Done done) {
    later([done = std::move(done)] { done(std::nullopt); });
}

void StatusNotifierItem::setListener(std::function<void(const TrayEvent&)> listener) { listener_ = std::move(listener); }

void StatusNotifierItem::setOverlay(const ArgbImage& image) {
    std::optional<Pixmap> overlay = pixmapFromPremultiplied(image);
    // When the image yields no pixmap and no overlay is set, nothing changes and no NewOverlayIcon
    // is sent; otherwise the overlay is replaced or cleared.
    if (!overlay && !overlay_) return;
    overlay_ = std::move(overlay);
    if (published_ == Published::yes) emit("NewOverlayIcon");
}

// Each token is handed out at most once: the field is emptied as it is read.
std::optional<std::string> StatusNotifierItem::takeActivationToken() { return std::exchange(activationToken_, std::nullopt); }

void StatusNotifierItem::publish(Done done) {
    GError* error = nullptr;
    // Without a bus nothing is parsed, `introspection_` and `registration_` stay empty, and the
    // constructor's `busError_` decides the failure below.
    if (bus_) introspection_ = g_dbus_node_info_new_for_xml(itemIntrospectionXml, &error);
    if (introspection_) {
        // The set-property slot is null because every property in the introspection data is
        // read-only.
        static const GDBusInterfaceVTable vtable = {&StatusNotifierItem::onMethodCall, &StatusNotifierItem::onGetProperty,
                                                    nullptr, {}};
        registration_ = g_dbus_connection_register_object(bus_, itemObjectPath, introspection_->interfaces[0], &vtable, this,
                                                          nullptr, &error);
    }
    // The menu is exported only after the item object; an error from it also fails the publication
    // through `busError_`.
    if (registration_) menu_.exportOn(bus_, &error);
    if (error) {
        busError_ = std::string("cannot export the tray icon: ") + error->message;
        g_error_free(error);
    }
    if (!registration_ || !busError_.empty()) {
        published_ = Published::failed;
        later([done = std::move(done), error = busError_] { done(error); });
        return;
    }
    published_ = Published::pending;
    waitingForName_.push_back(std::move(done));
    busName_ = itemBusNamePrefix + std::to_string(getpid()) + "-" + std::to_string(++itemsInProcess);
    // DO_NOT_QUEUE makes a name already held elsewhere fail at once through the lost callback,
    // instead of waiting in line for it.
    ownership_ = g_bus_own_name_on_connection(
        bus_, busName_.c_str(), G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE,
        [](GDBusConnection*, const gchar*, gpointer data) {
            auto* self = static_cast<StatusNotifierItem*>(data);
            // The name callbacks act only while pending, so each waiting `done` is answered once.
            if (self->published_ != Published::pending) return;
            self->published_ = Published::yes;
            // The watcher is watched only once the name is ours, so RegisterStatusNotifierItem
            // always sends a name this connection owns; a watcher already on the bus is also
            // reported through the appeared callback.
            self->watch_ = g_bus_watch_name_on_connection(
                self->bus_, watcherBusName, G_BUS_NAME_WATCHER_FLAGS_NONE,
                [](GDBusConnection*, const gchar*, const gchar* owner, gpointer data) {
                    static_cast<StatusNotifierItem*>(data)->registerWith(owner);
                },
                [](GDBusConnection*, const gchar*, gpointer data) {
                    auto* self = static_cast<StatusNotifierItem*>(data);
                    // Clearing the owner makes a late registration reply from the vanished watcher
                    // fail the owner comparison and be ignored.
                    self->watcherOwner_.clear();
                    self->setRegistered(false);
                    self->log("[tray] no StatusNotifierWatcher on the session bus; the icon shows once a tray starts");
                },
                self, nullptr);
            // The list is emptied before the callbacks run, so a `done` that calls setIcon again
            // sees `published_` as yes and is answered through `later()`.
            for (Done& waiting : std::exchange(self->waitingForName_, {})) waiting(std::nullopt);
        },
        [](GDBusConnection*, const gchar* name, gpointer data) {
            auto* self = static_cast<StatusNotifierItem*>(data);
            if (self->published_ != Published::pending) return;  // once ours, the name goes only with the bus
            self->published_ = Published::failed;
            self->busError_ = std::string("cannot own ") + name + " on the session bus";
            // Every waiter gets the same message, and later setIcon calls report it too through
            // the failed branch.
            for (Done& waiting : std::exchange(self->waitingForName_, {})) waiting(self->busError_);
        },
        this, nullptr);
}

void StatusNotifierItem::registerWith(const std::string& watcherOwner) {
    // Recorded before the call so the reply can tell whether this owner is still current; a newer
    // appearance overwrites it and the older reply is then ignored.
    watcherOwner_ = watcherOwner;
    g_dbus_connection_call(
        bus_, watcherOwner.c_str(), watcherObjectPath, watcherInterface, "RegisterStatusNotifierItem",
        g_variant_new("(s)", busName_.c_str()), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, cancellable_,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            // Owns the `Pending` allocated below, so it is freed on every return path.
            std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
            GError* error = nullptr;
            GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
            if (reply) g_variant_unref(reply);
            if (!pending->alive.alive() || (error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED))) {
                if (error) g_error_free(error);
                return;
            }
            StatusNotifierItem* self = pending->self;
            // A watcher that has gone or been replaced meanwhile is handled by its own name events.
            if (self->watcherOwner_ == pending->owner) {
                if (error) self->log(std::string("[tray] the StatusNotifierWatcher refused the icon: ") + error->message);
                // Said once per registration: from here on closing the window only hides it.
                if (!error && !self->registered_) self->log("[tray] the icon is in the desktop's tray");
                self->setRegistered(!error);
            }
            if (error) g_error_free(error);
        },
        new Pending{lifetime_.watch(), this, watcherOwner});
}

void StatusNotifierItem::setRegistered(bool registered) {
    // Listeners hear only real changes, so repeated successful registrations after the first don't
    // call them again.
    if (registered_ == registered) return;
    registered_ = registered;
    if (registeredListener_) registeredListener_(registered);
}

void StatusNotifierItem::setToolTip(const std::string& text) {
    // An unchanged text sends no NewToolTip.
    if (toolTip_ == text) return;
    toolTip_ = text;
    if (published_ == Published::yes) emit("NewToolTip");
}

void StatusNotifierItem::emit(const char* signal, GVariant* parameters) {
    // A null destination broadcasts the signal; `parameters` stays null for the New* signals,
    // which carry no arguments.
    g_dbus_connection_emit_signal(bus_, nullptr, itemObjectPath, itemInterface, signal, parameters, nullptr);
}

void StatusNotifierItem::later(std::function<void()> work) {
    runOnIdle(
        [alive = lifetime_.watch(), work = std::move(work)] {
            if (alive.alive()) work();
        },
        G_PRIORITY_DEFAULT);
}

void StatusNotifierItem::log(const std::string& line) {
    if (options_.log) {
        options_.log(line);
    } else {
        std::cerr << line << std::endl;
    }
}

void StatusNotifierItem::dispatch(TrayEvent event) {
    const auto listener = listener_;  // may be replaced or dropped by the listener itself
    if (listener) listener(event);
}

void StatusNotifierItem::onMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                                      GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
    auto* self = static_cast<StatusNotifierItem*>(data);
    std::optional<TrayEvent::Kind> event;
    // Both activations count as a left-button press; Scroll gets an empty reply but raises no
    // event.
    if (std::strcmp(method, "Activate") == 0 || std::strcmp(method, "SecondaryActivate") == 0) {
        event = TrayEvent::Kind::leftButtonDown;
    } else if (std::strcmp(method, "ContextMenu") == 0) {
        event = TrayEvent::Kind::rightButtonDown;
    } else if (std::strcmp(method, "ProvideXdgActivationToken") == 0) {
        const gchar* token = nullptr;
        // The (s) signature is enforced by the introspection data; &s borrows the string from
        // `parameters`, and the assignment copies it before the call ends.
        g_variant_get(parameters, "(&s)", &token);
        self->activationToken_ = token;
    } else if (std::strcmp(method, "Scroll") != 0) {
        g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.UnknownMethod", method);
        return;
    }
    // A null value sends an empty reply, as these methods have no out arguments.
    g_dbus_method_invocation_return_value(invocation, nullptr);
    // After the reply, as the reaction may take long or end the program.
    if (event) self->dispatch({*event, 0});
}

GVariant* StatusNotifierItem::onGetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* property,
                                            GError**, gpointer data) {
    auto* self = static_cast<StatusNotifierItem*>(data);
    const auto is = [property](const char* name) { return std::strcmp(property, name) == 0; };
    // Each value is built fresh as a floating GVariant from the current state on every read; an
    // unknown name returns null.
    if (is("Category")) return g_variant_new_string(itemCategory);
    if (is("Id")) return g_variant_new_string(self->options_.id.c_str());
    if (is("Title")) return g_variant_new_string(self->options_.title.c_str());
    if (is("Status")) return g_variant_new_string(itemStatus);
    if (is("WindowId")) return g_variant_new_int32(0);
    if (is("IconPixmap")) return pixmapsVariant(self->icon_);
    if (is("OverlayIconPixmap")) return pixmapsVariant(self->overlay_ ? std::vector<Pixmap>{*self->overlay_} : std::vector<Pixmap>{});
    if (is("AttentionIconPixmap")) return pixmapsVariant({});
    if (is("IconName") || is("IconThemePath") || is("OverlayIconName") || is("AttentionIconName") || is("AttentionMovieName"))
        return g_variant_new_string("");
    if (is("ToolTip")) {
        // The title line names the program; the text under it says what the tooltip is for.
        const bool empty = self->toolTip_.empty();
        // For example, the tooltip "3 unread" yields ("", [], title, "3 unread"), while an empty
        // tooltip yields empty title and text.
        return g_variant_new("(s@a(iiay)ss)", "", pixmapsVariant({}), empty ? "" : self->options_.title.c_str(), self->toolTip_.c_str());
    }
    // False: the item takes activations itself rather than being only a menu.
    if (is("ItemIsMenu")) return g_variant_new_boolean(FALSE);
    if (is("Menu")) return g_variant_new_object_path(menuObjectPath);
    return nullptr;
}

std::unique_ptr<HostTrayIcon> createStatusNotifierTray(TrayOptions options) {
    // Only the constructor runs here: it connects to the session bus and keeps any failure for the
    // first setIcon.
    return std::make_unique<StatusNotifierItem>(std::move(options));
}

}  // namespace zephra::plugins::tray
