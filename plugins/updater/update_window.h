#pragma once
// The update window: what a check found and what the user decides about it. Non-modal,
// styled with the application's own colours where the application has set them up.
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/progressbar.h>
#include <gtkmm/window.h>

#include <cstdint>
#include <functional>
#include <string>

#include "plugins/updater/appcast.h"

namespace zephra::plugins::updater {

struct UpdateWindowActions {
    std::function<void()> install;
    std::function<void()> remindLater;
    std::function<void()> skip;
    std::function<void()> cancelDownload;
    std::function<void()> quitProgram;
};

class UpdateWindow : public Gtk::Window {
public:
    UpdateWindow(std::string runningVersion, UpdateWindowActions actions);
    ~UpdateWindow() override;

    void showChecking();
    void showUpToDate();
    void showCheckFailed(const std::string& reason);
    // `releaseNotesHtml`: the page behind the item's notes link, or empty for its text.
    void showAvailable(const AppcastItem& item, const std::string& releaseNotesHtml);
    void showDownloading(std::uint64_t received, std::uint64_t total);
    void showRefused(const std::string& reason);
    void showHandedOff(const std::string& installerName);
    void showInstallFailed(const std::string& reason);

    static constexpr const char* windowTitle = "Software Update";

private:
    void setContent(const std::string& title, const std::string& message);
    Gtk::Button& addButton(const std::string& label, bool primary, std::function<void()> action);
    void bringUp();

    std::string runningVersion_;
    UpdateWindowActions actions_;
    Gtk::Box root_{Gtk::Orientation::VERTICAL, 12};
    Gtk::Label title_;
    Gtk::Label message_;
    Gtk::Box body_{Gtk::Orientation::VERTICAL, 8};
    Gtk::Box buttons_{Gtk::Orientation::HORIZONTAL, 8};
    Gtk::ProgressBar* progress_ = nullptr;
};

}  // namespace zephra::plugins::updater
