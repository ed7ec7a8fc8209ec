#pragma once
// Release notes in a web view of their own: no page bridge, no scripts, a session that
// keeps nothing, and links that open in the desktop's browser instead of in the window.
#include <gtkmm/widget.h>

#include <string>

namespace zephra::plugins::updater {

// A managed widget showing `html` (already fetched over HTTPS; nothing relative loads).
Gtk::Widget* createReleaseNotesView(const std::string& html);

}  // namespace zephra::plugins::updater
