#include "app/main/sign_in_popup.h"

#include <memory>

#include "app/widgets/material_icon.h"

namespace zephra::app {

using namespace plugins::web_view;

SignInPopup::SignInPopup(std::uint64_t windowId, const std::function<Gtk::Widget*(WebViewEvents)>& openView,
                         const WebViewDiagnostics& diagnostics, std::function<void()> onClose)
    : Gtk::Box(Gtk::Orientation::VERTICAL),
      windowId_(windowId),
      onClose_(std::move(onClose)),
      header_(Gtk::Orientation::HORIZONTAL),
      title_(signInPopupTitle) {
    add_css_class("zephra-dialog");
    add_css_class("zephra-sign-in-popup");
    set_size_request(signInPopupWidth, signInPopupHeight);

    header_.add_css_class("zephra-sign-in-header");
    title_.add_css_class("zephra-dialog-title");
    title_.set_hexpand(true);
    title_.set_halign(Gtk::Align::START);
    header_.append(title_);
    close_.add_css_class("zephra-icon-button");
    close_.set_child(*Gtk::make_managed<MaterialIcon>("close", 20));
    close_.set_tooltip_text(signInPopupCloseTooltip);
    close_.signal_clicked().connect([this] {
        if (onClose_) onClose_();
    });
    header_.append(close_);
    append(header_);

    // Its own copy: the view's last events may come after the page has gone.
    auto log = std::make_shared<const WebViewDiagnostics>(diagnostics);
    WebViewEvents events;
    events.onConsoleMessage = [log](WebViewController& c, const ConsoleMessage& m) { log->onConsoleMessage(c, m); };
    events.onLoadStart = [log](WebViewController& c, const std::string& url) { log->onLoadStart(c, url); };
    events.onLoadStop = [log](WebViewController& c, const std::string& url) { log->onLoadStop(c, url); };
    events.onTitleChanged = [log](WebViewController& c, const std::string& title) { log->onTitleChanged(c, title); };
    events.onLoadError = [log](WebViewController& c, const LoadError& e) { log->onReceivedError(c, e); };
    events.onHttpError = [log](WebViewController& c, const HttpError& e) { log->onReceivedHttpError(c, e); };
    // The view itself is freed on idle by the facility, outside WebKit's callback.
    events.onCloseWindow = [this](WebViewController&) {
        if (onClose_) onClose_();
    };
    view_ = openView ? openView(std::move(events)) : nullptr;
    if (view_) {
        view_->set_hexpand(true);
        view_->set_vexpand(true);
        append(*view_);
    }
}

void SignInPopup::focusView() {
    if (view_) view_->grab_focus();
}

}  // namespace zephra::app
