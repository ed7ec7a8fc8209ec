#pragma once
// Puts the preferences that live outside the page into effect, at start and on every
// change: what closing the window does (the host decides it) and the web engine's proxy,
// spelling, drawing and inspector.
#include "app/preferences/preference_schema.h"
#include "app/window/native_window_controller.h"
#include "plugins/web_view/web_engine_settings.h"

namespace zephra::app {

plugins::web_view::ProxyChoice proxyChoiceOf(const UserPreferences& preferences);

class PreferenceEffects {
public:
    // `engine` may be null (no web views).
    PreferenceEffects(UserPreferences& preferences, NativeWindowController& window, plugins::web_view::WebEngineSettings* engine);
    ~PreferenceEffects();
    PreferenceEffects(const PreferenceEffects&) = delete;
    PreferenceEffects& operator=(const PreferenceEffects&) = delete;

private:
    void apply();

    UserPreferences& preferences_;
    NativeWindowController& window_;
    plugins::web_view::WebEngineSettings* engine_;
    Observable::ListenerId listener_ = 0;
    nlohmann::ordered_json applied_;  // what was put into effect last, so that only changes go out
};

}  // namespace zephra::app
