#pragma once
// The downloads of the page's tabs: every file a tab saves goes through one `Downloads`, into
// the folder the user's preferences name at that moment (the desktop's download folder while
// they name none), asked for in the desktop's chooser while "Ask where to save each file" is
// on; each complete file is announced on the desktop with "Open" and "Show in Folder".
#include "app/downloads/downloads.h"
#include "app/notifications/local_notification_presenter.h"
#include "app/preferences/preference_schema.h"
#include "app/tabs/tab_view_events.h"

namespace zephra::app {

class PageDownloads {
public:
    // Takes the downloads published on `events`. `preferences` null: every one goes to the
    // desktop's download folder without a question.
    PageDownloads(TabViewEvents& events, UserPreferences* preferences, LocalNotificationPresenter& notifications);
    PageDownloads(const PageDownloads&) = delete;
    PageDownloads& operator=(const PageDownloads&) = delete;

    Downloads& downloads() { return downloads_; }

private:
    std::string folder() const;
    void announce(const std::string& path);

    UserPreferences* preferences_;
    LocalNotificationPresenter& notifications_;
    Downloads downloads_;
    TabViewEvents::Subscription subscription_;
};

}  // namespace zephra::app
