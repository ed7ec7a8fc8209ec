#pragma once
// A heavy single-page application for whole-program benchmarks: about 200 KB of HTML and
// 300 KB of script that builds a 2,000-row table. At its load event the page posts
// {page: "heavy", run, timeOrigin, loadEvent} (epoch milliseconds) to /__results, so a
// benchmark reads the page's own event rather than the engine's later load signal.
//
// "/heavy/<run>/specs" is the page (a base URL "/heavy/<run>" makes it a client's home),
// "/heavy/app.js" its script.
#include <optional>
#include <string>

#include "devserver/http_exchange.h"

namespace zephra::devserver {

std::optional<Response> heavyPageRoute(const std::string& path);

}  // namespace zephra::devserver
