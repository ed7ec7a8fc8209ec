#pragma once
// The pages a tab shows in place of a page it could not show: the server out of reach, or
// the page's web process gone. Both are one template in the application's colours, so
// the user sees the application talking rather than the engine's raw error text.
#include <string>
#include <vector>

#include "app/color/color.h"
#include "app/theme/application_theme.h"
#include "plugins/web_view/web_view.h"

namespace zephra::app {

struct ProblemPageColors {
    Color background{0xFFF8FAFC};
    Color text{0xFF1B1E24};
    Color secondaryText{0xFF44474F};
    Color button{0xFF3F51B5};
    Color buttonText{0xFFFFFFFF};
};

struct ProblemPage {
    std::string title;        // also the tab's title
    std::string reason;       // plain words, one sentence
    std::string buttonLabel;
    std::string buttonUrl;    // the button goes here; no button unless it is http(s)
};

// The roles of the theme in force: surface, its text, and the primary button.
ProblemPageColors problemPageColorsOf(const ApplicationTheme& theme);

std::string problemPageHtml(const ProblemPage& page, const ProblemPageColors& colors);

// "Can't reach <host>" with the failure in plain words and a Retry button back to `error.url`.
ProblemPage offlinePage(const plugins::web_view::LoadError& error);
// "This page crashed" with a Reload button back to `url`, naming the tabs that shared its
// web process (`stoppedAlong`, their titles).
ProblemPage crashedPage(const std::string& url, plugins::web_view::ProcessEnd end,
                        const std::vector<std::string>& stoppedAlong = {});

// Whether a failed main-frame load means the server could not be reached, as opposed to a
// load the page or the user stopped.
bool isUnreachable(const plugins::web_view::LoadError& error);

// Shows the crashed page in `view` at its current address; the hung-page handling uses it too.
void showCrashedPage(plugins::web_view::WebViewController& view, plugins::web_view::ProcessEnd end,
                     const ProblemPageColors& colors, const std::vector<std::string>& stoppedAlong = {});

}  // namespace zephra::app
