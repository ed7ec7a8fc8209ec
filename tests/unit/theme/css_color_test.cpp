#include "app/theme/css_color.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "tests/unit/color/color_printer.h"

namespace zephra::app {
namespace {

using nlohmann::ordered_json;

struct CssCase {
    std::string text;
    std::optional<Color> expected;
};

void PrintTo(const CssCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

constexpr Color argb(int a, int r, int g, int b) {
    return Color::fromArgb(static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                           static_cast<std::uint8_t>(b));
}

class CssColorTest : public testing::TestWithParam<CssCase> {};

TEST_P(CssColorTest, ReadsTextAndJsonTextAlike) {
    EXPECT_EQ(parseCssColor(GetParam().text), GetParam().expected);
    EXPECT_EQ(parseCssColor(ordered_json(GetParam().text)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Hexadecimal, CssColorTest,
    testing::Values(CssCase{"#FFF", argb(255, 255, 255, 255)}, CssCase{"#0f08", argb(136, 0, 255, 0)},
                    CssCase{"#aabbccdd", argb(221, 170, 187, 204)}, CssCase{"#aabbcc", argb(255, 170, 187, 204)},
                    CssCase{"#AbC", argb(255, 0xAA, 0xBB, 0xCC)}, CssCase{"#", std::nullopt},
                    CssCase{"#1", std::nullopt}, CssCase{"#12", std::nullopt}, CssCase{"#12345", std::nullopt},
                    CssCase{"#1234567", std::nullopt}, CssCase{"#123456789", std::nullopt},
                    CssCase{"#ggg", std::nullopt}, CssCase{"#12345g", std::nullopt},
                    CssCase{"# 123", std::nullopt}, CssCase{"#+1+2+3", std::nullopt}));

INSTANTIATE_TEST_SUITE_P(
    RgbFunctions, CssColorTest,
    testing::Values(CssCase{"  RGB(255, 0, 0)  ", argb(255, 255, 0, 0)}, CssCase{"rgb(255, 0, 0)", argb(255, 255, 0, 0)},
                    CssCase{"rgb(255 0 0)", argb(255, 255, 0, 0)}, CssCase{"rgba(255,0,0,1)", argb(255, 255, 0, 0)},
                    CssCase{"rgb(0 0 0 / 50%)", argb(128, 0, 0, 0)}, CssCase{"rgb(0, 0, 0, 0.5)", argb(128, 0, 0, 0)},
                    CssCase{"rgba(10 , 20 ,30/ 0.25)", argb(64, 10, 20, 30)},
                    CssCase{"rgb(1, 2, 3) trailing", argb(255, 1, 2, 3)},
                    CssCase{"rgbfoo(1, 2, 3)", argb(255, 1, 2, 3)},
                    CssCase{"rgb(1, 2, 3))", std::nullopt},
                    CssCase{"rgb(1, 2)", std::nullopt}, CssCase{"rgb(1, 2, 3, 4, 5)", std::nullopt},
                    CssCase{"rgb()", std::nullopt}, CssCase{"rgb 1 2 3", std::nullopt},
                    CssCase{"rgb(1, 2, 3", std::nullopt}, CssCase{"rgb)1, 2, 3(", std::nullopt},
                    CssCase{"rgb(a, b, c)", std::nullopt}, CssCase{"rgb(1, 2, 3, x)", std::nullopt}));

INSTANTIATE_TEST_SUITE_P(
    ComponentNumbers, CssColorTest,
    testing::Values(CssCase{"rgb(300, -5, 12.5)", argb(255, 255, 0, 13)},
                    CssCase{"rgb(100%, 50%, 0%)", argb(255, 255, 128, 0)},
                    CssCase{"rgb(0, 0, 0, 2)", argb(255, 0, 0, 0)}, CssCase{"rgb(0, 0, 0, -1)", argb(0, 0, 0, 0)},
                    CssCase{"rgb(0, 0, 0, 150%)", argb(255, 0, 0, 0)},
                    // 0.3 · 255 and 30% of 255 are 76.5 exactly, which rounds up.
                    CssCase{"rgb(0, 0, 0, 0.3)", argb(77, 0, 0, 0)}, CssCase{"rgb(30%, 0, 0)", argb(255, 77, 0, 0)},
                    CssCase{"rgb(12.49, 0.5, -0.5)", argb(255, 12, 1, 0)},
                    CssCase{"rgb(+1, .5e1, 1.)", argb(255, 1, 5, 1)},
                    CssCase{"rgb(1e2, 2.55E2, 1e-1)", argb(255, 100, 255, 0)},
                    CssCase{"rgb(1e999, -1e999, 1e-999)", argb(255, 255, 0, 0)},
                    CssCase{"rgb(99999999999999999999999999, 0, 0)", argb(255, 255, 0, 0)},
                    CssCase{"rgb(0.00000000000000000000001e25, 0, 0)", argb(255, 100, 0, 0)},
                    CssCase{"rgb(nan, 0, 0)", std::nullopt}, CssCase{"rgb(infinity, 0, 0)", std::nullopt},
                    CssCase{"rgb(inf, 0, 0)", std::nullopt}, CssCase{"rgb(., 0, 0)", std::nullopt},
                    CssCase{"rgb(1e, 0, 0)", std::nullopt}, CssCase{"rgb(1e+, 0, 0)", std::nullopt},
                    CssCase{"rgb(--1, 0, 0)", std::nullopt}, CssCase{"rgb(0x10, 0, 0)", std::nullopt},
                    CssCase{"rgb(50%%, 0, 0)", std::nullopt}, CssCase{"rgb(%, 0, 0)", std::nullopt},
                    CssCase{"rgb(1.2.3, 0, 0)", std::nullopt}));

INSTANTIATE_TEST_SUITE_P(OtherForms, CssColorTest,
                         testing::Values(CssCase{"white", std::nullopt}, CssCase{"transparent", std::nullopt},
                                         CssCase{"hsl(0 0% 0%)", std::nullopt}, CssCase{"", std::nullopt},
                                         CssCase{"   ", std::nullopt}, CssCase{"\u00a0#fff\u3000", argb(255, 255, 255, 255)}));

TEST(CssColorJsonTest, ValuesThatAreNotTextGiveNoColour) {
    for (const ordered_json& value : {ordered_json(nullptr), ordered_json(0xFFFFFFFF), ordered_json(true),
                                      ordered_json::array({"#fff"}), ordered_json::object({{"color", "#fff"}})}) {
        EXPECT_EQ(parseCssColor(value), std::nullopt) << value.dump();
    }
}

}  // namespace
}  // namespace zephra::app
