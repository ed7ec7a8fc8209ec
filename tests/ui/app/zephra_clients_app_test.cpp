/*
 * Checks the root app's generated stylesheet and the theme in force: it starts light on the
 * default surface, a dark page colour reaches the surface only once the animation driven by the
 * fixture's manual scheduler ends, and a missing colour falls back to each mode's default.
 */
#include "app/root/zephra_clients_app.h"

#include <gtest/gtest.h>

#include "app/theme/theme_stylesheet.h"
#include "tests/ui/app/root_fixture.h"

namespace zephra::app {
namespace {

using namespace zephra::testing;

// Returns the text after "@define-color zephra_<role> " up to the next semicolon, or empty if the
// role is absent; the space ending the key keeps a role from matching a longer name that starts
// with it.
std::string definedColor(const std::string& css, const std::string& role) {
    const std::string key = "@define-color zephra_" + role + " ";
    auto at = css.find(key);
    if (at == std::string::npos) return "";
    at += key.size();
    return css.substr(at, css.find(';', at) - at);
}

TEST(ZephraClientsApp, StartsLightWithTheDefaultSurface) {
    RootFixture f;
    EXPECT_EQ(definedColor(f.root->stylesheet(), "surface"), "#f8fafc");
    EXPECT_EQ(f.root->themeInForce().brightness, Brightness::light);
}

TEST(ZephraClientsApp, DarkPageColourBecomesTheSurfaceAfterTheAnimation) {
    RootFixture f;
    f.root->theme().apply(Color{0xFF102030}, ThemeMode::dark);
    // At 100 ms the colour lies between the two ends; 150 ms more finishes it, and no timer is
    // left pending.
    f.scheduler.advance(std::chrono::milliseconds(100));
    const std::string midway = definedColor(f.root->stylesheet(), "surface");
    EXPECT_NE(midway, "#f8fafc");
    EXPECT_NE(midway, "#102030");  // still on its way
    f.scheduler.advance(std::chrono::milliseconds(150));
    EXPECT_EQ(definedColor(f.root->stylesheet(), "surface"), "#102030");
    EXPECT_EQ(f.root->themeInForce().brightness, Brightness::dark);
    EXPECT_EQ(definedColor(f.root->stylesheet(), "warning"), "#fbbf24");
    // The light theme keeps its generated surface.
    EXPECT_NE(f.root->_themeData(Brightness::light).colorScheme.surface, (Color{0xFF102030}));
    EXPECT_EQ(f.scheduler.pendingTimers(), 0u);
}

TEST(ZephraClientsApp, WithoutAColourTheModeDefaultIsUsed) {
    RootFixture f;
    f.root->theme().apply(std::nullopt, ThemeMode::dark);
    f.scheduler.advance(std::chrono::milliseconds(300));
    EXPECT_EQ(definedColor(f.root->stylesheet(), "surface"), "#1b1e24");
    f.root->theme().apply(std::nullopt, ThemeMode::light);
    f.scheduler.advance(std::chrono::milliseconds(300));
    EXPECT_EQ(definedColor(f.root->stylesheet(), "surface"), "#f8fafc");
}

}  // namespace
}  // namespace zephra::app
