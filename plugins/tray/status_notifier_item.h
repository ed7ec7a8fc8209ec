#pragma once
// The tray icon as a StatusNotifierItem: owns org.kde.StatusNotifierItem-<pid>-<n>, serves
// /StatusNotifierItem and the menu, and registers with org.kde.StatusNotifierWatcher each
// time a watcher appears on the bus.
#include <gio/gio.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/lifetime_token.h"
#include "plugins/tray/argb_pixmap.h"
#include "plugins/tray/dbus_menu.h"
#include "plugins/tray/tray_icon.h"

namespace zephra::plugins::tray {

class StatusNotifierItem final : public HostTrayIcon {
public:
    explicit StatusNotifierItem(TrayOptions options);
    ~StatusNotifierItem() override;

    void setIcon(const std::string& assetName, Done done) override;
    void setContextMenu(const std::vector<MenuItem>& items, MenuDone done) override;
    void popUpContextMenu(Done done) override;
    void setListener(std::function<void(const TrayEvent&)> listener) override;

    void setOverlay(const ArgbImage& image) override;
    bool registered() const override { return registered_; }
    void setRegisteredListener(std::function<void(bool)> listener) override { registeredListener_ = std::move(listener); }
    std::optional<std::string> takeActivationToken() override;
    void setToolTip(const std::string& text) override;

private:
    // Exports the objects and asks for the bus name; `done` runs once the name is ours.
    void publish(Done done);
    void registerWith(const std::string& watcherOwner);
    void setRegistered(bool registered);
    void emit(const char* signal, GVariant* parameters = nullptr);
    void later(std::function<void()> work);  // on the main loop, unless this is gone by then
    void log(const std::string& line);
    void dispatch(TrayEvent event);

    static void onMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                             GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self);
    static GVariant* onGetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* property, GError**,
                                   gpointer self);

    TrayOptions options_;
    GDBusConnection* bus_ = nullptr;
    std::string busError_;
    GDBusNodeInfo* introspection_ = nullptr;
    guint registration_ = 0, ownership_ = 0, watch_ = 0;
    std::string busName_;
    enum class Published { no, pending, yes, failed } published_ = Published::no;
    std::vector<Done> waitingForName_;
    std::string watcherOwner_;  // the watcher we registered with, or are registering with
    bool registered_ = false;
    std::vector<Pixmap> icon_;
    std::optional<Pixmap> overlay_;
    std::string toolTip_;
    DbusMenu menu_;
    std::function<void(const TrayEvent&)> listener_;
    std::function<void(bool)> registeredListener_;
    std::optional<std::string> activationToken_;
    GCancellable* cancellable_ = nullptr;
    LifetimeToken lifetime_;
};

}  // namespace zephra::plugins::tray
