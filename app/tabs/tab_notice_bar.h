#pragma once
// One line above the page about the tab on screen: that its page stopped answering (with
// the way out), or that it was loaded again after giving its memory back.
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <functional>
#include <string>

namespace zephra::app {

inline constexpr const char* hungPageNotice = "This page is not responding.";
inline constexpr const char* endProcessLabel = "End Process";
inline constexpr const char* reloadedNotice = "This tab was reloaded to free memory.";
inline constexpr const char* dismissLabel = "Dismiss";

class TabNoticeBar : public Gtk::Box {
public:
    TabNoticeBar();
    void showNotice(const std::string& text, const std::string& buttonLabel, std::function<void()> onButton);
    void hideNotice();
    const Gtk::Label& text() const { return text_; }
    Gtk::Button& button() { return button_; }

private:
    Gtk::Label text_;
    Gtk::Button button_;
    std::function<void()> onButton_;
};

}  // namespace zephra::app
