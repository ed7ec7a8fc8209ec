/*
 * Each tone is solved on demand; no colours are cached.
 */
#include "app/color/tonal_palette.h"

#include "app/color/hct_solver.h"

namespace zephra::app {

Color TonalPalette::tone(double tone) const { return solveHct(hue_, chroma_, tone); }

}  // namespace zephra::app
