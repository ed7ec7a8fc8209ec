#include "plugins/web_view/spell_checking.h"

#include <glib.h>
#include <webkit/webkit.h>

#include <algorithm>
#include <utility>

#include "plugins/web_view/web_view_session.h"

namespace zephra::plugins::web_view {

constexpr const char* fallbackLanguage = "en_US";

std::vector<std::string> spellCheckingLanguages(const std::vector<std::string>& localeNames) {
    std::vector<std::string> languages;
    for (std::string name : localeNames) {
        name = name.substr(0, name.find_first_of(".@"));
        if (name.empty() || name == "C" || name == "POSIX") continue;
        // A bare "en" follows "en_US" in GLib's list; the regional dictionary covers it.
        const bool coveredByRegion = name.find('_') == std::string::npos &&
                                     std::any_of(languages.begin(), languages.end(),
                                                 [&](const std::string& have) { return have.rfind(name + "_", 0) == 0; });
        if (coveredByRegion || std::find(languages.begin(), languages.end(), name) != languages.end()) continue;
        languages.push_back(name);
    }
    if (languages.empty()) languages.emplace_back(fallbackLanguage);
    return languages;
}

namespace {

struct SpellChoice {
    bool enabled = true;
    std::vector<std::string> languages;
    bool applied = false;  // the dictionaries may load: the first page has started
};

SpellChoice& spellChoice() {
    static SpellChoice choice;
    return choice;
}

void applySpellChoice() {
    const auto& choice = spellChoice();
    std::vector<std::string> languages = choice.languages;
    if (languages.empty()) {
        std::vector<std::string> names;
        for (const gchar* const* name = g_get_language_names(); *name; ++name) names.emplace_back(*name);
        languages = spellCheckingLanguages(names);
    }
    std::vector<const gchar*> list;
    for (const auto& language : languages) list.push_back(language.c_str());
    list.push_back(nullptr);
    WebKitWebContext* context = sharedWebContext();
    webkit_web_context_set_spell_checking_enabled(context, choice.enabled ? TRUE : FALSE);
    if (choice.enabled) webkit_web_context_set_spell_checking_languages(context, list.data());
}

}  // namespace

void enableSpellChecking() {
    if (std::exchange(spellChoice().applied, true)) return;
    applySpellChoice();
}

void chooseSpellChecking(bool enabled, std::vector<std::string> languages) {
    auto& choice = spellChoice();
    choice.enabled = enabled;
    choice.languages = std::move(languages);
    if (choice.applied) applySpellChoice();
}

}  // namespace zephra::plugins::web_view
