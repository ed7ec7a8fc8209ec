#pragma once
// The colours of one hue and chroma at every tone.
#include "app/color/color.h"

namespace zephra::app {

class TonalPalette {
public:
    TonalPalette(double hue, double chroma) : hue_(hue), chroma_(chroma) {}

    double hue() const { return hue_; }
    double chroma() const { return chroma_; }
    // Tone 0 is black and 100 white; in between the chroma is kept where the gamut allows.
    Color tone(double tone) const;

private:
    double hue_;
    double chroma_;
};

}  // namespace zephra::app
