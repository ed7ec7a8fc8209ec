/*
 * Builds the Downloads and Notifications pages of the preferences from the shared row helpers, and
 * each control writes its choice straight into the preferences. Both pages read the preferences
 * once, while they are built, so their rows show the state at that moment. The folder row is the
 * only one that changes its own text afterwards.
 */
#include <gtkmm/dialog.h>
#include <gtkmm/filechoosernative.h>
#include <gtkmm/label.h>

#include "app/notifications/do_not_disturb.h"
#include "app/preferences/preference_rows.h"
#include "app/preferences/preference_sections.h"
#include "app/widgets/accessible.h"

namespace zephra::app {
namespace {

// In the order of the "Do not disturb" choices.
constexpr DoNotDisturb doNotDisturbChoices[] = {DoNotDisturb::off, DoNotDisturb::forAnHour, DoNotDisturb::untilTomorrow,
                                                DoNotDisturb::untilTurnedOff};

}  // namespace

Gtk::Box* downloadsSection(PreferencesContext& context) {
    auto* section = preferenceSection("Downloads");
    // An empty folder preference means the default folder, and that is what the row's note names.
    const auto shown = [&context] {
        const auto chosen = context.preferences.text(prefs::downloadFolder);
        return chosen.empty() ? context.defaultDownloadFolder() : chosen;
    };
    // No click handler is given here because the handler below needs the button itself to find the
    // row's note.
    auto& choose = buttonRow(*section, "Save files to", "Choose\u2026", nullptr, shown());
    setAccessibleLabel(choose, "Choose the download folder");
    choose.signal_clicked().connect([&context, &choose] {
        auto chooser = Gtk::FileChooserNative::create("Save Files To", *context.window, Gtk::FileChooser::Action::SELECT_FOLDER,
                                                      "Select", "Cancel");
        chooser->set_modal(true);
        // The handler holds chooser, which keeps the dialog object alive after the click handler
        // has returned.
        chooser->signal_response().connect([&context, &choose, chooser](int response) {
            auto folder = chooser->get_file();
            // Cancel, a closed dialog or a location with no local path leaves both the preference
            // and the note as they were.
            if (response == Gtk::ResponseType::ACCEPT && folder && !folder->get_path().empty()) {
                context.preferences.set(prefs::downloadFolder, folder->get_path());
                // The row's note names the folder.
                auto* texts = choose.get_prev_sibling();
                // This walks the layout that addRow builds: the box before the button holds the
                // title and then the note, so its last child is the note label.
                if (auto* note = texts ? texts->get_last_child() : nullptr) {
                    if (auto* label = dynamic_cast<Gtk::Label*>(note)) label->set_text(folder->get_path());
                }
            }
            chooser->hide();
        });
        chooser->show();
    });
    switchRow(*section, "Ask where to save each file", context.preferences.flag(prefs::askWhereToSave),
              [&context](bool on) { context.preferences.set(prefs::askWhereToSave, on); });
    return section;
}

Gtk::Box* notificationsSection(PreferencesContext& context) {
    auto* section = preferenceSection("Notifications");
    switchRow(*section, "Show notifications", context.preferences.flag(prefs::showNotifications),
              [&context](bool on) { context.preferences.set(prefs::showNotifications, on); });
    const auto until = context.preferences.number(prefs::doNotDisturbUntil);
    const auto now = context.now();
    int selected = 0;
    // The shown choice is worked out from the stored end time. Forever gives the fourth choice, an
    // end still ahead gives the second or third, and an end already passed, or zero, gives Off.
    if (until == doNotDisturbForever) {
        selected = 3;
    } else if (until > now) {
        // The end of an hour's silence counted from 0 serves as that silence's length: a wait left
        // of that length or less reads as For an hour, and a longer one as Until tomorrow.
        selected = until - now <= doNotDisturbEnd(DoNotDisturb::forAnHour, 0) ? 1 : 2;
    }
    const auto notice = silencedNotice(true, until, now);
    choiceRow(
        *section, "Do not disturb", {"Off", "For an hour", "Until tomorrow", "Until turned off"}, selected,
        [&context](int choice) {
            // The drop-down can report no selection, which arrives here as -1; that and any other
            // index outside the four choices changes nothing.
            if (choice < 0 || choice > 3) return;
            // The stored value is an end time from doNotDisturbEnd, not the index of the choice.
            context.preferences.set(prefs::doNotDisturbUntil, doNotDisturbEnd(doNotDisturbChoices[choice], context.now()));
        },
        // A time-limited silence shows when it ends; choosing again starts it anew.
        until > now ? notice : "The unread count on the icon stays");
    return section;
}

}  // namespace zephra::app
