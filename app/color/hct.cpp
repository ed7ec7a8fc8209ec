/*
 * Converts a colour to HCT through XYZ, and back through the solver.
 */
#include "app/color/hct.h"

#include "app/color/cam16.h"
#include "app/color/hct_solver.h"
#include "app/color/lstar.h"
#include "app/color/srgb.h"

namespace zephra::app {

Hct Hct::of(Color color) {
    const Vec3 xyz = xyzFromColor(color);
    const Cam16 appearance = Cam16::fromXyz(xyz);
    // Tone comes from Y alone, independent of the CAM16 lightness J.
    return Hct{appearance.hue, appearance.chroma, lstarFromY(xyz[1])};
}

Color Hct::toColor() const { return solveHct(hue, chroma, tone); }

}  // namespace zephra::app
