/*
 * Builds the Spelling, Network, Privacy and Advanced sections, the ones that call into the web
 * engine, from the shared row helpers. Every row writes through context.preferences.set as soon as
 * it changes. The handlers capture the context by reference, so it must outlive the rows, as the
 * window's own member does. Stored text choices map to row indices through small fixed tables, and
 * list preferences travel as comma-separated text. Clearing site data passes through a modal
 * confirmation first.
 */
#include <gtkmm/checkbutton.h>
#include <gtkmm/flowbox.h>
#include <gtkmm/label.h>
#include <glibmm/main.h>
#include <gtkmm/messagedialog.h>

#include <algorithm>

#include "app/permissions/site_permissions_window.h"
#include "app/preferences/preference_rows.h"
#include "app/preferences/preference_sections.h"
#include "app/support/debug_log.h"
#include "app/support/text.h"
#include "app/widgets/accessible.h"

namespace zephra::app {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* proxyModes[] = {"system", "none", "manual"};
constexpr const char* accelerationChoices[] = {"automatic", "on", "off"};

template <std::size_t N>
int indexOf(const char* const (&choices)[N], const std::string& value) {
    for (std::size_t i = 0; i < N; ++i) {
        if (value == choices[i]) return static_cast<int>(i);
    }
    return 0;
}

// Splits on commas and spaces alike and skips empty pieces. "a, b" yields "a", then an empty piece
// between the comma and the space, then "b", so the result is ["a", "b"]. Empty text gives no
// items.
std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> items;
    std::size_t start = 0;
    // The <= lets the last piece, which runs to the end of the text, be taken. When no separator
    // is left, end is clamped to size, so start passes size and the loop stops.
    while (start <= text.size()) {
        const auto end = std::min(text.find_first_of(", ", start), text.size());
        if (end > start) items.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

std::string joinList(const std::vector<std::string>& items) {
    std::string text;
    // Joins the items with ", " for display, the reverse of splitList; an empty list gives empty
    // text.
    for (const auto& item : items) text += (text.empty() ? "" : ", ") + item;
    return text;
}

// Asks before something that cannot be undone; `confirmed` runs on "Clear".
void confirm(Gtk::Window* parent, const std::string& question, const std::string& detail, std::function<void()> confirmed) {
    // A modal warning with only the two buttons added below; the dialog is freed by its own
    // response handler.
    auto* dialog = new Gtk::MessageDialog(question, false, Gtk::MessageType::WARNING, Gtk::ButtonsType::NONE, true);
    if (parent) dialog->set_transient_for(*parent);
    dialog->set_secondary_text(detail);
    dialog->add_button("Cancel", Gtk::ResponseType::CANCEL);
    dialog->add_button("Clear", Gtk::ResponseType::ACCEPT);
    // Pressing Enter answers Cancel, so clearing takes a deliberate choice.
    dialog->set_default_response(Gtk::ResponseType::CANCEL);
    dialog->signal_response().connect([dialog, confirmed = std::move(confirmed)](int response) {
        if (response == Gtk::ResponseType::ACCEPT) confirmed();
        dialog->hide();
        // Deleted on the next idle pass, not here, so the dialog is not destroyed while its own
        // response signal is still being emitted.
        Glib::signal_idle().connect_once([dialog] { delete dialog; });
    });
    dialog->show();
}

void reportClearing(const std::string& what, const std::optional<std::string>& failure) {
    debugLog("[preferences] " + (failure ? "could not clear " + what + ": " + *failure : "cleared " + what));
}

}  // namespace

Gtk::Box* spellingSection(PreferencesContext& context) {
    auto* section = preferenceSection("Spelling");
    switchRow(*section, "Check spelling as you type", context.preferences.flag(prefs::spellChecking),
              [&context](bool on) { context.preferences.set(prefs::spellChecking, on); });
    // The window builds this section only when an engine is given, so the engine is taken as
    // present.
    const auto installed = context.engine->installedSpellingLanguages();
    auto* heading = Gtk::make_managed<Gtk::Label>(installed.empty() ? "No dictionaries are installed"
                                                                     : "Languages (none chosen: those of your desktop)");
    heading->set_xalign(0);
    section->append(*heading);
    auto* languages = Gtk::make_managed<Gtk::FlowBox>();
    languages->set_selection_mode(Gtk::SelectionMode::NONE);
    languages->set_max_children_per_line(4);
    const auto chosen = context.preferences.texts(prefs::spellingLanguages);
    for (const auto& language : installed) {
        auto* check = Gtk::make_managed<Gtk::CheckButton>(language);
        check->set_active(std::find(chosen.begin(), chosen.end(), language) != chosen.end());
        setAccessibleLabel(*check, "Check spelling in " + language);
        // Rereads the stored list at each toggle, so changes made by the other boxes are kept.
        // Erasing first keeps each language in the list at most once, and a checked one moves to
        // the end.
        check->signal_toggled().connect([&context, check, language] {
            auto now = context.preferences.texts(prefs::spellingLanguages);
            std::erase(now, language);
            if (check->get_active()) now.push_back(language);
            context.preferences.set(prefs::spellingLanguages, now);
        });
        languages->append(*check);
    }
    section->append(*languages);
    return section;
}

Gtk::Box* networkSection(PreferencesContext& context) {
    auto* section = preferenceSection("Network");
    auto* manual = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 12);
    choiceRow(*section, "Proxy", {"Use the system settings", "No proxy", "Manual"}, indexOf(proxyModes, context.preferences.text(prefs::proxyMode)),
              [&context, manual](int choice) {
                  // The index is clamped to the three table entries before the lookup, and the
                  // manual addresses are editable only while Manual (2) is chosen.
                  context.preferences.set(prefs::proxyMode, proxyModes[std::clamp(choice, 0, 2)]);
                  manual->set_sensitive(choice == 2);
              });
    const auto address = [&context](const PreferenceKey& key) {
        // key refers to one of the prefs globals, so capturing it by reference stays valid. The
        // row gets set's result, which is false when the schema refuses the trimmed text.
        return [&context, &key](const std::string& text) { return context.preferences.set(key, trimWhitespace(text)); };
    };
    entryRow(*manual, "HTTP proxy", context.preferences.text(prefs::proxyHttp), address(prefs::proxyHttp), "host:port");
    entryRow(*manual, "HTTPS proxy", context.preferences.text(prefs::proxyHttps), address(prefs::proxyHttps), "host:port");
    entryRow(*manual, "SOCKS host", context.preferences.text(prefs::proxySocks), address(prefs::proxySocks), "host:port");
    // The ignore list is edited as one line of text and stored as a list of patterns through
    // splitList.
    entryRow(*manual, "Ignore hosts", joinList(context.preferences.texts(prefs::proxyIgnoreHosts)),
             [&context](const std::string& text) { return context.preferences.set(prefs::proxyIgnoreHosts, splitList(text)); },
             "localhost, 127.0.0.0/8");
    // The starting state comes from the stored mode; the choice handler keeps it in step
    // afterwards.
    manual->set_sensitive(context.preferences.text(prefs::proxyMode) == "manual");
    section->append(*manual);
    return section;
}

Gtk::Box* privacySection(PreferencesContext& context) {
    auto* section = preferenceSection("Privacy");
    buttonRow(
        *section, "Cookies and site data", "Clear Cookies and Site Data\u2026",
        [&context] {
            // Only this clear asks first; clearing the cache below runs at once.
            confirm(context.window, "Clear cookies and site data?",
                    "You will be signed out of Zephra AI and of every site you signed in to here, and what sites stored on "
                    "this computer (their storage, databases and offline data) is lost.",
                    [&context] {
                        // Runs only after Clear. The outcome arrives through the callback and goes
                        // to the debug log only.
                        context.engine->clearSiteData([](std::optional<std::string> failure) { reportClearing("cookies and site data", failure); });
                    });
        },
        "Signs you out everywhere");
    buttonRow(*section, "Cached pages and images", "Clear Cache", [&context] {
        context.engine->clearCache([](std::optional<std::string> failure) { reportClearing("the cache", failure); });
    });
    if (context.showSitePermissions) {
        buttonRow(
            *section, "Site permissions", std::string(sitePermissionsTitle) + "\u2026",
            [&context] {
                // Does nothing when the context has no window.
                if (context.window) context.showSitePermissions(*context.window);
            },
            "What each site may use");
    }
    return section;
}

Gtk::Box* advancedSection(PreferencesContext& context) {
    auto* section = preferenceSection("Advanced");
    choiceRow(
        *section, "Hardware acceleration", {"Automatic", "On", "Off"},
        indexOf(accelerationChoices, context.preferences.text(prefs::hardwareAcceleration)),
        [&context](int choice) { context.preferences.set(prefs::hardwareAcceleration, accelerationChoices[std::clamp(choice, 0, 2)]); },
        afterRestartNote);
    switchRow(*section, "Developer tools", context.preferences.flag(prefs::developerTools),
              [&context](bool on) { context.preferences.set(prefs::developerTools, on); }, "\u201cInspect Element\u201d in the page's menu");
    return section;
}

}  // namespace zephra::app
