/*
 * A GTK window that shows one update state at a time. Each show method clears the title, message,
 * body and buttons through setContent, fills them for its state and raises the window with
 * bringUp. Buttons either hide the window or call the actions given at construction, so the caller
 * decides what skip, remind, install, cancel and quit do. showDownloading builds its progress view
 * once and only updates it on later calls. Every setContent clears progress_, so the next
 * downloading call builds the view again.
 */
#include "plugins/updater/update_window.h"

#include <gtkmm/frame.h>
#include <gtkmm/scrolledwindow.h>

#include "plugins/updater/release_notes_view.h"

namespace zephra::plugins::updater {
namespace {

constexpr int windowWidth = 560;
constexpr int notesHeight = 260;

// Decimal megabytes with one decimal place: 2,500,000 bytes gives "2.5 MB".
std::string megabytes(std::uint64_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1000.0 * 1000.0));
    return text;
}

}  // namespace

UpdateWindow::UpdateWindow(std::string runningVersion, UpdateWindowActions actions)
    : runningVersion_(std::move(runningVersion)), actions_(std::move(actions)) {
    set_title(windowTitle);
    set_default_size(windowWidth, -1);
    // Closing hides the window instead of destroying it, so the same window is reused for later
    // states.
    set_hide_on_close(true);
    // The application's stylesheet colours these classes; without it GTK's own theme shows.
    root_.add_css_class("zephra-root");
    root_.add_css_class("zephra-update-window");
    root_.set_margin(0);
    // Left-aligned and wrapping, so long reasons and version texts break within the default width.
    for (auto* side : {&title_, &message_}) {
        side->set_xalign(0);
        side->set_wrap(true);
    }
    title_.add_css_class("zephra-dialog-title");
    auto* padding = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 12);
    padding->set_margin(24);
    padding->append(title_);
    padding->append(message_);
    padding->append(body_);
    buttons_.set_halign(Gtk::Align::END);
    padding->append(buttons_);
    root_.append(*padding);
    set_child(root_);
}

UpdateWindow::~UpdateWindow() = default;

void UpdateWindow::setContent(const std::string& title, const std::string& message) {
    title_.set_text(title);
    message_.set_text(message);
    // An empty message hides its label, so no blank row is left between the title and the body.
    message_.set_visible(!message.empty());
    while (auto* child = body_.get_first_child()) body_.remove(*child);
    while (auto* child = buttons_.get_first_child()) buttons_.remove(*child);
    // The old bar went away with the body's children above; clearing the pointer makes
    // showDownloading build a fresh bar instead of touching the removed one.
    progress_ = nullptr;
}

Gtk::Button& UpdateWindow::addButton(const std::string& label, bool primary, std::function<void()> action) {
    auto* button = Gtk::make_managed<Gtk::Button>(label);
    button->add_css_class(primary ? "zephra-filled-button" : "zephra-text-button");
    // The action is moved into the handler; an empty function, such as an unset action, makes the
    // click do nothing.
    button->signal_clicked().connect([action = std::move(action)] {
        if (action) action();
    });
    buttons_.append(*button);
    return *button;
}

void UpdateWindow::bringUp() {
    // Setting the window visible before present also brings back a window that was hidden by
    // closing it or by a Close button.
    set_visible(true);
    Gtk::Window::present();
}

void UpdateWindow::showChecking() {
    setContent("Checking for updates\u2026", "");
    auto* bar = Gtk::make_managed<Gtk::ProgressBar>();
    // A single pulse shows activity without a known fraction; nothing in this file pulses it
    // again.
    bar->pulse();
    body_.append(*bar);
    addButton("Close", false, [this] { set_visible(false); });
    bringUp();
}

void UpdateWindow::showUpToDate() {
    setContent("You're up to date", "Zephra AI " + runningVersion_ + " is the newest version available.");
    addButton("OK", true, [this] { set_visible(false); });
    bringUp();
}

void UpdateWindow::showCheckFailed(const std::string& reason) {
    setContent("Zephra AI could not check for updates", reason + " Please try again later.");
    addButton("OK", true, [this] { set_visible(false); });
    bringUp();
}

void UpdateWindow::showAvailable(const AppcastItem& item, const std::string& releaseNotesHtml) {
    setContent("A new version of Zephra AI is available",
               "Zephra AI " + item.displayVersion() + " is available. You have " + runningVersion_ + ".");
    auto* notesLabel = Gtk::make_managed<Gtk::Label>("Release notes");
    notesLabel->set_xalign(0);
    body_.append(*notesLabel);
    // Fetched HTML goes into the restricted web view. Without it, the item's plain description, or
    // a fixed text when that is empty, shows in a scrolled, selectable label.
    if (!releaseNotesHtml.empty()) {
        // The web view scrolls by itself.
        auto* frame = Gtk::make_managed<Gtk::Frame>();
        frame->set_child(*createReleaseNotesView(releaseNotesHtml));
        frame->set_size_request(-1, notesHeight);
        frame->set_vexpand(true);
        body_.append(*frame);
    } else {
        auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
        scroller->set_min_content_height(notesHeight);
        scroller->set_vexpand(true);
        auto* text = Gtk::make_managed<Gtk::Label>(item.description.empty() ? "No release notes." : item.description);
        text->set_xalign(0);
        text->set_yalign(0);
        text->set_wrap(true);
        text->set_selectable(true);
        scroller->set_child(*text);
        body_.append(*scroller);
    }
    addButton("Skip this version", false, actions_.skip);
    addButton("Remind me later", false, actions_.remindLater);
    // Install takes the keyboard focus as the primary choice.
    addButton("Install", true, actions_.install).grab_focus();
    bringUp();
}

void UpdateWindow::showDownloading(std::uint64_t received, std::uint64_t total) {
    // Only the first call of a download builds the view; later calls skip to updating the bar.
    if (!progress_) {
        setContent("Downloading the update\u2026", "");
        progress_ = Gtk::make_managed<Gtk::ProgressBar>();
        progress_->set_show_text(true);
        body_.append(*progress_);
        addButton("Cancel", false, actions_.cancelDownload);
        bringUp();
    }
    // A total of zero gives an empty bar and avoids a division by zero; 5,000,000 of 20,000,000
    // bytes gives 0.25 and the text "5.0 MB of 20.0 MB".
    const double fraction = total ? static_cast<double>(received) / static_cast<double>(total) : 0.0;
    progress_->set_fraction(fraction);
    progress_->set_text(megabytes(received) + " of " + megabytes(total));
}

void UpdateWindow::showRefused(const std::string& reason) {
    // The sentence about the deletion is added here, so callers pass only the reason.
    setContent("The update was not installed", reason + " The download has been deleted.");
    addButton("Close", true, [this] { set_visible(false); });
    bringUp();
}

void UpdateWindow::showHandedOff(const std::string& installerName) {
    setContent("Ready to install",
               "The verified update is open in " + installerName +
                   ". Quit Zephra AI so that the installation can finish, then start it again.");
    addButton("Later", false, [this] { set_visible(false); });
    // Quitting is left to the caller's action, which the installer needs before it can finish.
    addButton("Quit Zephra AI", true, actions_.quitProgram);
    bringUp();
}

void UpdateWindow::showInstallFailed(const std::string& reason) {
    setContent("The update could not be installed", reason);
    addButton("Close", true, [this] { set_visible(false); });
    bringUp();
}

}  // namespace zephra::plugins::updater
