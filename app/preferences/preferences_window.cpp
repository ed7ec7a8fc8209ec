/*
 * Builds the Preferences window as a sidebar, a separator and a stack of scrollable sections, one
 * per section builder. Closing hides the window instead of destroying it. open rebuilds the stack
 * whenever the window is not showing, so each opening reads the values stored now. showSection
 * works only after the first open.
 */
#include "app/preferences/preferences_window.h"

#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/separator.h>
#include <gtkmm/stacksidebar.h>

namespace zephra::app {
namespace {

constexpr const char* windowTitle = "Preferences";
constexpr int windowWidth = 760;
constexpr int windowHeight = 560;

}  // namespace

PreferencesWindow::PreferencesWindow(PreferencesContext context) : context_(std::move(context)), root_(Gtk::Orientation::HORIZONTAL) {
    set_title(windowTitle);
    set_default_size(windowWidth, windowHeight);
    // Closing only hides the window, so context_ stays alive between openings, along with the
    // references the rows hold to it.
    set_hide_on_close(true);
    // Set before any section is built, so rows that open dialogs get this window as their parent.
    context_.window = this;
    // The application's stylesheet colours these; without it GTK's own theme shows.
    root_.add_css_class("zephra-root");
    root_.add_css_class("zephra-preferences");
    set_child(root_);
    auto keys = Gtk::EventControllerKey::create();
    // Connected before the default handlers. Returning true on Escape stops the key there; every
    // other key passes on.
    keys->signal_key_pressed().connect(
        [this](guint key, guint, Gdk::ModifierType) {
            if (key != GDK_KEY_Escape) return false;
            close();
            return true;
        },
        false);
    add_controller(keys);
}

void PreferencesWindow::build() {
    while (auto* child = root_.get_first_child()) root_.remove(*child);
    // The loop above has removed the old sidebar, separator and stack, so a fresh stack replaces
    // the last opening's without adding a second set.
    stack_ = Gtk::make_managed<Gtk::Stack>();
    stack_->set_hexpand(true);
    const auto add = [this](Gtk::Box* section, const char* name) {
        auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
        scroller->set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
        scroller->set_child(*section);
        stack_->add(*scroller, name, name);
    };
    add(startupSection(context_), "Start-up");
    add(windowSection(context_), "Window");
    add(tabsSection(context_), "Tabs");
    add(downloadsSection(context_), "Downloads");
    add(notificationsSection(context_), "Notifications");
    // These four sections call into the web engine, so they appear only when one is given.
    if (context_.engine) {
        add(spellingSection(context_), "Spelling");
        add(networkSection(context_), "Network");
        add(privacySection(context_), "Privacy");
        add(advancedSection(context_), "Advanced");
    }
    auto* sidebar = Gtk::make_managed<Gtk::StackSidebar>();
    sidebar->set_stack(*stack_);
    sidebar->set_size_request(180, -1);
    sidebar->add_css_class("zephra-preferences-sections");
    root_.append(*sidebar);
    root_.append(*Gtk::make_managed<Gtk::Separator>(Gtk::Orientation::VERTICAL));
    root_.append(*stack_);
}

void PreferencesWindow::open(Gtk::Window* parent) {
    // Rebuilding only while hidden leaves a shown window's widgets, and the section in view, as
    // they are.
    if (!get_visible()) build();
    if (parent) set_transient_for(*parent);
    present();
}

bool PreferencesWindow::showSection(const std::string& name) {
    // Before the first open there is no stack, so every name is refused.
    if (!stack_ || !stack_->get_child_by_name(name)) return false;
    stack_->set_visible_child(name);
    return true;
}

}  // namespace zephra::app
