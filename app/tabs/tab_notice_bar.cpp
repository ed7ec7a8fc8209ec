/*
 * A hidden bar holding expanding text and one button. showNotice fills it, sets the button's
 * action and shows it; hideNotice drops the action and hides it.
 */
#include "app/tabs/tab_notice_bar.h"

namespace zephra::app {

TabNoticeBar::TabNoticeBar() : Gtk::Box(Gtk::Orientation::HORIZONTAL, 12) {
    add_css_class("zephra-tab-notice");
    set_margin_start(12);
    set_margin_end(12);
    set_margin_top(6);
    set_margin_bottom(6);
    text_.set_hexpand(true);
    text_.set_xalign(0);
    append(text_);
    append(button_);
    button_.signal_clicked().connect([this] {
        // The action may hide the bar and replace the handler.
        auto action = onButton_;
        if (action) action();
    });
    set_visible(false);
}

void TabNoticeBar::showNotice(const std::string& text, const std::string& buttonLabel, std::function<void()> onButton) {
    text_.set_text(text);
    button_.set_label(buttonLabel);
    onButton_ = std::move(onButton);
    set_visible(true);
}

void TabNoticeBar::hideNotice() {
    // The action is cleared so that its captured state does not outlive the notice it belonged to.
    onButton_ = nullptr;
    set_visible(false);
}

}  // namespace zephra::app
