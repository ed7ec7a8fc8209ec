#pragma once
// The ordered list of open tabs, the active one and the tab ids.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/support/observable.h"
#include "plugins/web_view/site_permissions.h"

namespace zephra::app {

// Shared with readers: one that keeps an entry sees its later changes.
struct TabEntry {
    const std::string id;  // "tab-<n>", never reused by the same controller
    std::string url;
    std::string title;
    bool closable = true;
    bool canGoBack = false;
};

class TabsController : public Observable {
public:
    explicit TabsController(std::function<std::string()> homeUrlProvider);

    // A copy of the list, in strip order.
    std::vector<std::shared_ptr<TabEntry>> tabs() const { return tabs_; }
    int activeIndex() const { return activeIndex_; }
    std::shared_ptr<TabEntry> activeTab() const;

    void addTab();
    void addTabWithUrl(const std::string& url);
    // Never closes the last tab.
    void closeTab(const std::string& id);
    void activate(const std::string& id);
    // `newIndex` names the gap before removal; count names the gap after the last tab.
    void reorder(int oldIndex, int newIndex);
    void setUrl(const std::string& id, const std::string& url);
    // Notifies also when the title is unchanged.
    void setTitle(const std::string& id, const std::string& title);
    void setCanGoBack(const std::string& id, bool value);
    // The tabs of an earlier run in place of the ones now open, `active` among them; an
    // empty list or an active index outside it changes nothing.
    void restore(const std::vector<std::string>& urls, int active);
    // What a tab's page captures now (microphone, camera, screen); nothing for unknown tabs.
    void setCapture(const std::string& id, const plugins::web_view::CaptureState& capture);
    plugins::web_view::CaptureState captureOf(const std::string& id) const;
    // Every device some tab captures: active where any tab has it live, else muted.
    plugins::web_view::CaptureState captureOfAnyTab() const;
    // Every tab to the current home URL; returns that URL.
    std::string resetAllToBase();

private:
    int _indexOf(const std::string& id) const;
    std::shared_ptr<TabEntry> _newHomeTab();
    std::shared_ptr<TabEntry> _newTab(std::string url);
    void _refreshClosable();
    void _append(std::shared_ptr<TabEntry> tab);

    std::function<std::string()> homeUrlProvider_;
    std::vector<std::shared_ptr<TabEntry>> tabs_;
    std::map<std::string, plugins::web_view::CaptureState> captures_;  // tabs that capture something
    int activeIndex_ = 0;
    int _nextId = 0;
};

}  // namespace zephra::app
