#pragma once
// Every path except the results endpoint: the web application's pages, their assets, the
// spec pages made up from the path, and the deliberate 404 and 500.
//
// "/via/<target in base64url>/specs" is a page that goes on to the target (a path on this
// server, or a page of another server on the loopback) once it has loaded. A client whose
// server base URL is "<origin>/via/<target in base64url>" thus starts at any page; its
// other paths redirect to the same path without the prefix (the query is not kept).
#include "devserver/http_exchange.h"

namespace zephra::devserver {

inline constexpr const char* demoCookieName = "zephra_demo";

Response routePage(const Request& request);

}  // namespace zephra::devserver
