#pragma once
// The document every page shares (pages/layout.html: the charset, the icon, app.css and
// app.js), so a page file holds only what is its own.
//
// A page file holds, in this order:
//   - optionally an `<html …>` tag, whose attributes join the layout's (`data-sync-theme`);
//   - its own head elements: its <title>, and any <style> (placed after app.css, so it wins);
//   - its <body …> element, to the end of the file.
#include <optional>
#include <string>
#include <string_view>

namespace zephra::devserver {

// The page put into the layout; nothing when either is not in the form above.
std::optional<std::string> inLayout(std::string_view layout, std::string_view page);

}  // namespace zephra::devserver
