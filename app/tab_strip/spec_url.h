#pragma once
// Recognising the URL of a Spec page, whose chip offers the URL for copying.
#include <optional>
#include <string>

#include "app/tabs/tabs_controller.h"

namespace zephra::app {

// Whether the path of `url` starts with /<team>/<project>/specs/<id>; scheme, host,
// query and fragment do not matter. Empty or unparseable text is not a Spec URL.
bool isSpecUrl(const std::string& url);

// The entry's whole URL (query and fragment included) when it is a Spec URL.
std::optional<std::string> copyableSpecUrl(const TabEntry& entry);

}  // namespace zephra::app
