/*
 * Builds the Start-up, Window and Tabs pages. The start-up switch reads and changes the autostart
 * file itself rather than a preference. The tray choice is both a preference and part of that
 * file's Exec line, so changing it rewrites the file when one exists. Failures of either are only
 * logged.
 */
#include "app/preferences/autostart_entry.h"
#include "app/preferences/preference_rows.h"
#include "app/preferences/preference_sections.h"
#include "app/support/debug_log.h"

namespace zephra::app {
namespace {

// An empty failure means success and logs nothing.
void logFailure(const std::optional<std::string>& failure) {
    if (failure) debugLog("[preferences] " + *failure);
}

}  // namespace

Gtk::Box* startupSection(PreferencesContext& context) {
    auto* section = preferenceSection("Start-up");
    // The switch starts from whether the entry file exists now; a failed write or removal is
    // logged, and the switch stays where the user put it.
    switchRow(*section, "Start Zephra AI when you log in", autostartEntryExists(context.autostartEntry), [&context](bool on) {
        logFailure(on ? writeAutostartEntry(context.autostartEntry, context.program, context.preferences.flag(prefs::startInTray))
                      : removeAutostartEntry(context.autostartEntry));
    });
    auto& inTray = switchRow(
        *section, "Start in the tray", context.preferences.flag(prefs::startInTray),
        [&context](bool on) {
            context.preferences.set(prefs::startInTray, on);
            // The login entry carries the choice in its command.
            if (autostartEntryExists(context.autostartEntry)) logFailure(writeAutostartEntry(context.autostartEntry, context.program, on));
        },
        "When started at log-in, without showing the window");
    // Only a tray icon could bring the window back.
    inTray.set_sensitive(context.trayShown && context.trayShown());
    return section;
}

Gtk::Box* windowSection(PreferencesContext& context) {
    auto* section = preferenceSection("Window");
    switchRow(*section, "Keep running in the tray when the window is closed", context.preferences.flag(prefs::keepRunningInTray),
              [&context](bool on) { context.preferences.set(prefs::keepRunningInTray, on); },
              "Only while the tray shows the icon; otherwise closing quits");
    return section;
}

Gtk::Box* tabsSection(PreferencesContext& context) {
    auto* section = preferenceSection("Tabs");
    switchRow(*section, "Reopen the tabs from last time", context.preferences.flag(prefs::reopenTabs),
              [&context](bool on) { context.preferences.set(prefs::reopenTabs, on); }, "The tabs of Zephra AI, in their order");
    return section;
}

}  // namespace zephra::app
