#pragma once
// The running downloads under the page: name, progress and a cancel button each. It takes
// no input from the page and blocks nothing; it is hidden while nothing downloads.
#include <gtkmm/box.h>

#include "app/downloads/downloads.h"

namespace zephra::app {

inline constexpr const char* cancelDownloadTooltip = "Cancel download";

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
