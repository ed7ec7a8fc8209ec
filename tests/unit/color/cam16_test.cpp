/*
 * Checks the forward CAM16 transform against three reference rows, and checks that toXyz undoes
 * it. It then checks that toXyz reports when a requested appearance has no colour. Each
 * parameterized row brings its own adapting luminance, and the other viewing-condition inputs are
 * shared.
 */
#include "app/color/cam16.h"

#include <gtest/gtest.h>

#include <string>

namespace zephra::app {
namespace {

// Reference correlates from an independent CAM16 implementation (colour-science);
// the first row is the model's published worked example.
struct Reference {
    std::string name;
    Vec3 xyz;
    double adaptingLuminance;
    double j, chroma, hue;
};

// gtest finds this PrintTo by argument-dependent lookup, so it must sit in Reference's namespace.
// It makes failures and generated names show the row's name rather than raw bytes.
void PrintTo(const Reference& reference, std::ostream* out) { *out << reference.name; }

class Cam16ReferenceTest : public testing::TestWithParam<Reference> {};

TEST_P(Cam16ReferenceTest, MatchesTheModelAndInvertsExactly) {
    const Reference& reference = GetParam();
    const auto conditions =
        ViewingConditions::make(Vec3{95.05, 100.0, 108.88}, reference.adaptingLuminance, 20.0, averageSurround);

    const Cam16 appearance = Cam16::fromXyz(reference.xyz, conditions);
    EXPECT_NEAR(appearance.j, reference.j, 1e-6);
    EXPECT_NEAR(appearance.chroma, reference.chroma, 1e-6);
    EXPECT_NEAR(appearance.hue, reference.hue, 1e-6);

    // The inverse is held to 1e-9, a thousand times tighter than the reference match, because it
    // only has to undo this implementation's own arithmetic.
    const auto xyz = appearance.toXyz(conditions);
    // Asserting stops the test before an empty result is dereferenced below.
    ASSERT_TRUE(xyz);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR((*xyz)[k], reference.xyz[k], 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Cam16, Cam16ReferenceTest,
    testing::Values(Reference{"worked_example", {19.01, 20.00, 21.78}, 318.31, 41.73120790512664, 0.10335573870906986,
                              217.067959767393},
                    Reference{"red", {41.24, 21.26, 1.93}, 20.0, 46.16068525962413, 113.00319604569215,
                              27.411761971313314},
                    Reference{"blue", {18.05, 7.22, 95.05}, 20.0, 25.176524693189016, 86.58011588552816,
                              282.7862752800284}),
    [](const testing::TestParamInfo<Reference>& info) { return info.param.name; });

TEST(Cam16Test, TooMuchChromaForTheLightnessHasNoColour) {
    // toXyz is callable without viewing conditions, and it returns an empty optional when the
    // appearance cannot exist.
    EXPECT_FALSE((Cam16{270.0, 200.0, 1.0}.toXyz()));
    EXPECT_TRUE((Cam16{270.0, 20.0, 50.0}.toXyz()));
}

}  // namespace
}  // namespace zephra::app
