#pragma once
// The sign-in pop-up's content: a header with "Sign in" and a close button above the very
// window that the page opened (its related view, so window.opener and postMessage work).
// The view shares the tabs' session, has no bridge, and logs with the pop-up's tag; when
// its page closes its own window, the pop-up closes.
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <cstdint>
#include <functional>

#include "app/diagnostics/webview_diagnostics.h"
#include "plugins/web_view/web_view.h"

namespace zephra::app {

inline constexpr int signInPopupWidth = 480;
inline constexpr int signInPopupHeight = 640;
inline constexpr const char* signInPopupTitle = "Sign in";
inline constexpr const char* signInPopupCloseTooltip = "Close";

class SignInPopup : public Gtk::Box {
public:
    // `openView` hosts the request's window (CreateWindowRequest::openRelatedView).
    SignInPopup(std::uint64_t windowId, const std::function<Gtk::Widget*(plugins::web_view::WebViewEvents)>& openView,
                const WebViewDiagnostics& diagnostics, std::function<void()> onClose);

    std::uint64_t windowId() const { return windowId_; }
    // False when the request could no longer be given a view.
    bool hasView() const { return view_ != nullptr; }
    Gtk::Button& closeButton() { return close_; }
    void focusView();

private:
    std::uint64_t windowId_;
    std::function<void()> onClose_;
    Gtk::Box header_;
    Gtk::Label title_;
    Gtk::Button close_;
    Gtk::Widget* view_ = nullptr;
};

}  // namespace zephra::app
