#pragma once
// A WebKitDownload as the application sees it: it asks where the file goes once the
// engine knows its suggested name, then reports progress and the end.
#include "plugins/web_view/web_view.h"

typedef struct _WebKitDownload WebKitDownload;

namespace zephra::plugins::web_view {

// Asks `ask` (from the engine's decide-destination) where to write; without an answer the
// download is cancelled. `start` tells the application who started it.
void followDownload(WebKitDownload* download, DownloadStart start, std::function<void(DownloadRequest&)> ask);

}  // namespace zephra::plugins::web_view
