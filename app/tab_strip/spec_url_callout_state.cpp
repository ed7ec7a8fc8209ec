/*
 * Keeps two hover flags, one for the chip and one for the callout, and shows the callout on the
 * first enter that finds a URL. Each exit restarts a short hide timer, and that timer hides the
 * callout only if neither area is hovered by then, so moving from chip to callout keeps it open. A
 * copy goes through the injected clipboard write, and a successful write sets copied until a
 * second timer clears it. Every change of shown or copied runs changed_.
 */
#include "app/tab_strip/spec_url_callout_state.h"

namespace zephra::app {

SpecUrlCalloutState::SpecUrlCalloutState(Scheduler& scheduler, UrlSource url, ClipboardWrite write, std::function<void()> changed)
    : url_(std::move(url)),
      write_(std::move(write)),
      changed_(std::move(changed)),
      hideTimer_(scheduler),
      copiedTimer_(scheduler),
      alive_(std::make_shared<SpecUrlCalloutState*>(this)) {}

SpecUrlCalloutState::~SpecUrlCalloutState() = default;

void SpecUrlCalloutState::enter(bool fromChip) {
    (fromChip ? hoverChip_ : hoverCallout_) = true;
    hideTimer_.cancel();
    if (!shown_ && url_()) {
        shown_ = true;
        changed_();
    }
}

void SpecUrlCalloutState::exit(bool fromChip) {
    (fromChip ? hoverChip_ : hoverCallout_) = false;
    // Leaving the chip and entering the callout within hideDelay cancels this in enter().
    hideTimer_.start(hideDelay, [this] { _hideIfLeft(); });
}

void SpecUrlCalloutState::_hideIfLeft() {
    if (hoverChip_ || hoverCallout_ || !shown_) return;
    shown_ = false;
    // Clears the confirmation as well, so reopening shows the invitation again.
    copied_ = false;
    copiedTimer_.cancel();
    changed_();
}

void SpecUrlCalloutState::chipTapped() {
    if (!shown_) return;
    if (auto url = url_()) copy(*url);
}

void SpecUrlCalloutState::copy(const std::string& url) {
    std::weak_ptr<SpecUrlCalloutState*> alive = alive_;
    write_(url, [alive](bool ok) {
        auto self = alive.lock();
        if (!self || !ok) return;
        SpecUrlCalloutState& state = **self;
        state._setCopied(true);
        state.copiedTimer_.start(copiedDuration, [&state] { state._setCopied(false); });
    });
}

void SpecUrlCalloutState::_setCopied(bool value) {
    // Repeated values do not trigger changed_.
    if (copied_ == value) return;
    copied_ = value;
    changed_();
}

std::optional<std::string> SpecUrlCalloutState::content() const {
    if (!shown_) return std::nullopt;
    // Asks the source again on each call, so this returns nullopt while shown once the tab has no
    // copyable URL.
    return url_();
}

}  // namespace zephra::app
