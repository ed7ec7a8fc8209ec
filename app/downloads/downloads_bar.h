#pragma once
// The running downloads under the page: name, progress and a cancel button each; below them
// the complete files that kept their partial names, each with "Show in Folder" and a button
// that dismisses it. It takes no input from the page and blocks nothing; it is hidden while
// it has nothing to show.
#include <gtkmm/box.h>

#include "app/downloads/downloads.h"

namespace zephra::app {

inline constexpr const char* cancelDownloadTooltip = "Cancel download";
inline constexpr const char* keptDownloadNote = " is complete but could not be renamed";
inline constexpr const char* dismissKeptTooltip = "Dismiss";

class DownloadsBar : public Gtk::Box {
public:
    explicit DownloadsBar(Downloads& downloads);
    ~DownloadsBar() override;

private:
    void rebuild();

    Downloads& downloads_;
    Observable::ListenerId listener_ = 0;
};

}  // namespace zephra::app
