/*
 * Declares the page commands for one WebKitWebView, which keep the latest find result and a
 * listener for it.
 */
#pragma once
// PageCommands over one WebKitWebView: its find controller and print operation.
#include <functional>

#include "plugins/web_view/page_commands.h"

typedef struct _WebKitWebView WebKitWebView;

namespace zephra::plugins::web_view {

class WebKitPageCommands final : public PageCommands {
public:
    // The view must outlive this object.
    explicit WebKitPageCommands(WebKitWebView* view);
    ~WebKitPageCommands() override;
    // Copying is deleted because the find signals carry this object's address as their data.
    WebKitPageCommands(const WebKitPageCommands&) = delete;
    WebKitPageCommands& operator=(const WebKitPageCommands&) = delete;

    void reload(bool bypassCache) override;
    void goForward() override;
    double zoomLevel() const override;
    void setZoomLevel(double level) override;
    void setFindListener(std::function<void(const FindUpdate&)> listener) override;
    void find(const std::string& text) override;
    void findNext() override;
    void findPrevious() override;
    void endFind() override;
    void print(PrintRequest request) override;

private:
    void report();

    // Not owned; the destructor uses it to disconnect, so the view must still be alive then.
    WebKitWebView* view_;
    std::function<void(const FindUpdate&)> findListener_;
    // The latest find outcome, written by FindSignals and reset by find on empty text.
    FindUpdate last_;

    // Lets the static signal callbacks write last_ and call report.
    friend struct FindSignals;
};

}  // namespace zephra::plugins::web_view
