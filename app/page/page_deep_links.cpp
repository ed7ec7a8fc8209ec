/*
 * Routes deep links from the receiver into the active tab's web view. Starting subscribes to the
 * link stream and then awaits the initial link, and both paths feed _onDeepLink. That method
 * resolves the link against the server's base URL and keeps only the newest resolved address in
 * _pendingDeepLink. _applyPendingDeepLink loads that address into the active controller or, while
 * no view exists yet, retries after the next frame of the target widget. A lifetime watch keeps
 * awaits and frame callbacks from touching the object once it is destroyed.
 */
#include "app/page/page_deep_links.h"

#include "app/deep_links/deep_link_resolver.h"
#include "app/widgets/after_frame.h"
#include "app/support/debug_log.h"
#include "app/support/text.h"

namespace zephra::app {

namespace {

struct InitialLink {
    std::optional<std::string> link;
    std::optional<std::string> error;
};

}  // namespace

PageDeepLinks::PageDeepLinks(plugins::deep_links::DeepLinkReceiver* appLinks, const ServerConfig& config,
                             DeepLinkTargets targets)
    : _appLinks(appLinks), config_(config), targets_(std::move(targets)) {}

// Cancelling stops the stream callbacks, which capture this, from running after destruction.
PageDeepLinks::~PageDeepLinks() {
    if (_linkSubscription) _linkSubscription->cancel();
}

Task<void> PageDeepLinks::_initDeepLinks() {
    if (!_appLinks) co_return;
    // Subscribed first: a link that comes while the initial one is asked for arrives here.
    _linkSubscription = _appLinks->listen({
        [this](const std::string& link) {
            debugLog("[deeplink] stream event: " + escapeControlCharacters(link));
            _onDeepLink(link);
        },
        [](const std::string& error) { debugLog("[deeplink] stream error: " + escapeControlCharacters(error)); },
    });
    auto alive = lifetime_.watch();
    const InitialLink initial = co_await Callback<InitialLink>([receiver = _appLinks](std::function<void(InitialLink)> done) {
        receiver->getInitialLink(
            [done](std::optional<std::string> link, std::optional<std::string> error) { done({std::move(link), std::move(error)}); });
    });
    // The page may have gone during the await; the watch taken before suspending tells.
    if (!alive.alive()) co_return;
    if (initial.error) {
        debugLog("[deeplink] getInitialLink failed: " + escapeControlCharacters(*initial.error));
        co_return;
    }
    debugLog("[deeplink] getInitialLink => " + escapeControlCharacters(initial.link.value_or("null")));
    if (initial.link) _onDeepLink(*initial.link);
}

void PageDeepLinks::_onDeepLink(const std::string& link) {
    const std::string base = config_.baseUrl();
    const auto resolved = resolveZephraDeepLink(link, base);
    // Links come from other programs and pages: one entry stays one line.
    debugLog(escapeControlCharacters("[deeplink] resolve(" + link + ", base=" + base + ") => " + resolved.value_or("null")));
    // A link that does not resolve is dropped and leaves any earlier pending link in place.
    if (!resolved) return;
    // A newer link replaces one still waiting, so only the last one loads.
    _pendingDeepLink = resolved;
    _applyPendingDeepLink();
}

void PageDeepLinks::_applyPendingDeepLink() {
    if (!_pendingDeepLink) return;
    auto* controller = targets_.activeController ? targets_.activeController() : nullptr;
    if (!controller) {
        // One more try per attempt, after the next frame; attempts that find the link
        // already applied do nothing.
        runAfterNextFrame(targets_.frames, [this, alive = lifetime_.watch()] {
            if (alive.alive()) _applyPendingDeepLink();
        });
        return;
    }
    // Clearing the pending link before loading makes retries already queued by earlier attempts
    // return at once.
    const std::string url = *std::exchange(_pendingDeepLink, std::nullopt);
    controller->loadUrl(url);
}

}  // namespace zephra::app
