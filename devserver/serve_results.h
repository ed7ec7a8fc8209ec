#pragma once
// The /__results endpoint: pages POST a JSON value, GET lists them, DELETE forgets them.
#include "devserver/http_exchange.h"
#include "devserver/results_log.h"

namespace zephra::devserver {

inline constexpr const char* resultsPath = "/__results";
// Results are small objects; anything near this size is a page gone wrong.
inline constexpr std::size_t maxResultBytes = 1024 * 1024;

Response serveResults(const Request& request, ResultsLog& log);

}  // namespace zephra::devserver
