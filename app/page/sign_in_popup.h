#pragma once
// The sign-in pop-up's content: a header with "Sign in", the address it shows and a close
// button above the very window that the page opened (its related view, so window.opener and
// postMessage work). The view shares the tabs' session, has no bridge, and logs with the
// pop-up's tag; when its page closes its own window, the pop-up closes. It is app chrome, so
// it only ever shows a sign-in host or the server: anywhere else opens in the browser and
// the pop-up closes.
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <cstdint>
#include <functional>
#include <string>

#include "app/diagnostics/webview_diagnostics.h"
#include "app/support/task.h"
#include "plugins/web_view/web_view.h"

namespace zephra::app {

inline constexpr int signInPopupWidth = 480;
inline constexpr int signInPopupHeight = 640;
inline constexpr const char* signInPopupTitle = "Sign in";
inline constexpr const char* signInPopupCloseTooltip = "Close";
inline constexpr const char* signInPopupSecureLabel = "Secure connection";
inline constexpr const char* signInPopupNotSecureLabel = "Not secure";

// Where the pop-up may go, and where everything else goes instead.
struct SignInPopupPolicy {
    std::function<bool(const std::string& url)> mayShow;
    std::function<void(const std::string& url)> openElsewhere;
};

// What the header shows for the pop-up's address: its host, and whether the connection is
// encrypted; an empty host (about:blank) shows nothing.
struct PopupAddress {
    std::string host;
    bool web = false;     // http or https
    bool secure = false;  // https
};
PopupAddress popupAddressOf(const std::string& url);

class SignInPopup : public Gtk::Box {
public:
    // `openView` hosts the request's window (CreateWindowRequest::openRelatedView).
    SignInPopup(std::uint64_t windowId, const std::function<Gtk::Widget*(plugins::web_view::WebViewEvents)>& openView,
                const WebViewDiagnostics& diagnostics, SignInPopupPolicy policy, std::function<void()> onClose);

    std::uint64_t windowId() const { return windowId_; }
    // False when the request could no longer be given a view.
    bool hasView() const { return view_ != nullptr; }
    Gtk::Button& closeButton() { return close_; }
    // The host in the header, "" while none is shown.
    std::string shownHost() const { return address_.get_visible() ? host_.get_text().raw() : ""; }
    bool shownSecure() const { return secure_; }
    void focusView();

private:
    void showAddress(const std::string& url);

    std::uint64_t windowId_;
    std::function<void()> onClose_;
    Gtk::Box header_;
    Gtk::Label title_;
    Gtk::Box address_;
    Gtk::Label host_;
    Gtk::Widget* addressIcon_ = nullptr;
    bool secure_ = false;
    Gtk::Button close_;
    Gtk::Widget* view_ = nullptr;
    LifetimeToken lifetime_;
};

}  // namespace zephra::app
