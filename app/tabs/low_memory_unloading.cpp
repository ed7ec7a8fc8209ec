/*
 * Hands each memory warning from the watch to the host, which releases background tabs' memory.
 */
#include "app/tabs/low_memory_unloading.h"

namespace zephra::app {

LowMemoryUnloading::LowMemoryUnloading(WebViewHost& host)
    : watch_([&host](MemoryWarning warning) { host.releaseBackgroundMemory(warning); }) {}

}  // namespace zephra::app
