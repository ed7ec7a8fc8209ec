#include "app/mcp/mcp_url.h"

#include "app/settings/build_settings.h"
#include "common/web_address.h"

namespace zephra::app::mcp {

std::string deriveInstallBase(std::optional<std::string_view> serverBase) {
    std::string_view base = serverBase.value_or("");
    if (!isLowerCaseWebAddress(std::string(base))) return settings::localDevelopmentBaseUrl;
    if (base.ends_with("/api/")) {
        base.remove_suffix(5);
    } else if (base.ends_with("/api")) {
        base.remove_suffix(4);
    }
    return std::string(base);
}

std::string deriveMcpUrl(std::optional<std::string_view> serverBase) { return deriveInstallBase(serverBase) + "/mcp"; }

}  // namespace zephra::app::mcp
