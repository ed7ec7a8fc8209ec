#pragma once
// Style rules of the find bar and the zoom indicator, with the theme's named colours.
namespace zephra::app {

const char* pageToolsStyleRules();

}  // namespace zephra::app
