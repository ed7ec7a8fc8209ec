#pragma once
// The stylesheet rules of the tab strip, its chips, the Spec URL callout and the caption
// buttons. They take their colours from the theme's named colours (@zephra_<role>), so
// they go after the theme's colour definitions.
namespace zephra::app {

const char* tabStripStyleRules();

}  // namespace zephra::app
