/*
 * Animates between themes. Every 16 ms tick blends a new ApplicationTheme, renders it to CSS and
 * hands it to apply_. A new target arriving mid-way starts from the frame on screen.
 */
#include "app/root/theme_animator.h"

#include <algorithm>

#include "app/theme/theme_stylesheet.h"

namespace zephra::app {

ThemeAnimator::ThemeAnimator(Scheduler& scheduler, std::function<void(const std::string&)> apply, std::string featureRules)
    : scheduler_(scheduler), apply_(std::move(apply)), featureRules_(std::move(featureRules)), timer_(scheduler) {}

void ThemeAnimator::show(const ApplicationTheme& target) {
    target_ = target;
    if (!started_) {
        started_ = true;
        render(target);
        return;
    }
    from_ = current_;
    startMs_ = scheduler_.nowMs();
    tick();
}

void ThemeAnimator::tick() {
    // The fraction of the 200 ms that has passed, clamped: 100 ms in gives 0.5, and anything past
    // 200 ms gives 1.
    const double t = std::clamp(static_cast<double>(scheduler_.nowMs() - startMs_) / duration.count(), 0.0, 1.0);
    // Only the colour scheme and the warning colours blend; every other field takes the target's
    // value at once.
    ApplicationTheme frame = target_;
    frame.colorScheme = ColorScheme::lerp(from_.colorScheme, target_.colorScheme, t);
    const auto fromWarning = ZephraWarningColors::of(&from_);
    const auto toWarning = ZephraWarningColors::of(&target_);
    frame.warningColors = fromWarning.lerp(&toWarning, t);
    render(t >= 1.0 ? target_ : frame);
    if (t < 1.0) timer_.start(ThemeAnimator::frame, [this] { tick(); });
}

void ThemeAnimator::render(const ApplicationTheme& theme) {
    current_ = theme;
    stylesheet_ = themeStylesheet(theme) + featureRules_;
    apply_(stylesheet_);
}

}  // namespace zephra::app
