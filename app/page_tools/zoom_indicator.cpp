/*
 * A button that shows the active page's zoom percentage and hides itself at 100 %, and resets that
 * page's origin when clicked. It listens to both the zoom levels and the tabs, because either can
 * change which level applies. It holds both only by reference, so it removes its listeners on
 * destruction.
 */
#include "app/page_tools/zoom_indicator.h"

#include "app/page_tools/zoom_steps.h"
#include "app/widgets/accessible.h"

namespace zephra::app {

ZoomIndicator::ZoomIndicator(PageZoom& zoom, TabsController& tabs, std::function<std::string()> activeUrl)
    : zoom_(zoom), tabs_(tabs), activeUrl_(std::move(activeUrl)) {
    add_css_class("zephra-zoom-indicator");
    set_valign(Gtk::Align::CENTER);
    setTooltipAndLabel(*this, tooltip);
    signal_clicked().connect([this] { zoom_.reset(activeUrl_()); });
    zoomListener_ = zoom_.addListener([this] { refresh(); });
    tabsListener_ = tabs_.addListener([this] { refresh(); });
    // Runs once here so the button's visibility and label are right before any change arrives.
    refresh();
}

ZoomIndicator::~ZoomIndicator() {
    zoom_.removeListener(zoomListener_);
    tabs_.removeListener(tabsListener_);
}

void ZoomIndicator::refresh() {
    const double level = zoom_.levelFor(activeUrl_());
    set_visible(!isDefaultZoom(level));
    set_label(zoomPercentText(level));
    // A button's label would become its name; the name is the tooltip, as for every button.
    setAccessibleLabel(*this, tooltip);
}

}  // namespace zephra::app
