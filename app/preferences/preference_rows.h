#pragma once
// The rows every section of the Preferences window is made of: a label (with a note under
// it where the change needs one) at the start, the control at the end. Each control is
// named for screen readers by its row's label.
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/dropdown.h>
#include <gtkmm/entry.h>
#include <gtkmm/switch.h>

#include <functional>
#include <string>
#include <vector>

namespace zephra::app {

inline constexpr const char* afterRestartNote = "Takes effect after a restart";

// A section's page: its title, then its rows.
Gtk::Box* preferenceSection(const std::string& title);

Gtk::Switch& switchRow(Gtk::Box& section, const std::string& label, bool on, std::function<void(bool)> changed,
                       const std::string& note = "");
Gtk::DropDown& choiceRow(Gtk::Box& section, const std::string& label, const std::vector<Glib::ustring>& choices, int selected,
                         std::function<void(int)> changed, const std::string& note = "");
Gtk::Button& buttonRow(Gtk::Box& section, const std::string& label, const std::string& buttonText, std::function<void()> clicked,
                       const std::string& note = "");
// `commit` runs on Enter and when the field loses the focus; false marks the text as not
// taken (the field shows the error style until it is).
Gtk::Entry& entryRow(Gtk::Box& section, const std::string& label, const std::string& text,
                     std::function<bool(const std::string&)> commit, const std::string& placeholder = "");

}  // namespace zephra::app
