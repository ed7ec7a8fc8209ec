#pragma once
// The MCP status pill in the tab strip: icon and label as the page reported them, a close
// mark when the user may snooze it; a click opens the MCP settings.
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <functional>

#include "app/mcp/mcp_indicator.h"
#include "app/widgets/material_icon.h"

namespace zephra::app {

class McpPill : public Gtk::Box {
public:
    McpPill(McpIndicatorController& controller, std::function<void()> onOpen);
    ~McpPill() override;

    // The Material icon for a kind.
    static const char* iconName(McpIndicatorKind kind);

private:
    void _build();

    McpIndicatorController& controller_;
    std::function<void()> onOpen_;
    Gtk::Button pill_;
    Gtk::Box row_;
    MaterialIcon icon_{"check_circle_outline", 16};
    Gtk::Label label_;
    Gtk::Button close_;
    Observable::ListenerId listener_ = 0;
};

// Rules for the pill, with the theme's named colours.
const char* mcpPillStyleRules();

}  // namespace zephra::app
