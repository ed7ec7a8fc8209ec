/*
 * Keeps the open tabs as shared entries in strip order, with an active index into that list, and
 * notifies observers after changes. The list never becomes empty: the constructor starts with a
 * home tab, closeTab keeps the last one and restore refuses an empty list. Every entry's closable
 * flag is recomputed whenever the count changes. Capture states live in a map keyed by tab id that
 * holds only tabs capturing something.
 */
#include "app/tabs/tabs_controller.h"

#include <algorithm>

namespace zephra::app {

TabsController::TabsController(std::function<std::string()> homeUrlProvider) : homeUrlProvider_(std::move(homeUrlProvider)) {
    tabs_.push_back(_newHomeTab());
    _refreshClosable();
}

std::shared_ptr<TabEntry> TabsController::activeTab() const {
    // Returns null rather than reading outside the list.
    if (activeIndex_ < 0 || activeIndex_ >= static_cast<int>(tabs_.size())) return nullptr;
    return tabs_[static_cast<std::size_t>(activeIndex_)];
}

std::shared_ptr<TabEntry> TabsController::_newTab(std::string url) {
    // Ids come from a counter that only grows, so a closed tab's id never comes back. The entry
    // starts closable and without a title until the caller refreshes the flags.
    auto tab = std::shared_ptr<TabEntry>(new TabEntry{"tab-" + std::to_string(_nextId++), std::move(url), "", true, false});
    return tab;
}

std::shared_ptr<TabEntry> TabsController::_newHomeTab() { return _newTab(homeUrlProvider_()); }

void TabsController::_append(std::shared_ptr<TabEntry> tab) {
    tabs_.push_back(std::move(tab));
    // The appended tab becomes the active one.
    activeIndex_ = static_cast<int>(tabs_.size()) - 1;
    _refreshClosable();
    notifyListeners();
}

void TabsController::addTab() { _append(_newHomeTab()); }

void TabsController::addTabWithUrl(const std::string& url) { _append(_newTab(url)); }

int TabsController::_indexOf(const std::string& id) const {
    auto it = std::find_if(tabs_.begin(), tabs_.end(), [&](const auto& t) { return t->id == id; });
    return it == tabs_.end() ? -1 : static_cast<int>(it - tabs_.begin());
}

void TabsController::closeTab(const std::string& id) {
    // The last remaining tab is never closed.
    if (tabs_.size() <= 1) return;
    const int i = _indexOf(id);
    if (i < 0) return;
    tabs_.erase(tabs_.begin() + i);
    // The tab's capture state goes with it, so captureOfAnyTab no longer counts it.
    captures_.erase(id);
    // Example: with tabs A, B, C and C active, closing A moves the index from 2 to 1, still C.
    // Closing C instead clamps 2 to 1, the new last tab. Closing active B at index 1 leaves index
    // 1, now the tab that followed it.
    if (i < activeIndex_) {
        --activeIndex_;
    } else if (i == activeIndex_) {
        activeIndex_ = std::clamp(i, 0, static_cast<int>(tabs_.size()) - 1);
    }
    _refreshClosable();
    notifyListeners();
}

void TabsController::activate(const std::string& id) {
    const int i = _indexOf(id);
    if (i < 0) return;
    activeIndex_ = i;
    notifyListeners();
}

void TabsController::reorder(int oldIndex, int newIndex) {
    const int count = static_cast<int>(tabs_.size());
    // newIndex may equal count, the gap after the last tab; any other out-of-range index changes
    // nothing.
    if (oldIndex < 0 || oldIndex >= count || newIndex < 0 || newIndex > count) return;
    // The active tab is remembered by id, since its index may shift with the move.
    const std::string activeId = tabs_[static_cast<std::size_t>(activeIndex_)]->id;
    auto moved = tabs_[static_cast<std::size_t>(oldIndex)];
    tabs_.erase(tabs_.begin() + oldIndex);
    // Example: in A, B, C, moving 0 to 3 erases A, turns 3 into 2 and inserts at the end, giving
    // B, C, A. Moving 0 to 1 puts A back where it was.
    if (newIndex > oldIndex) --newIndex;
    newIndex = std::clamp(newIndex, 0, static_cast<int>(tabs_.size()));
    tabs_.insert(tabs_.begin() + newIndex, std::move(moved));
    activeIndex_ = _indexOf(activeId);
    notifyListeners();
}

void TabsController::setUrl(const std::string& id, const std::string& url) {
    const int i = _indexOf(id);
    // An unknown tab or an unchanged address notifies no one.
    if (i < 0 || tabs_[static_cast<std::size_t>(i)]->url == url) return;
    tabs_[static_cast<std::size_t>(i)]->url = url;
    notifyListeners();
}

void TabsController::setTitle(const std::string& id, const std::string& title) {
    const int i = _indexOf(id);
    if (i < 0) return;
    tabs_[static_cast<std::size_t>(i)]->title = title;
    notifyListeners();
}

void TabsController::setCanGoBack(const std::string& id, bool value) {
    const int i = _indexOf(id);
    if (i < 0 || tabs_[static_cast<std::size_t>(i)]->canGoBack == value) return;
    tabs_[static_cast<std::size_t>(i)]->canGoBack = value;
    notifyListeners();
}

void TabsController::restore(const std::vector<std::string>& urls, int active) {
    // Invalid input leaves the open tabs untouched.
    if (urls.empty() || active < 0 || active >= static_cast<int>(urls.size())) return;
    tabs_.clear();
    // Each restored address gets a fresh entry with a new id.
    for (const auto& url : urls) tabs_.push_back(_newTab(url));
    activeIndex_ = active;
    _refreshClosable();
    notifyListeners();
}

void TabsController::setCapture(const std::string& id, const plugins::web_view::CaptureState& capture) {
    // An unknown tab is ignored, and an unchanged state notifies no one.
    if (_indexOf(id) < 0 || captureOf(id) == capture) return;
    // Only a state that captures something is stored; an empty one removes the tab from the map.
    if (capture.any()) {
        captures_[id] = capture;
    } else {
        captures_.erase(id);
    }
    notifyListeners();
}

plugins::web_view::CaptureState TabsController::captureOf(const std::string& id) const {
    auto found = captures_.find(id);
    return found == captures_.end() ? plugins::web_view::CaptureState{} : found->second;
}

plugins::web_view::CaptureState TabsController::captureOfAnyTab() const {
    using plugins::web_view::CaptureActivity;
    // Active beats muted and muted beats none, so a microphone muted in one tab and live in
    // another reads active.
    const auto together = [](CaptureActivity a, CaptureActivity b) {
        if (a == CaptureActivity::active || b == CaptureActivity::active) return CaptureActivity::active;
        return a == CaptureActivity::muted || b == CaptureActivity::muted ? CaptureActivity::muted : CaptureActivity::none;
    };
    plugins::web_view::CaptureState any;
    for (const auto& [id, capture] : captures_) {
        any.microphone = together(any.microphone, capture.microphone);
        any.camera = together(any.camera, capture.camera);
        any.screen = together(any.screen, capture.screen);
    }
    return any;
}

std::string TabsController::resetAllToBase() {
    std::string home = homeUrlProvider_();
    // Only the addresses change; ids, titles and the active tab stay as they were.
    for (auto& tab : tabs_) tab->url = home;
    notifyListeners();
    return home;
}

void TabsController::_refreshClosable() {
    // A tab can be closed only while there is more than one.
    const bool closable = tabs_.size() > 1;
    for (auto& tab : tabs_) tab->closable = closable;
}

}  // namespace zephra::app
