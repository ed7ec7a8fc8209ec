#pragma once
// Spell checking in the pages' text fields, in the desktop's languages.
#include <string>
#include <vector>

namespace zephra::plugins::web_view {

// Dictionary names ("en_US") from the user's language list in order ("en_US.UTF-8",
// "de_DE@euro", "C"), without the neutral locales; "en_US" when nothing else is left.
std::vector<std::string> spellCheckingLanguages(const std::vector<std::string>& localeNames);

// For every view, with the user's choice (the desktop's languages until one is made).
void enableSpellChecking();
// The user's choice: applied at once once spelling is enabled, else when it is. Empty
// `languages`: the desktop's.
void chooseSpellChecking(bool enabled, std::vector<std::string> languages);

}  // namespace zephra::plugins::web_view
