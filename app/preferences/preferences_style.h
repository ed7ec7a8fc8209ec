#pragma once
// The Preferences window's rules for the application's stylesheet.
namespace zephra::app {

const char* preferencesStyleRules();

}  // namespace zephra::app
