#include "app/theme/theme_mode.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace zephra::app {
namespace {

using nlohmann::ordered_json;

TEST(ThemeModeTest, ReadsLightAndDarkWhateverTheCaseAndSpacing) {
    EXPECT_EQ(parseThemeMode(ordered_json("  Dark ")), ThemeMode::dark);
    EXPECT_EQ(parseThemeMode(ordered_json("LIGHT")), ThemeMode::light);
    EXPECT_EQ(parseThemeMode("\tlight\n"), ThemeMode::light);
}

TEST(ThemeModeTest, EverythingElseIsNoMode) {
    for (const ordered_json& value : {ordered_json("system"), ordered_json(""), ordered_json("dark mode"),
                                      ordered_json("d ark"), ordered_json(1), ordered_json(nullptr),
                                      ordered_json(true), ordered_json::array({"dark"})}) {
        EXPECT_EQ(parseThemeMode(value), std::nullopt) << value.dump();
    }
}

TEST(ThemeModeTest, NamesRoundTrip) {
    for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) EXPECT_EQ(parseThemeMode(themeModeName(mode)), mode);
    EXPECT_EQ(themeModeName(ThemeMode::dark), "dark");
}

}  // namespace
}  // namespace zephra::app
