#pragma once
// The type name reported with a load error: the GError domain, a colon and the code's
// nick when the domain's enum is known ("g-io-error-quark:connection-refused",
// "WebKitNetworkError:failed"), else the code in decimal ("SomeDomain:7").
#include <glib.h>

#include <string>

namespace zephra::plugins::web_view {

std::string loadErrorTypeName(const GError* error);

}  // namespace zephra::plugins::web_view
