#pragma once
// Every path except the results endpoint: the web application's pages, their assets, the
// spec pages made up from the path, and the deliberate 404 and 500.
#include "devserver/http_exchange.h"

namespace zephra::devserver {

inline constexpr const char* demoCookieName = "zephra_demo";

Response routePage(const Request& request);

}  // namespace zephra::devserver
