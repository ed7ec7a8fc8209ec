#pragma once
// The active page's zoom level in the strip, shown only while it is not 100 %; a click
// puts it back to 100 %.
#include <gtkmm/button.h>

#include <functional>
#include <string>

#include "app/page_tools/page_zoom.h"
#include "app/tabs/tabs_controller.h"

namespace zephra::app {

class ZoomIndicator : public Gtk::Button {
public:
    static constexpr const char* tooltip = "Reset zoom to 100%";

    // `activeUrl` names the page the active tab shows.
    ZoomIndicator(PageZoom& zoom, TabsController& tabs, std::function<std::string()> activeUrl);
    ~ZoomIndicator() override;

    void refresh();

private:
    PageZoom& zoom_;
    TabsController& tabs_;
    std::function<std::string()> activeUrl_;
    Observable::ListenerId zoomListener_ = 0, tabsListener_ = 0;
};

}  // namespace zephra::app
