#pragma once
// A page for the isolation bench: the first tab of a run to open it (counted in the origin's
// local storage) runs a 5-second synchronous loop once hidden, again and again while it
// stays hidden, freezing whatever shares its web process. Every instance posts to /__results
// {page: "busy", run, tab, event, at} (epoch milliseconds, taken in the handler) for its load
// event ("load", with timeOrigin), each keydown ("keydown", with key) and each visibility
// change ("visible" or "hidden").
//
// "/busy/<run>/specs" is the page (a base URL "/busy/<run>" makes it a client's home);
// "/idle/<run>/specs" is the same page with the loop off, the baseline.
#include <optional>
#include <string>

#include "devserver/http_exchange.h"

namespace zephra::devserver {

std::optional<Response> busyPageRoute(const std::string& path);

}  // namespace zephra::devserver
