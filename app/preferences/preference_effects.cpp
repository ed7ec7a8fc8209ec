/*
 * Mirrors preferences into the window controller and the web engine. apply runs once from the
 * constructor and again on every preference change. It compares each key with the snapshot in
 * applied_, so a setting goes out only when one of its own keys differs. The first run finds the
 * snapshot empty and so pushes everything.
 */
#include "app/preferences/preference_effects.h"

namespace zephra::app {

using plugins::web_view::Acceleration;
using plugins::web_view::ProxyChoice;

ProxyChoice proxyChoiceOf(const UserPreferences& preferences) {
    ProxyChoice choice;
    const auto mode = preferences.text(prefs::proxyMode);
    // Any mode other than none or manual, including the default system, maps to the system proxy.
    choice.mode = mode == "none" ? ProxyChoice::Mode::none : mode == "manual" ? ProxyChoice::Mode::manual : ProxyChoice::Mode::system;
    choice.http = preferences.text(prefs::proxyHttp);
    choice.https = preferences.text(prefs::proxyHttps);
    choice.socks = preferences.text(prefs::proxySocks);
    choice.ignoreHosts = preferences.texts(prefs::proxyIgnoreHosts);
    return choice;
}

PreferenceEffects::PreferenceEffects(UserPreferences& preferences, NativeWindowController& window,
                                     plugins::web_view::WebEngineSettings* engine)
    : preferences_(preferences), window_(window), engine_(engine) {
    // Applied before the listener is added, so the starting state goes out once even if no
    // preference ever changes.
    apply();
    listener_ = preferences_.addListener([this] { apply(); });
}

PreferenceEffects::~PreferenceEffects() { preferences_.removeListener(listener_); }

void PreferenceEffects::apply() {
    const auto changed = [this](const PreferenceKey& key) {
        auto now = preferences_.value(key);
        // A key seen before with the same value is unchanged; otherwise the snapshot takes the new
        // value.
        if (applied_.contains(key.key) && applied_[key.key] == now) return false;
        applied_[key.key] = std::move(now);
        return true;
    };
    if (changed(prefs::keepRunningInTray)) window_.setKeepRunningInTray(preferences_.flag(prefs::keepRunningInTray));
    // Without an engine only the window setting applies.
    if (!engine_) return;
    // Each proxy key is checked into its own variable so that every snapshot updates. An || chain
    // would stop at the first change and leave the other keys to count as changed on the next run.
    const bool proxy = changed(prefs::proxyMode);
    const bool proxyHttp = changed(prefs::proxyHttp);
    const bool proxyHttps = changed(prefs::proxyHttps);
    const bool proxySocks = changed(prefs::proxySocks);
    const bool proxyIgnore = changed(prefs::proxyIgnoreHosts);
    if (proxy || proxyHttp || proxyHttps || proxySocks || proxyIgnore) engine_->setProxy(proxyChoiceOf(preferences_));
    const bool spelling = changed(prefs::spellChecking);
    // spelling is read before the || for the same reason, so both spelling snapshots move
    // together.
    if (changed(prefs::spellingLanguages) || spelling) {
        engine_->setSpellChecking(preferences_.flag(prefs::spellChecking), preferences_.texts(prefs::spellingLanguages));
    }
    if (changed(prefs::hardwareAcceleration)) {
        const auto choice = preferences_.text(prefs::hardwareAcceleration);
        // Any value other than on or off gives automatic.
        engine_->setAcceleration(choice == "on" ? Acceleration::on : choice == "off" ? Acceleration::off : Acceleration::automatic);
    }
    if (changed(prefs::developerTools)) engine_->setDeveloperTools(preferences_.flag(prefs::developerTools));
}

}  // namespace zephra::app
