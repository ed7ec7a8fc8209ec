#pragma once
// What the page wants the MCP status pill to say.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "app/support/observable.h"
#include "app/color/color.h"
#include "app/color/color_scheme.h"
#include "app/theme/warning_colors.h"

namespace zephra::app {

enum class McpIndicatorKind { connected, ready, repair, install };
enum class McpIndicatorVisibility { persistent, snoozable };

struct McpIndicator {
    McpIndicatorKind kind;
    std::string label;  // shown exactly as sent; never blank
    McpIndicatorVisibility visibility;

    // Exact kind and visibility names, and a label that is not blank; otherwise nothing.
    static std::optional<McpIndicator> tryParse(const nlohmann::ordered_json& arguments);
    friend bool operator==(const McpIndicator&, const McpIndicator&) = default;
};

struct McpPillView {
    bool visible = false;
    std::string label;
    friend bool operator==(const McpPillView&, const McpPillView&) = default;
};

McpPillView resolveMcpPill(const std::optional<McpIndicator>& indicator, bool snoozed);

struct McpPillColors {
    Color background, foreground, border, icon;
};

// Only the repair icon carries meaning (the warning colour); the rest follows the theme.
McpPillColors resolveMcpPillColors(std::optional<McpIndicatorKind> kind, const ColorScheme& scheme,
                                   const ZephraWarningColors& warning);

class McpIndicatorController : public Observable {
public:
    // Every report shows the pill again, also an identical one after a snooze.
    void set(McpIndicator indicator);
    void clear();
    // Hides a snoozable pill until the next report.
    void snooze();

    const std::optional<McpIndicator>& indicator() const { return indicator_; }
    bool snoozed() const { return snoozed_; }
    McpPillView pill() const { return resolveMcpPill(indicator_, snoozed_); }

private:
    std::optional<McpIndicator> indicator_;
    bool snoozed_ = false;
};

}  // namespace zephra::app
