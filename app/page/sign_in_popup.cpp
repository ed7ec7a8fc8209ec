/*
 * Builds the sign-in pop-up's content: a header with title, address and close button, placed above
 * the related web view that the opener's request supplies. The constructor wires the view's events
 * so that loads and history updates refresh the header's address. Diagnostics go to a shared copy
 * of the log. Each navigation is checked against the policy, which may hand the address to the
 * browser and then close the pop-up. Closing from inside the pop-up, whether by the button, by the
 * page closing its window or by a refused navigation, goes through the owner's onClose.
 */
#include "app/page/sign_in_popup.h"

#include <glib.h>
#include <glibmm/main.h>

#include <memory>

#include "app/support/debug_log.h"
#include "app/support/text.h"
#include "app/widgets/accessible.h"
#include "common/web_address.h"
#include "app/widgets/material_icon.h"

namespace zephra::app {

using namespace plugins::web_view;

// When the URL cannot be split into parts, the result has an empty host and both web and secure
// false; secure holds only for the https scheme.
PopupAddress popupAddressOf(const std::string& url) {
    PopupAddress address;
    const auto parts = partsOf(url);
    if (!parts) return address;
    address.host = parts->host;
    address.secure = parts->scheme == "https";
    address.web = isWebAddress(url);
    return address;
}

SignInPopup::SignInPopup(std::uint64_t windowId, const std::function<Gtk::Widget*(WebViewEvents)>& openView,
                         const WebViewDiagnostics& diagnostics, SignInPopupPolicy policy, std::function<void()> onClose)
    : Gtk::Box(Gtk::Orientation::VERTICAL),
      windowId_(windowId),
      onClose_(std::move(onClose)),
      header_(Gtk::Orientation::HORIZONTAL),
      title_(signInPopupTitle),
      address_(Gtk::Orientation::HORIZONTAL, 4) {
    add_css_class("zephra-dialog");
    add_css_class("zephra-sign-in-popup");
    set_size_request(signInPopupWidth, signInPopupHeight);

    header_.add_css_class("zephra-sign-in-header");
    title_.add_css_class("zephra-dialog-title");
    title_.set_halign(Gtk::Align::START);
    header_.append(title_);
    address_.add_css_class("zephra-sign-in-address");
    address_.set_hexpand(true);
    address_.set_halign(Gtk::Align::CENTER);
    // Hidden until a load reports an address with a host.
    address_.set_visible(false);
    // Ellipsized at the start, so the end of a long host stays visible.
    host_.set_ellipsize(Pango::EllipsizeMode::START);
    address_.append(host_);
    header_.append(address_);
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
    events.onLoadStart = [this, log](WebViewController& c, const std::string& url) {
        log->onLoadStart(c, url);
        showAddress(url);
    };
    events.onLoadStop = [this, log](WebViewController& c, const std::string& url) {
        log->onLoadStop(c, url);
        showAddress(url);
    };
    events.onHistoryUpdate = [this](WebViewController&, const std::string& url, bool) { showAddress(url); };
    events.onNavigation = [this, policy = std::move(policy)](WebViewController&, const std::string& url) {
        // Without a mayShow rule, every navigation is allowed.
        if (!policy.mayShow || policy.mayShow(url)) return true;
        debugLog(escapeControlCharacters("[wv-popup] left the sign-in pop-up for the browser: " + url));
        // Only web addresses are worth a browser; file: or javascript: go nowhere.
        if (policy.openElsewhere && popupAddressOf(url).web) policy.openElsewhere(url);
        // Closed outside WebKit's decision, which the view is still inside.
        Glib::signal_idle().connect_once([alive = lifetime_.watch(), this] {
            if (alive.alive() && onClose_) onClose_();
        });
        return false;
    };
    events.onTitleChanged = [log](WebViewController& c, const std::string& title) { log->onTitleChanged(c, title); };
    events.onLoadError = [log](WebViewController& c, const LoadError& e) { log->onReceivedError(c, e); };
    events.onHttpError = [log](WebViewController& c, const HttpError& e) { log->onReceivedHttpError(c, e); };
    // The view itself is freed on idle by the facility, outside WebKit's callback.
    events.onCloseWindow = [this](WebViewController&) {
        if (onClose_) onClose_();
    };
    // Without openView, or when it returns null, the box gets no view and hasView reports false,
    // so the owner can discard it.
    view_ = openView ? openView(std::move(events)) : nullptr;
    if (view_) {
        view_->set_hexpand(true);
        view_->set_vexpand(true);
        append(*view_);
    }
}

void SignInPopup::showAddress(const std::string& url) {
    const PopupAddress address = popupAddressOf(url);
    // A URL without a host, such as about:blank, hides the address row.
    address_.set_visible(!address.host.empty());
    if (address.host.empty()) return;
    host_.set_text(address.host);
    secure_ = address.secure;
    // The previous icon is removed before the new one is prepended, so the row holds one icon at a
    // time.
    if (addressIcon_) address_.remove(*addressIcon_);
    // A lock for an encrypted connection, a warning where a password would travel in the clear.
    addressIcon_ = Gtk::make_managed<MaterialIcon>(secure_ ? "lock" : "warning", 16);
    setTooltipAndLabel(*addressIcon_, secure_ ? signInPopupSecureLabel : signInPopupNotSecureLabel);
    address_.prepend(*addressIcon_);
    if (!secure_) {
        address_.add_css_class("zephra-not-secure");
    } else {
        address_.remove_css_class("zephra-not-secure");
    }
}

void SignInPopup::focusView() {
    if (view_) view_->grab_focus();
}

}  // namespace zephra::app
