#pragma once
// Carries the UI from the theme in force to a new one over 200 ms, by restyling the
// display with the in-between colours on every frame tick.
#include <gtkmm/cssprovider.h>

#include <chrono>
#include <functional>

#include "app/support/scheduler.h"
#include "app/theme/application_theme.h"

namespace zephra::app {

class ThemeAnimator {
public:
    static constexpr std::chrono::milliseconds duration{200};
    static constexpr std::chrono::milliseconds frame{16};

    // `apply` receives each stylesheet to show; `featureRules` (the widgets' own rules,
    // written with the theme's named colours) follow the theme's part.
    ThemeAnimator(Scheduler& scheduler, std::function<void(const std::string& css)> apply, std::string featureRules = {});

    // The first theme is shown at once; later ones animate from what is on screen.
    void show(const ApplicationTheme& target);
    const ApplicationTheme& current() const { return current_; }
    const std::string& stylesheet() const { return stylesheet_; }

private:
    void tick();
    void render(const ApplicationTheme& theme);

    Scheduler& scheduler_;
    std::function<void(const std::string&)> apply_;
    std::string featureRules_;
    OneShotTimer timer_;
    bool started_ = false;
    ApplicationTheme from_, current_, target_;
    std::int64_t startMs_ = 0;
    std::string stylesheet_;
};

}  // namespace zephra::app
