#pragma once
// A page's alert, confirm, prompt or "leave this page?" question, asked in the window's
// own dialog style: the page's host names the asker, the page waits for the answer.
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>
#include <gtkmm/scrolledwindow.h>

#include <functional>
#include <memory>
#include <string>

#include "plugins/web_view/web_view.h"

namespace zephra::app {

// "<host> says", or "This page says" for pages without a host.
std::string scriptDialogTitle(const std::string& pageUrl);

inline constexpr const char* stopDialogsLabel = "Don't allow more dialogs from this page";

class ScriptDialogCard : public Gtk::Box {
public:
    // `finish` answers the page and removes the card; it runs once. With `onStop`, the card
    // also offers to stop the page's dialogs (it answers this one as cancelled).
    ScriptDialogCard(const plugins::web_view::ScriptDialog& question, std::function<void(bool, std::string)> finish,
                     std::function<void()> onStop = nullptr);

    Gtk::Entry& field() { return field_; }
    Gtk::Button& acceptButton() { return accept_; }

private:
    std::function<void(bool, std::string)> finish_;
    Gtk::Label title_, message_;
    Gtk::ScrolledWindow messageScroller_;
    Gtk::Entry field_;
    Gtk::Box actions_;
    Gtk::Button cancel_, accept_, stop_;
};

// One question on screen.
class AskedQuestion {
public:
    virtual ~AskedQuestion() = default;
    virtual bool answered() const = 0;
    // Answers "cancelled" and takes the card away, e.g. when the asking tab goes.
    virtual void cancel() = 0;
};

// Asks over `pageArea`, the asking tab's page only: the strip, other tabs and the
// window's shortcuts stay usable. Escape or a click beside the card answers as cancelled.
// `onStop`: see ScriptDialogCard.
std::shared_ptr<AskedQuestion> askScriptDialog(Gtk::Overlay& pageArea, const plugins::web_view::ScriptDialog& question,
                                               std::function<void()> onStop = nullptr);

}  // namespace zephra::app
