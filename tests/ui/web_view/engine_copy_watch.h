#pragma once
// How much text the facility copied out of the engine's values. The test program defines
// the engine's two string copies itself (its definitions win over the engine library's
// for the facility linked into it) and passes each call on to the engine.
#include <cstddef>

namespace zephra::testing {

// The most bytes one copy has given since the last reset.
std::size_t largestEngineCopy();
void resetEngineCopies();

}  // namespace zephra::testing
