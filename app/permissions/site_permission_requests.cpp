/*
 * Answers the engine's permission requests and queries from the remembered decisions, and asks the
 * user only about undecided kinds. Undecided kinds gather in one Waiting entry per tab, which
 * holds every pending answer callback. A card appears over the page only while its tab is active;
 * otherwise a timer refuses after backgroundRequestTimeout. Loads, ended views, closed tabs and
 * destruction all refuse what is waiting. _finish is the only way a Waiting ends: it closes the
 * card, records the choice and calls every answer. Store changes reach the engine as the lists of
 * allowed and denied notification origins.
 */
#include "app/permissions/site_permission_requests.h"

#include <algorithm>

#include "app/support/debug_log.h"

namespace zephra::app {

using plugins::web_view::PermissionRequest;
using plugins::web_view::PermissionState;

namespace {

std::string keysOf(const std::vector<PermissionKind>& kinds) {
    std::string keys;
    // For the log, the keys are joined with commas: "microphone,camera".
    for (PermissionKind kind : kinds) keys += (keys.empty() ? "" : ",") + permissionKey(kind);
    return keys;
}

std::string captureKeys(const plugins::web_view::CaptureState& state) {
    using plugins::web_view::CaptureActivity;
    std::string keys;
    const auto add = [&keys](const char* name, CaptureActivity activity) {
        if (activity == CaptureActivity::none) return;
        // For example, a live microphone and a muted camera give "microphone,camera (muted)".
        keys += (keys.empty() ? "" : ",") + std::string(name) + (activity == CaptureActivity::muted ? " (muted)" : "");
    };
    add("microphone", state.microphone);
    add("camera", state.camera);
    add("screen", state.screen);
    return keys.empty() ? "nothing" : keys;
}

bool contains(const std::vector<PermissionKind>& kinds, PermissionKind kind) {
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

}  // namespace

SitePermissionRequests::SitePermissionRequests(WebViewHost& host, TabsController& tabs, PermissionStore& store,
                                               Scheduler& scheduler, NotificationPermissions notificationPermissions)
    : host_(host), tabs_(tabs), store_(store), scheduler_(scheduler), notificationPermissions_(std::move(notificationPermissions)) {
    TabViewListener listener;
    listener.permissionRequest = [this](const std::string& tabId, PermissionRequest& request) { return decide(tabId, request); };
    listener.permissionQuery = [this](PermissionKind kind, const std::string& origin, PermissionState& state) {
        // Queries only read the state and never show a card.
        state = stateFor(kind, origin);
    };
    // Another document is another page: it asks for itself.
    listener.loadStarted = [this](const std::string& tabId, plugins::web_view::WebViewController&, const std::string&) {
        _refuseWaiting(tabId);
    };
    listener.viewEnded = [this](const std::string& tabId) { _refuseWaiting(tabId); };
    listener.captureChanged = [](const std::string& tabId, const plugins::web_view::CaptureState& state) {
        debugLog("[permissions] " + tabId + " captures: " + captureKeys(state));
    };
    listener.tabClosed = [this](const std::string& tabId) { _refuseWaiting(tabId); };
    subscription_ = host_.events().subscribe(std::move(listener));
    // Any tab change may make a waiting tab the active one, so every request without a card is
    // tried again.
    tabsListener_ = tabs_.addListener([this] { _showAll(); });
    const auto tellEngine = [this] {
        if (notificationPermissions_) {
            notificationPermissions_(store_.originsWith(PermissionKind::notifications, Decision::allow),
                                     store_.originsWith(PermissionKind::notifications, Decision::deny));
        }
    };
    storeListener_ = store_.addListener(tellEngine);
    // Called once here, so the engine has both lists before the store first changes.
    tellEngine();
}

SitePermissionRequests::~SitePermissionRequests() {
    // Events end first, so no new request arrives while the waiting ones are refused.
    subscription_.end();
    tabs_.removeListener(tabsListener_);
    store_.removeListener(storeListener_);
    std::vector<std::string> tabIds;
    // The ids are copied first because _finish erases from waiting_.
    for (const auto& [tabId, waiting] : waiting_) tabIds.push_back(tabId);
    for (const auto& tabId : tabIds) _refuseWaiting(tabId);
}

bool SitePermissionRequests::decide(const std::string& tabId, PermissionRequest& request) {
    // Requests without an origin, kinds or an answer callback are left unhandled (false).
    if (request.origin.empty() || request.kinds.empty() || !request.answer) return false;
    const std::string& origin = request.origin;
    // The names of the devices go with the devices: never a question of their own.
    if (request.kinds == std::vector{PermissionKind::deviceInfo}) {
        // Device names follow a remembered allow for the microphone or the camera (see stateFor).
        request.answer(stateFor(PermissionKind::deviceInfo, origin) == PermissionState::allowed);
        return true;
    }
    std::vector<PermissionKind> undecided;
    for (PermissionKind kind : request.kinds) {
        const auto decision = store_.decision(origin, kind);
        // One denied kind refuses the whole request at once.
        if (decision == Decision::deny) {
            // Remembered, so a page cannot ask again and again.
            debugLog("[permissions] " + origin + " refused " + permissionKey(kind) + " (remembered)");
            request.answer(false);
            return true;
        }
        if (!decision) undecided.push_back(kind);
    }
    // Every kind was allowed before, so the request is answered without a card.
    if (undecided.empty()) {
        debugLog("[permissions] " + origin + " allowed " + keysOf(request.kinds) + " (remembered)");
        request.answer(true);
        return true;
    }
    auto found = waiting_.find(tabId);
    // A new origin in the same tab refuses the older origin's waiting requests first.
    // _refuseWaiting erases that entry, so the iterator is reset.
    if (found != waiting_.end() && found->second.origin != origin) {
        _refuseWaiting(tabId);
        found = waiting_.end();
    }
    // Requests from one origin in one tab merge: kinds are added without duplicates and each
    // answer is kept, so one choice answers them all.
    Waiting& waiting = found != waiting_.end() ? found->second : waiting_[tabId];
    waiting.origin = origin;
    if (!request.detail.empty()) waiting.detail = request.detail;
    for (PermissionKind kind : undecided) {
        if (!contains(waiting.kinds, kind)) waiting.kinds.push_back(kind);
    }
    waiting.answers.push_back(request.answer);
    // A card already on screen only gets its question rewritten.
    if (waiting.card) {
        waiting.card->setQuestion(_question(waiting));
        debugLog("[permissions] asking " + origin + " for " + keysOf(waiting.kinds) + " in " + tabId);
        return true;
    }
    _showIfOnScreen(tabId);
    // The timer starts once per Waiting, so later requests do not extend it.
    if (!waiting.card && !waiting.timeout) {
        debugLog("[permissions] " + tabId + " waits to ask " + origin + " for " + keysOf(waiting.kinds));
        waiting.timeout = std::make_unique<OneShotTimer>(scheduler_);
        waiting.timeout->start(backgroundRequestTimeout, [this, tabId] {
            debugLog("[permissions] " + tabId + " was not shown in time: refused");
            _finish(tabId, std::nullopt);
        });
    }
    return true;
}

PermissionState SitePermissionRequests::stateFor(PermissionKind kind, const std::string& origin) const {
    // deviceInfo is never stored itself. It is allowed once the microphone or camera is allowed,
    // and denied otherwise, never "ask".
    if (kind == PermissionKind::deviceInfo) {
        for (PermissionKind device : {PermissionKind::microphone, PermissionKind::camera}) {
            if (store_.decision(origin, device) == Decision::allow) return PermissionState::allowed;
        }
        return PermissionState::denied;
    }
    const auto decision = store_.decision(origin, kind);
    if (!decision) return PermissionState::ask;
    return *decision == Decision::allow ? PermissionState::allowed : PermissionState::denied;
}

PermissionCard* SitePermissionRequests::cardOf(const std::string& tabId) {
    auto found = waiting_.find(tabId);
    return found == waiting_.end() ? nullptr : found->second.card;
}

std::string SitePermissionRequests::_question(const Waiting& waiting) const {
    return permissionQuestion(waiting.origin, waiting.kinds, waiting.detail);
}

void SitePermissionRequests::_showAll() {
    std::vector<std::string> tabIds;
    for (const auto& [tabId, waiting] : waiting_) {
        if (!waiting.card) tabIds.push_back(tabId);
    }
    for (const auto& tabId : tabIds) _showIfOnScreen(tabId);
}

void SitePermissionRequests::_showIfOnScreen(const std::string& tabId) {
    auto found = waiting_.find(tabId);
    const auto active = tabs_.activeTab();
    // Only the active tab gets a card, and only one.
    if (found == waiting_.end() || found->second.card || !active || active->id != tabId) return;
    Gtk::Overlay* area = host_.pageAreaOf(tabId);
    if (!area) return;
    Waiting& waiting = found->second;
    // Shown in time, so the refusal timer is cancelled.
    waiting.timeout.reset();
    auto* card = Gtk::make_managed<PermissionCard>([this, tabId](bool allow) {
        _finish(tabId, allow ? Decision::allow : Decision::deny);
    });
    card->setQuestion(_question(waiting));
    waiting.card = card;
    // Dismissing the scrim refuses without remembering.
    waiting.scrim = Gtk::make_managed<PageScrim>(*area, *card, [this, tabId] { _finish(tabId, std::nullopt); });
    // The page went first (its tab closed): nothing of it is left to take away.
    waiting.scrim->onGone = [this, tabId] {
        auto still = waiting_.find(tabId);
        if (still == waiting_.end()) return;
        still->second.card = nullptr;
        still->second.scrim = nullptr;
    };
    debugLog("[permissions] asking " + waiting.origin + " for " + keysOf(waiting.kinds) + " in " + tabId);
    // Keys to the card only where the user already is.
    if (area->get_mapped()) card->allowButton().grab_focus();
}

void SitePermissionRequests::_finish(const std::string& tabId, std::optional<Decision> decision) {
    auto found = waiting_.find(tabId);
    if (found == waiting_.end()) return;
    // The entry is erased before the scrim closes or any answer runs, so a call back into this
    // object finds the request already finished.
    Waiting waiting = std::move(found->second);
    waiting_.erase(found);
    if (waiting.scrim) {
        // Cleared so that closing the scrim does not reach back into waiting_.
        waiting.scrim->onGone = nullptr;
        waiting.scrim->close();
    }
    // No decision counts as a refusal for the answers.
    const bool allow = decision == Decision::allow;
    if (decision) {
        for (PermissionKind kind : waiting.kinds) {
            // A screen is chosen anew each time, as browsers do; a refusal is remembered.
            if (kind == PermissionKind::screen && allow) continue;
            store_.remember(waiting.origin, kind, *decision);
        }
    }
    debugLog("[permissions] " + waiting.origin + (allow ? " allowed " : " refused ") + keysOf(waiting.kinds) +
             (decision ? "" : " (not remembered)"));
    // Every merged request gets the same answer.
    for (const auto& answer : waiting.answers) answer(allow);
}

void SitePermissionRequests::_refuseWaiting(const std::string& tabId) {
    if (waiting_.count(tabId)) _finish(tabId, std::nullopt);
}

}  // namespace zephra::app
