// The colour spaces of CSS Color 4 and the conversions between them, in double precision with the
// matrices and transfer functions of its sample code, and its gamut mapping into sRGB.
#pragma once

#include <array>

#include "colortable/color_table.h"

namespace velmora {

// Three coordinates of a colour in one space.
using ColorCoords = std::array<double, 3>;

// The spaces a CSS colour can be written in. RGB channels are 0..1 inside the space's gamut and
// may lie outside it; XYZ has Y 1 for white.
enum class CssColorSpace {
  Srgb,
  SrgbLinear,
  DisplayP3,
  A98Rgb,
  ProphotoRgb,  // white point D50
  Rec2020,      // with the gamma 2.4 of BT.1886, as CSS Color 4 now defines it
  XyzD50,
  XyzD65,
  Lab,    // CIE Lab relative to D50: L 0..100
  Lch,    // Lab's L, chroma and hue in degrees
  Oklab,  // L 0..1
  Oklch,  // OKLab's L, chroma and hue in degrees
};

// The colour `coords` of `space` as XYZ relative to D65, and back. Transfer functions extend to
// channels below 0 by symmetry about zero, as CSS Color 4 extends them; a Bradford adaptation
// joins the D50 spaces to D65.
ColorCoords ToXyzD65(CssColorSpace space, const ColorCoords& coords);
ColorCoords FromXyzD65(CssColorSpace space, const ColorCoords& xyz);

// The sRGB channels (0..1) of `color`; only bits 0-23 count.
ColorCoords SrgbOfColor(ColorValue color);
// The colour of sRGB channels within 0..1: each channel times 255, rounded half up as a browser
// rounds. Channels outside 0..1, also NaN, are clamped first.
ColorValue ColorOfSrgb(const ColorCoords& srgb);

// The Euclidean distance of two OKLab colours, CSS Color 4's deltaEOK.
double DeltaEOK(const ColorCoords& oklab1, const ColorCoords& oklab2);

// A colour brought into the sRGB gamut.
struct SrgbInGamut {
  ColorCoords srgb{};  // each channel 0..1
  bool mapped =
      false;  // the colour lay outside sRGB: some channel beyond 0..1 by more than 1/10000
};

// `srgb`, whose channels may lie outside 0..1, brought into sRGB by CSS Color 4's gamut mapping:
// a colour inside stays as it is; one with an OKLCH lightness of 100% or more becomes white, of 0
// or less black; otherwise its OKLCH chroma is reduced by binary search (epsilon 0.0001) until
// the colour clipped into sRGB lies within a just noticeable difference (deltaEOK 0.02) of it,
// and that clipped colour is the result. Not clipping: hue and lightness stay as they were. The
// channels must be finite.
SrgbInGamut MapIntoSrgb(const ColorCoords& srgb);

}  // namespace velmora
