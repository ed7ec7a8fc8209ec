#pragma once
// When a chip's Spec URL callout is shown and when it says "Copied": hover of the chip
// and of the callout, the hide delay and the copy confirmation. No widgets here, so the
// timing is tested on a manual clock.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/support/scheduler.h"

namespace zephra::app {

class SpecUrlCalloutState {
public:
    // The chip's tab's Spec URL at this moment, if it has one.
    using UrlSource = std::function<std::optional<std::string>()>;
    // Puts text on the clipboard and reports whether that worked; may complete later.
    using ClipboardWrite = std::function<void(const std::string& text, std::function<void(bool ok)> done)>;

    static constexpr std::chrono::milliseconds hideDelay{150};
    static constexpr std::chrono::milliseconds copiedDuration{1600};

    // `changed` runs whenever `shown()` or `copied()` changes.
    SpecUrlCalloutState(Scheduler& scheduler, UrlSource url, ClipboardWrite write, std::function<void()> changed);
    // Pending timers and clipboard completions do nothing afterwards.
    ~SpecUrlCalloutState();
    SpecUrlCalloutState(const SpecUrlCalloutState&) = delete;
    SpecUrlCalloutState& operator=(const SpecUrlCalloutState&) = delete;

    // `fromChip` is true for the chip's own hover area, false for the callout's.
    void enter(bool fromChip);
    void exit(bool fromChip);
    // After the tap has activated the tab: copies only while the callout is shown.
    void chipTapped();
    void copy(const std::string& url);

    bool shown() const { return shown_; }
    bool copied() const { return copied_; }
    // What the callout shows: nothing while hidden or once its tab left the Spec page.
    std::optional<std::string> content() const;

private:
    void _hideIfLeft();
    void _setCopied(bool value);

    UrlSource url_;
    ClipboardWrite write_;
    std::function<void()> changed_;
    bool hoverChip_ = false;
    bool hoverCallout_ = false;
    bool shown_ = false;
    bool copied_ = false;
    OneShotTimer hideTimer_;
    OneShotTimer copiedTimer_;
    // Clipboard completions hold a weak reference and stop once it is gone.
    std::shared_ptr<SpecUrlCalloutState*> alive_;
};

}  // namespace zephra::app
