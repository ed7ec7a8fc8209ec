#pragma once
// A desktop tray host on the private test bus: reads a StatusNotifierItem's properties,
// clicks it and drives its dbusmenu the way panels do, and records the signals the item
// sends. Works against an item in this process or in the real program. Every call waits
// by turning the test's main context, so an item in this process can answer.
#include <gio/gio.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/fake_status_notifier_watcher.h"

namespace zephra::testing {

struct VariantUnref {
    void operator()(GVariant* value) const { g_variant_unref(value); }
};
using Variant = std::unique_ptr<GVariant, VariantUnref>;

// One entry of an a(iiay): ARGB32 bytes in network order, as the item sent them.
struct IconImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> argb;
};

class FakeTrayHost {
public:
    struct MenuEntry {
        std::int32_t id = 0;
        std::string type = "standard";
        std::string label;
        bool enabled = true;
        bool visible = true;
    };
    struct MenuLayout {
        std::uint32_t revision = 0;
        std::vector<MenuEntry> entries;  // the root's children, in order
    };

    // The item as a watcher has it.
    explicit FakeTrayHost(const FakeStatusNotifierWatcher::Item& item);
    FakeTrayHost(const std::string& busName, const std::string& objectPath);
    ~FakeTrayHost();
    FakeTrayHost(const FakeTrayHost&) = delete;
    FakeTrayHost& operator=(const FakeTrayHost&) = delete;

    bool connected() const { return !owner_.empty(); }
    const std::string& lastError() const { return lastError_; }

    // org.kde.StatusNotifierItem properties; nothing when Get failed.
    Variant itemProperty(const std::string& name);
    std::optional<std::string> stringProperty(const std::string& name);
    std::optional<bool> boolProperty(const std::string& name);
    std::vector<IconImage> pixmapProperty(const std::string& name);
    // Every property name that GetAll returns.
    std::vector<std::string> itemPropertyNames();

    // Clicks as panels send them; true when the item answered without error.
    bool activate(int x = 0, int y = 0) { return callItem("Activate", g_variant_new("(ii)", x, y)) != nullptr; }
    bool secondaryActivate(int x = 0, int y = 0) { return callItem("SecondaryActivate", g_variant_new("(ii)", x, y)) != nullptr; }
    bool contextMenu(int x = 0, int y = 0) { return callItem("ContextMenu", g_variant_new("(ii)", x, y)) != nullptr; }

    // The menu at the object path of the item's Menu property.
    std::optional<MenuLayout> menuLayout();
    bool clicked(std::int32_t id);  // Event "clicked"
    // EventGroup with "clicked" for each id; the ids the item reported as errors, or
    // nothing when the call failed.
    std::optional<std::vector<std::int32_t>> clickedGroup(const std::vector<std::int32_t>& ids);
    Variant menuProperty(const std::string& name);

    // Raw calls; the reply, or nothing with lastError() set.
    Variant callItem(const std::string& method, GVariant* parameters);
    Variant callMenu(const std::string& method, GVariant* parameters);

    // Signals of the item and its menu by member name ("NewIcon", "LayoutUpdated", ...).
    int signalCount(const std::string& member) const;
    // Turns the main context until more than `seenBefore` such signals have arrived.
    bool waitForSignal(const std::string& member, int seenBefore);

private:
    Variant call(const std::string& path, const std::string& interface, const std::string& method, GVariant* parameters);
    std::string menuPath();

    GDBusConnection* bus_ = nullptr;
    std::string owner_, itemPath_, menuPath_, lastError_;
    guint subscription_ = 0;
    std::map<std::string, int> signals_;
};

}  // namespace zephra::testing
