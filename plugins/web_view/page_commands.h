#pragma once
// What a browser lets the user do with the page in front of them: reload, go forward,
// zoom, find and print. A view's commands live as long as the view.
#include <functional>
#include <string>

namespace zephra::plugins::web_view {

// What the engine's find controller reported for the current search text.
struct FindUpdate {
    unsigned matchCount = 0;  // every match on the page
    bool found = false;       // the last step landed on a match
};

struct PrintRequest {
    // Empty: the desktop's print dialog. Otherwise a PDF written there without a dialog.
    std::string outputFile;
    // True once the engine finished the job, false when it failed or was cancelled.
    std::function<void(bool printed)> done;
};

class PageCommands {
public:
    virtual ~PageCommands() = default;

    virtual void reload(bool bypassCache) = 0;
    virtual void goForward() = 0;

    // 1.0 is 100 %; the page and its text scale together.
    virtual double zoomLevel() const = 0;
    virtual void setZoomLevel(double level) = 0;

    // Case-insensitive, wrapping. Each search and each step reports through the listener:
    // how many matches the page holds and whether the step landed on one. An empty text
    // ends the search.
    virtual void setFindListener(std::function<void(const FindUpdate&)> listener) = 0;
    virtual void find(const std::string& text) = 0;
    virtual void findNext() = 0;
    virtual void findPrevious() = 0;
    // Removes the highlights.
    virtual void endFind() = 0;

    virtual void print(PrintRequest request) = 0;
};

}  // namespace zephra::plugins::web_view
