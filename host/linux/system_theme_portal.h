#pragma once
// The desktop's light/dark preference from the settings portal
// (org.freedesktop.appearance color-scheme: 1 means dark). No portal means light.
#include <gio/gio.h>

#include <functional>
#include <string>

namespace zephra::host {

class SystemThemePortal {
public:
    // Called with the first answer (`changed` false) and on every change signal.
    using Listener = std::function<void(bool dark, bool changed)>;

    explicit SystemThemePortal(Listener listener);
    ~SystemThemePortal();
    SystemThemePortal(const SystemThemePortal&) = delete;
    SystemThemePortal& operator=(const SystemThemePortal&) = delete;

    bool dark() const { return dark_; }
    std::string mode() const { return dark_ ? "dark" : "light"; }

    // The color-scheme value carried by a Read reply or a SettingChanged value, unwrapping
    // any variant layers; -1 when it holds no unsigned number.
    static int colorSchemeFrom(GVariant* value);

private:
    void set(bool dark, bool changed);

    Listener listener_;
    bool dark_ = false;
    GDBusConnection* bus_ = nullptr;
    GCancellable* cancellable_ = nullptr;
    guint subscription_ = 0;
};

}  // namespace zephra::host
