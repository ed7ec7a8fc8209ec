#pragma once
// The browser conveniences of the page: reload, forward, per-origin zoom (keys, Ctrl with
// the wheel, the strip's indicator), find, print, and the mouse's back and forward
// buttons. It works on the active tab through the web view host.
#include <gtkmm/overlay.h>

#include <functional>
#include <memory>
#include <string>

#include "app/page_tools/find_bar.h"
#include "app/page_tools/page_zoom.h"
#include "app/page_tools/zoom_indicator.h"
#include "app/tabs/tabs_controller.h"
#include "app/tabs/webview_host.h"

namespace zephra::app {

class PageTools {
public:
    // Lays the find bar over `host` inside `overlay`; `goBack` is the page's back action.
    PageTools(TabsController& tabs, WebViewHost& host, Gtk::Overlay& overlay,
              plugins::Preferences* prefs, PageZoom::OriginOf originOf, std::function<void()> goBack);
    ~PageTools();
    PageTools(const PageTools&) = delete;
    PageTools& operator=(const PageTools&) = delete;

    void reload(bool bypassCache);
    void goForward();
    void zoomIn();
    void zoomOut();
    void resetZoom();
    void find();
    void print();

    // For the strip's trailing slot; owned by whoever parents it.
    ZoomIndicator* zoomIndicator() { return indicator_; }

private:
    plugins::web_view::PageCommands* activeCommands() const;
    std::string activeUrl() const;
    void applyZoom();
    void installPointerControls(Gtk::Widget& host);

    TabsController& tabs_;
    WebViewHost& host_;
    std::function<void()> goBack_;
    PageZoom zoom_;
    FindBar* findBar_ = nullptr;
    ZoomIndicator* indicator_ = nullptr;
    Observable::ListenerId zoomListener_ = 0, tabsListener_ = 0;
    TabViewEvents::Subscription subscription_;
};

}  // namespace zephra::app
