#include "app/mcp/mcp_pill.h"

#include "app/widgets/accessible.h"

namespace zephra::app {

McpPill::McpPill(McpIndicatorController& controller, std::function<void()> onOpen)
    : controller_(controller), onOpen_(std::move(onOpen)), row_(Gtk::Orientation::HORIZONTAL) {
    set_valign(Gtk::Align::CENTER);
    pill_.add_css_class("zephra-mcp-pill");
    pill_.set_has_frame(false);
    icon_.add_css_class("zephra-mcp-pill-icon");
    label_.add_css_class("zephra-mcp-pill-label");
    close_.add_css_class("zephra-mcp-pill-close");
    close_.set_has_frame(false);
    setTooltipAndLabel(close_, "Hide");
    close_.set_child(*Gtk::make_managed<MaterialIcon>("close", 14));
    row_.append(icon_);
    row_.append(label_);
    row_.append(close_);
    pill_.set_child(row_);
    append(pill_);
    // The close mark has its own click area: it only snoozes.
    close_.signal_clicked().connect([this] { controller_.snooze(); });
    pill_.signal_clicked().connect([this] {
        if (onOpen_) onOpen_();
    });
    listener_ = controller_.addListener([this] { _build(); });
    _build();
}

McpPill::~McpPill() { controller_.removeListener(listener_); }

const char* McpPill::iconName(McpIndicatorKind kind) {
    switch (kind) {
        case McpIndicatorKind::connected: return "check_circle_outline";
        case McpIndicatorKind::ready: return "flash_on";
        case McpIndicatorKind::repair: return "error_outline";
        case McpIndicatorKind::install: return "file_download";
    }
    return "";
}

void McpPill::_build() {
    const auto view = controller_.pill();
    set_visible(view.visible);
    if (!view.visible) return;
    const auto& indicator = *controller_.indicator();
    icon_.set_text(iconName(indicator.kind));
    icon_.set_css_classes({"zephra-icon", "zephra-mcp-pill-icon"});
    if (indicator.kind == McpIndicatorKind::repair) icon_.add_css_class("zephra-mcp-pill-icon-warning");
    label_.set_text(view.label);
    setAccessibleLabel(pill_, view.label);
    close_.set_visible(indicator.visibility == McpIndicatorVisibility::snoozable);
}

const char* mcpPillStyleRules() {
    return R"css(
button.zephra-mcp-pill {
  background-color: @zephra_surfaceContainerHighest; color: @zephra_onSurface;
  border: 1px solid alpha(@zephra_outlineVariant, 0.6); border-radius: 999px;
  min-height: 28px; padding: 0 6px 0 10px; box-shadow: none; background-image: none;
}
button.zephra-mcp-pill:hover { background-color: mix(@zephra_surfaceContainerHighest, @zephra_onSurface, 0.08); }
.zephra-mcp-pill-icon { color: @zephra_onSurface; margin-right: 6px; }
.zephra-mcp-pill-icon-warning { color: @zephra_warning; }
.zephra-mcp-pill-label { font-size: 12px; font-weight: 500; color: @zephra_onSurface; margin-right: 4px; }
button.zephra-mcp-pill-close {
  min-width: 20px; min-height: 20px; padding: 0; border-radius: 999px; color: @zephra_onSurface;
  background: none; box-shadow: none;
}
button.zephra-mcp-pill-close:hover { background-color: alpha(@zephra_onSurface, 0.1); }
)css";
}

}  // namespace zephra::app
