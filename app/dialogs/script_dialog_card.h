#pragma once
// A page's alert, confirm, prompt or "leave this page?" question, asked in the window's
// own dialog style: the page's host names the asker, the page waits for the answer.
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include <functional>
#include <memory>
#include <string>

#include "app/widgets/modal_host.h"
#include "plugins/web_view/web_view.h"

namespace zephra::app {

// "<host> says", or "This page says" for pages without a host.
std::string scriptDialogTitle(const std::string& pageUrl);

class ScriptDialogCard : public Gtk::Box {
public:
    // `finish` answers the page and removes the card; it runs once.
    ScriptDialogCard(const plugins::web_view::ScriptDialog& question, std::function<void(bool, std::string)> finish);

    Gtk::Entry& field() { return field_; }
    Gtk::Button& acceptButton() { return accept_; }

private:
    std::function<void(bool, std::string)> finish_;
    Gtk::Label title_, message_;
    Gtk::ScrolledWindow messageScroller_;
    Gtk::Entry field_;
    Gtk::Box actions_;
    Gtk::Button cancel_, accept_;
};

// One question on screen.
class AskedQuestion {
public:
    virtual ~AskedQuestion() = default;
    virtual bool answered() const = 0;
    // Answers "cancelled" and takes the card away, e.g. when the asking tab goes.
    virtual void cancel() = 0;
};

// Asks above the root; answers as cancelled when the user dismisses the card. Nothing when
// the root is not mounted (the engine's own dialog asks instead).
std::shared_ptr<AskedQuestion> askScriptDialog(ModalHost& dialogs, const plugins::web_view::ScriptDialog& question);

}  // namespace zephra::app
