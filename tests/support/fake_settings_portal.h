#pragma once
// The desktop's settings portal on the private test bus: answers Read for
// org.freedesktop.appearance color-scheme the way Debian 12's portal does (a variant in a
// variant) and emits SettingChanged when the test flips the scheme.
#include <gio/gio.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zephra::testing {

class FakeSettingsPortal {
public:
    explicit FakeSettingsPortal(std::uint32_t colorScheme);
    ~FakeSettingsPortal();
    bool owned() const { return owned_; }
    void setColorScheme(std::uint32_t value);  // 0 no preference, 1 dark, 2 light
    int readCalls() const { return readCalls_; }

private:
    static void onMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                             GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self);
    GDBusConnection* bus_ = nullptr;
    GDBusNodeInfo* introspection_ = nullptr;
    guint registration_ = 0, ownership_ = 0;
    bool owned_ = false;
    std::uint32_t colorScheme_;
    int readCalls_ = 0;
};

// Collects com.canonical.Unity.LauncherEntry Update signals seen on the test bus.
class LauncherEntryListener {
public:
    struct Update {
        std::string appUri;
        std::int64_t count = 0;
        bool countVisible = false;
        bool countWasInt64 = false;
    };
    LauncherEntryListener();
    ~LauncherEntryListener();
    const std::vector<Update>& updates() const { return updates_; }

private:
    GDBusConnection* bus_ = nullptr;
    guint subscription_ = 0;
    std::vector<Update> updates_;
};

}  // namespace zephra::testing
