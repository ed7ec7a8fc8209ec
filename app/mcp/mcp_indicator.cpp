#include "app/mcp/mcp_indicator.h"

#include "app/support/json_args.h"
#include "app/support/text.h"

namespace zephra::app {

std::optional<McpIndicator> McpIndicator::tryParse(const nlohmann::ordered_json& arguments) {
    static const std::pair<const char*, McpIndicatorKind> kinds[] = {{"connected", McpIndicatorKind::connected},
                                                                     {"ready", McpIndicatorKind::ready},
                                                                     {"repair", McpIndicatorKind::repair},
                                                                     {"install", McpIndicatorKind::install}};
    const auto kindText = textArg(arguments, "kind");
    const auto visibilityText = textArg(arguments, "visibility");
    const auto label = textArg(arguments, "label");
    std::optional<McpIndicatorKind> kind;
    for (const auto& [name, value] : kinds) {
        if (kindText == name) kind = value;
    }
    std::optional<McpIndicatorVisibility> visibility;
    if (visibilityText == "persistent") visibility = McpIndicatorVisibility::persistent;
    if (visibilityText == "snoozable") visibility = McpIndicatorVisibility::snoozable;
    if (!kind || !visibility || !label || trimWhitespace(*label).empty()) return std::nullopt;
    return McpIndicator{*kind, *label, *visibility};
}

McpPillView resolveMcpPill(const std::optional<McpIndicator>& indicator, bool snoozed) {
    if (!indicator) return {};
    if (indicator->visibility == McpIndicatorVisibility::snoozable && snoozed) return {};
    return {true, indicator->label};
}

McpPillColors resolveMcpPillColors(std::optional<McpIndicatorKind> kind, const ColorScheme& scheme, const ZephraWarningColors& warning) {
    constexpr double borderOpacity = 0.6;
    const Color border = scheme.outlineVariant;
    return McpPillColors{
        scheme.surfaceContainerHighest,
        scheme.onSurface,
        Color::fromArgb(static_cast<std::uint8_t>(border.alpha() * borderOpacity + 0.5), border.red(), border.green(), border.blue()),
        kind == McpIndicatorKind::repair ? warning.warning : scheme.onSurface,
    };
}

void McpIndicatorController::set(McpIndicator indicator) {
    indicator_ = std::move(indicator);
    snoozed_ = false;
    notifyListeners();
}

void McpIndicatorController::clear() {
    snoozed_ = false;
    indicator_.reset();
    notifyListeners();
}

void McpIndicatorController::snooze() {
    snoozed_ = true;
    notifyListeners();
}

}  // namespace zephra::app
