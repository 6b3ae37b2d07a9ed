// How different two colours look: CIEDE2000.
#pragma once

#include "colortable/color_spaces.h"

namespace velmora {

// The CIEDE2000 colour difference of two CIE Lab colours (L 0..100), with the parametric factors
// kL, kC and kH 1, as the CIE defines it and Sharma, Wu and Dalal's implementation notes check it.
// It is symmetric, and 0 for equal colours.
double DeltaE2000(const ColorCoords& lab1, const ColorCoords& lab2);

}  // namespace velmora
