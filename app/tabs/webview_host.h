#pragma once
// One live web view per tab, stacked; only the active tab's view is visible and none is
// reloaded on a switch or a reorder. What the pages report flows into the tab model.
#include <gtkmm/box.h>
#include <gtkmm/overlay.h>
#include <gtkmm/stack.h>

#include <map>
#include <optional>
#include <set>

#include "app/diagnostics/webview_diagnostics.h"
#include "app/support/task.h"
#include "app/tabs/memory_pressure_watch.h"
#include "app/tabs/tab_notice_bar.h"
#include "app/tabs/tab_usage.h"
#include "app/tabs/tab_view_events.h"
#include "app/tabs/tabs_controller.h"
#include "plugins/web_view/web_view.h"

namespace zephra::app {

// Writes a non-empty URL into the tab.
void applyUrlToTab(TabsController& tabs, const std::string& id, const std::optional<std::string>& url);
// Writes a non-empty title into the tab.
void applyTitleToTab(TabsController& tabs, const std::string& id, const std::optional<std::string>& title);

class WebViewHost : public Gtk::Box {
public:
    // The origin whose views share one web process, for a view that starts at `url`; ""
    // gives the view a process of its own.
    using SharedProcessOrigin = std::function<std::string(const std::string& url)>;

    // Publishes on `events`, to which subscribers may have subscribed before the first view.
    WebViewHost(TabsController& tabs, plugins::web_view::WebViewFacility& facility, const WebViewDiagnostics& diagnostics,
                TabViewEvents events = {}, SharedProcessOrigin sharedProcessOrigin = {});
    ~WebViewHost() override;

    // The active tab's view once it reported its creation; null before.
    plugins::web_view::WebViewController* activeController() const;
    // A tab's view once it reported its creation; null before and for unknown tabs.
    plugins::web_view::WebViewController* controllerFor(const std::string& tabId) const;
    Task<void> goBackActive();
    // Every tab, background tabs too, to the current home URL.
    Task<void> reloadAllAtBase();
    // Where the tabs' views report; subscribers add themselves.
    TabViewEvents& events() { return events_; }
    // The titles of the other tabs whose pages run in the tab's web process, in strip
    // order: what stops with it when it hangs, crashes or is ended.
    std::vector<std::string> tabsSharingProcessWith(const std::string& tabId) const;
    // Every tab's live view, e.g. to register its bridge again for a new server base URL.
    void forEachView(const std::function<void(const std::string& tabId, plugins::web_view::WebViewController&)>& visit);
    // The area of a tab's page, where its questions are asked; null for an unknown tab.
    Gtk::Overlay* pageAreaOf(const std::string& tabId);
    // Keys go to the page the user sees (or to the question over it).
    void focusActiveView();

    // Background tabs give their memory back, longest unused first: one on a low warning,
    // half of them on a medium one, all on a critical one.
    void releaseBackgroundMemory(MemoryWarning warning);
    // Frees a background tab's view. The tab keeps its address, title and scroll position
    // and loads again, with a notice, when it is next shown.
    void unloadTab(const std::string& id);
    bool isUnloaded(const std::string& id) const { return unloaded_.count(id) > 0; }
    TabNoticeBar& noticeBar() { return notice_; }

private:
    struct ScrollPosition {
        double x = 0, y = 0;
    };
    void _dropView(const std::string& id, ScrollPosition scroll);
    // Frees a tab's view and everything the host keeps for it, then tells the subscribers:
    // the one way a view ends, whether its tab closed or it was unloaded.
    void _endView(const std::string& id);
    void _refreshNotice();

    void _onTabsChanged();
    void _build();
    Gtk::Widget& _buildTabWebView(const std::shared_ptr<TabEntry>& tab);
    Task<void> _refreshCanGoBack(std::string id, plugins::web_view::WebViewController* controller);

    TabsController& tabs_;
    plugins::web_view::WebViewFacility& facility_;
    const WebViewDiagnostics& _diagnostics;
    SharedProcessOrigin sharedProcessOrigin_;
    TabViewEvents events_;
    Gtk::Stack stack_;
    std::map<std::string, plugins::web_view::WebViewController*> _controllers;
    std::map<std::string, Gtk::Widget*> _views;  // each tab's live view, kept until the tab closes
    std::map<std::string, Gtk::Overlay*> areas_;  // each view inside its tab's page area
    Observable::ListenerId listener_ = 0;
    TabNoticeBar notice_;
    TabUsage usage_;
    std::string shownId_;
    std::map<std::string, ScrollPosition> unloaded_;   // until shown again
    std::map<std::string, ScrollPosition> restoring_;  // loading again; scrolled at load stop
    std::set<std::string> reloaded_;                   // shown again since unloading, not yet left
    std::set<std::string> unresponsive_;
    std::map<std::string, std::unique_ptr<LifetimeToken>> viewLives_;  // each live view's, until it ends
    LifetimeToken lifetime_;
};

}  // namespace zephra::app
