/*
 * Builds preference rows. Each public helper makes its control, wires its callback and hands the
 * control to addRow. addRow puts a wrapping title and an optional note on the left and the control
 * on the right, appends the row to the section and names the control for assistive technology. The
 * widgets are managed, so the section's widget tree owns them.
 */
#include "app/preferences/preference_rows.h"

#include <gtkmm/eventcontrollerfocus.h>
#include <gtkmm/label.h>

#include "app/widgets/accessible.h"

namespace zephra::app {
namespace {

// The label side of a row, and the row with `control` at its end.
Gtk::Box& addRow(Gtk::Box& section, const std::string& label, Gtk::Widget& control, const std::string& note) {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 24);
    row->add_css_class("zephra-preference-row");
    auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 2);
    texts->set_hexpand(true);
    texts->set_valign(Gtk::Align::CENTER);
    auto* title = Gtk::make_managed<Gtk::Label>(label);
    title->set_xalign(0);
    title->set_wrap(true);
    texts->append(*title);
    // An empty note adds no label, so the text box then holds only the title.
    if (!note.empty()) {
        auto* hint = Gtk::make_managed<Gtk::Label>(note);
        hint->set_xalign(0);
        hint->set_wrap(true);
        hint->add_css_class("zephra-preference-note");
        texts->append(*hint);
    }
    control.set_valign(Gtk::Align::CENTER);
    setAccessibleLabel(control, label);
    // The note also becomes the control's accessible description, so a screen reader reads it out
    // along with the label.
    if (!note.empty()) {
        gtk_accessible_update_property(GTK_ACCESSIBLE(control.gobj()), GTK_ACCESSIBLE_PROPERTY_DESCRIPTION, note.c_str(), -1);
    }
    row->append(*texts);
    row->append(control);
    section.append(*row);
    return *row;
}

}  // namespace

Gtk::Box* preferenceSection(const std::string& title) {
    auto* section = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 12);
    section->add_css_class("zephra-preference-section");
    section->set_margin(24);
    auto* heading = Gtk::make_managed<Gtk::Label>(title);
    heading->set_xalign(0);
    heading->add_css_class("zephra-dialog-title");
    section->append(*heading);
    return section;
}

Gtk::Switch& switchRow(Gtk::Box& section, const std::string& label, bool on, std::function<void(bool)> changed, const std::string& note) {
    auto* toggle = Gtk::make_managed<Gtk::Switch>();
    toggle->set_active(on);
    // The handler is connected after set_active, so building the row does not call changed with
    // the starting value; every later change, from the user or from code, does.
    toggle->property_active().signal_changed().connect([toggle, changed = std::move(changed)] { changed(toggle->get_active()); });
    addRow(section, label, *toggle, note);
    return *toggle;
}

Gtk::DropDown& choiceRow(Gtk::Box& section, const std::string& label, const std::vector<Glib::ustring>& choices, int selected,
                         std::function<void(int)> changed, const std::string& note) {
    auto* dropDown = Gtk::make_managed<Gtk::DropDown>(choices);
    // Set before the handler is connected, for the same reason as in switchRow.
    dropDown->set_selected(static_cast<guint>(selected));
    dropDown->property_selected().signal_changed().connect(
        [dropDown, changed = std::move(changed)] { changed(static_cast<int>(dropDown->get_selected())); });
    addRow(section, label, *dropDown, note);
    return *dropDown;
}

Gtk::Button& buttonRow(Gtk::Box& section, const std::string& label, const std::string& buttonText, std::function<void()> clicked,
                       const std::string& note) {
    auto* button = Gtk::make_managed<Gtk::Button>(buttonText);
    button->add_css_class("zephra-outlined-button");
    // A null clicked leaves the button unwired, for callers that connect their own handler
    // afterwards.
    if (clicked) button->signal_clicked().connect(std::move(clicked));
    addRow(section, label, *button, note);
    // The button's own text says what it does; the row's label says what it is about.
    setAccessibleLabel(*button, buttonText);
    return *button;
}

Gtk::Entry& entryRow(Gtk::Box& section, const std::string& label, const std::string& text,
                     std::function<bool(const std::string&)> commit, const std::string& placeholder) {
    auto* entry = Gtk::make_managed<Gtk::Entry>();
    entry->set_text(text);
    entry->set_placeholder_text(placeholder);
    entry->set_width_chars(24);
    // take keeps the text in the field either way; commit decides, and the error style stays until
    // a later commit succeeds.
    auto take = [entry, commit = std::move(commit)] {
        if (commit(entry->get_text())) {
            entry->remove_css_class("error");
        } else {
            entry->add_css_class("error");
        }
    };
    entry->signal_activate().connect(take);
    auto focus = Gtk::EventControllerFocus::create();
    // Leaving the field also commits, so Enter followed by a focus change calls commit twice with
    // the same text.
    focus->signal_leave().connect(take);
    entry->add_controller(focus);
    // Entry rows have no note.
    addRow(section, label, *entry, "");
    return *entry;
}

}  // namespace zephra::app
