#pragma once
// The "Server base URL" dialog.
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>

#include "app/settings/server_config.h"
#include "app/support/task.h"
#include "app/widgets/modal_host.h"

namespace zephra::app {

class ServerBaseDialog : public Gtk::Box {
public:
    // `close` removes the dialog; it is not called once the dialog is gone.
    ServerBaseDialog(ServerConfig& config, std::function<void()> close);

    Gtk::Entry& field() { return field_; }

private:
    Task<void> _apply(std::string text);

    ServerConfig& config_;
    std::function<void()> close_;
    Gtk::Label title_;
    Gtk::Entry field_;
    Gtk::Box presets_;
    Gtk::Button production_, staging_;
    Gtk::Box actions_;
    Gtk::Button cancel_, save_;
    LifetimeToken lifetime_;
};

// Opens the dialog above the root and completes when it has closed; completes at once
// when the root is not mounted.
Task<void> showServerBaseDialog(ModalHost& dialogs, ServerConfig& config);

}  // namespace zephra::app
