#pragma once
// Spell checking in the pages' text fields, in the desktop's languages.
#include <string>
#include <vector>

namespace zephra::plugins::web_view {

// Dictionary names ("en_US") from the user's language list in order ("en_US.UTF-8",
// "de_DE@euro", "C"), without the neutral locales; "en_US" when nothing else is left.
std::vector<std::string> spellCheckingLanguages(const std::vector<std::string>& localeNames);

// Once per process, for every view.
void enableSpellChecking();

}  // namespace zephra::plugins::web_view
