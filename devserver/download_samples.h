#pragma once
// Files to download, for the download page ("/downloads"): "/download-samples/<name>" answers
// each as an attachment under its name. Among them a desktop entry, a file that could run a
// program if it were opened.
#include <optional>
#include <string>

#include "devserver/http_exchange.h"

namespace zephra::devserver {

inline constexpr const char* downloadSamplesPrefix = "/download-samples/";

std::optional<Response> downloadSample(const std::string& path);

}  // namespace zephra::devserver
