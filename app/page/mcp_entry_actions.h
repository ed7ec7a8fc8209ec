#pragma once
#include <functional>

namespace zephra::app {

// The page's "open the MCP settings" action, set while the page lives and cleared when it
// goes; the tray invokes it when set. One instance for the life of the process.
struct McpEntryActions {
    std::function<void()> openSurface;
    const void* owner = nullptr;  // who set it, so a page clears only its own action
};

}  // namespace zephra::app
