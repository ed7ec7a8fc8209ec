#include "app/mcp/mcp_url.h"

#include "app/settings/build_settings.h"
#include "common/web_address.h"

namespace zephra::app::mcp {

std::string deriveInstallBase(std::optional<std::string_view> serverBase) {
    std::string_view base = serverBase.value_or("");
    // An http(s) address as written, its scheme in lower case; anything else is no base.
    if (!isWebAddress(std::string(base)) || !base.starts_with("http")) return settings::localDevelopmentBaseUrl;
    if (base.ends_with("/api/")) {
        base.remove_suffix(5);
    } else if (base.ends_with("/api")) {
        base.remove_suffix(4);
    }
    return std::string(base);
}

std::string deriveMcpUrl(std::optional<std::string_view> serverBase) { return deriveInstallBase(serverBase) + "/mcp"; }

}  // namespace zephra::app::mcp
