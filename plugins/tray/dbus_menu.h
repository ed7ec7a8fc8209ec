#pragma once
// The icon's context menu as a com.canonical.dbusmenu object: a flat list of items under
// the root (id 0). Tray hosts read the layout and report clicks back.
#include <gio/gio.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/lifetime_token.h"
#include "plugins/tray/tray_icon.h"

namespace zephra::plugins::tray {

class DbusMenu {
public:
    // Clicks are taken only from programs of `user` (as the bus daemon names the caller).
    DbusMenu(std::function<void(std::int32_t id)> onClicked, uid_t user);
    ~DbusMenu();
    DbusMenu(const DbusMenu&) = delete;
    DbusMenu& operator=(const DbusMenu&) = delete;

    bool exportOn(GDBusConnection* bus, GError** error);
    // New items with new ids (unique in the process), in item order.
    std::vector<std::int32_t> replace(const std::vector<MenuItem>& items);

private:
    struct Entry {
        std::int32_t id;
        MenuItem item;
    };
    static void onMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                             GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self);
    static GVariant* onGetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* property, GError**,
                                   gpointer self);
    const Entry* find(std::int32_t id) const;
    GVariant* properties(std::int32_t id, const gchar* const* names) const;  // a{sv}, floating
    GVariant* layout(std::int32_t id, std::int32_t depth, const gchar* const* names) const;  // (ia{sv}av)
    // Event or EventGroup from a caller already checked.
    void answerEvents(const std::string& method, GVariant* parameters, GDBusMethodInvocation* invocation);
    // Whether a "clicked" on this id is for a present, enabled item.
    bool click(std::int32_t id, const gchar* eventId, std::vector<std::int32_t>& clicked) const;

    std::function<void(std::int32_t)> onClicked_;
    uid_t user_;
    LifetimeToken lifetime_;  // for the callers' checks in flight
    std::vector<Entry> entries_;
    std::uint32_t revision_ = 1;
    GDBusConnection* bus_ = nullptr;
    GDBusNodeInfo* introspection_ = nullptr;
    guint registration_ = 0;
};

}  // namespace zephra::plugins::tray
