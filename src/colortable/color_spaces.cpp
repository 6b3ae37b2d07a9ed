/*
 * Converts colours between the CSS spaces and fits them into sRGB. XYZ relative to D65 is the hub:
 * a colour goes through ToXyzD65 and then FromXyzD65, so a space needs only its own way in and
 * out. Neither direction clips, so channels outside 0..1 survive a conversion. MapIntoSrgb is the
 * step that brings such a colour into range, and ColorOfSrgb then packs it into bytes.
 */
#include "colortable/color_spaces.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velmora {
namespace {

using Matrix = std::array<ColorCoords, 3>;

// `m` is stored by rows: row i holds the weights that make up result coordinate i.
ColorCoords Multiply(const Matrix& m, const ColorCoords& v) {
  return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2],
          m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
          m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
}

// The matrices of CSS Color 4's sample code. Each RGB space's matrix leads from its linear
// channels to XYZ relative to its own white point.
constexpr Matrix kLinearSrgbToXyz = {{
    {0.41239079926595934, 0.357584339383878, 0.1804807884018343},
    {0.21263900587151027, 0.715168678767756, 0.07219231536073371},
    {0.01933081871559182, 0.11919477979462598, 0.9505321522496607},
}};
// The inverse of the matrix above, as with each XYZ-to-RGB matrix below. A pair must change
// together, or a colour converted there and back would drift.
constexpr Matrix kXyzToLinearSrgb = {{
    {3.2409699419045226, -1.537383177570094, -0.4986107602930034},
    {-0.9692436362808796, 1.8759675015077202, 0.04155505740717559},
    {0.05563007969699366, -0.20397695888897652, 1.0569715142428786},
}};
constexpr Matrix kLinearP3ToXyz = {{
    {0.4865709486482162, 0.26566769316909306, 0.1982172852343625},
    {0.2289745640697488, 0.6917385218365064, 0.079286914093745},
    {0.0000000000000000, 0.04511338185890264, 1.043944368900976},
}};
constexpr Matrix kXyzToLinearP3 = {{
    {2.493496911941425, -0.9313836179191239, -0.40271078445071684},
    {-0.8294889695615747, 1.7626640603183463, 0.023624685841943577},
    {0.03584583024378447, -0.07617238926804182, 0.9568845240076872},
}};
// This pair works in XYZ relative to D50, so its callers must add the adaptation to or from D65.
constexpr Matrix kLinearProphotoToXyzD50 = {{
    {0.7977604896723027, 0.13518583717574031, 0.0313493495815248},
    {0.2880711282292934, 0.7118432178101014, 0.00008565396060525902},
    {0.0, 0.0, 0.8251046025104601},
}};
constexpr Matrix kXyzD50ToLinearProphoto = {{
    {1.3457989731028281, -0.25558010007997534, -0.05110628506753401},
    {-0.5446224939028347, 1.5082327413132781, 0.02053603239147973},
    {0.0, 0.0, 1.2119675456389454},
}};
constexpr Matrix kLinearA98ToXyz = {{
    {0.5766690429101305, 0.1855582379065463, 0.1882286462349947},
    {0.29734497525053605, 0.6273635662554661, 0.07529145849399788},
    {0.02703136138641234, 0.07068885253582723, 0.9913375368376388},
}};
constexpr Matrix kXyzToLinearA98 = {{
    {2.0415879038107465, -0.5650069742788596, -0.34473135077832956},
    {-0.9692436362808795, 1.8759675015077202, 0.04155505740717557},
    {0.013444280632031142, -0.11836239223101838, 1.0151749943912054},
}};
constexpr Matrix kLinearRec2020ToXyz = {{
    {0.6369580483012914, 0.14461690358620832, 0.1688809751641721},
    {0.2627002120112671, 0.6779980715188708, 0.05930171646986196},
    {0.000000000000000, 0.028072693049087428, 1.060985057710791},
}};
constexpr Matrix kXyzToLinearRec2020 = {{
    {1.7166511879712674, -0.35567078377639233, -0.25336628137365974},
    {-0.6666843518324892, 1.6164812366349395, 0.01576854581391113},
    {0.017639857445310783, -0.042770613257808524, 0.9421031212354738},
}};
// Bradford chromatic adaptation, each matrix the other's inverse to double precision.
constexpr Matrix kD65ToD50 = {{
    {1.0479297925449969, 0.022946870601609652, -0.05019226628920524},
    {0.02962780877005599, 0.9904344267538799, -0.017073799063418826},
    {-0.009243040646204504, 0.015055191490298152, 0.7518742814281371},
}};
constexpr Matrix kD50ToD65 = {{
    {0.955473421488075, -0.02309845494876471, 0.06325924320057072},
    {-0.0283697093338637, 1.0099953980813041, 0.021041441191917323},
    {0.012314014864481998, -0.020507649298898964, 1.330365926242124},
}};
// Takes XYZ relative to D65 to the cone-like responses whose cube roots OKLab is built on.
constexpr Matrix kXyzToLms = {{
    {0.8190224379967030, 0.3619062600528904, -0.1288737815209879},
    {0.0329836539323885, 0.9292868615863434, 0.0361446663506424},
    {0.0481771893596242, 0.2642395317527308, 0.6335478284694309},
}};
constexpr Matrix kLmsToXyz = {{
    {1.2268798758459243, -0.5578149944602171, 0.2813910456659647},
    {-0.0405757452148008, 1.1122868032803170, -0.0717110580655164},
    {-0.0763729366746601, -0.4214933324022432, 1.5869240198367816},
}};
// The first row sums to 1 and the other two to 0, so three equal responses give that value as L
// with a and b at 0: a grey.
constexpr Matrix kLmsToOklab = {{
    {0.2104542683093140, 0.7936177747023054, -0.0040720430116193},
    {1.9779985324311684, -2.4285922420485799, 0.4505937096174110},
    {0.0259040424655478, 0.7827717124575296, -0.8086757549230774},
}};
constexpr Matrix kOklabToLms = {{
    {1.0000000000000000, 0.3963377773761749, 0.2158037573099136},
    {1.0000000000000000, -0.1055613458156586, -0.0638541728258133},
    {1.0000000000000000, -0.0894841775298119, -1.2914855480194092},
}};

// D50 from its four-digit chromaticity, as CSS Color 4 takes it.
constexpr ColorCoords kD50White = {0.3457 / 0.3585, 1.0, (1.0 - 0.3457 - 0.3585) / 0.3585};

// The curve works on the magnitude and the sign is put back, because std::pow gives NaN for a
// negative base with a fractional exponent. 0.5 gives about 0.214 and -0.5 gives -0.214. Display
// P3 shares this curve.
double SrgbToLinear(double v) {
  const double magnitude = std::abs(v);
  if (magnitude <= 0.04045)
    return v / 12.92;
  return std::copysign(std::pow((magnitude + 0.055) / 1.055, 2.4), v);
}

// The limit is SrgbToLinear's limit carried through its straight piece: 0.04045 / 12.92 is about
// 0.0031308. The two must stay matched for the functions to undo each other.
double LinearToSrgb(double v) {
  const double magnitude = std::abs(v);
  if (magnitude > 0.0031308)
    return std::copysign(1.055 * std::pow(magnitude, 1 / 2.4) - 0.055, v);
  return 12.92 * v;
}

// The two pieces meet exactly at 1/32: divided by 16 it is 1/512, and (1/32) ^ 1.8 is 1/512 too.
// LinearToProphoto therefore switches at 1/512.
double ProphotoToLinear(double v) {
  const double magnitude = std::abs(v);
  if (magnitude <= 16.0 / 512)
    return v / 16;
  return std::copysign(std::pow(magnitude, 1.8), v);
}

double LinearToProphoto(double v) {
  const double magnitude = std::abs(v);
  if (magnitude >= 1.0 / 512)
    return std::copysign(std::pow(magnitude, 1 / 1.8), v);
  return 16 * v;
}

// A pure power curve for spaces without a straight piece near black, made symmetric about zero so
// that a negative channel does not become NaN.
double SignedPower(double v, double exponent) {
  return std::copysign(std::pow(std::abs(v), exponent), v);
}

template <typename Function>
ColorCoords EachChannel(const ColorCoords& c, Function f) {
  return {f(c[0]), f(c[1]), f(c[2])};
}

ColorCoords LabToXyzD50(const ColorCoords& lab) {
  constexpr double kappa = 24389.0 / 27;
  constexpr double epsilon = 216.0 / 24389;
  // `f1` belongs to Y and carries the lightness; a shifts it to give X's value and b to give Z's.
  // With a and b at 0 all three are equal, and the result is the D50 white scaled down.
  const double f1 = (lab[0] + 16) / 116;
  const double f0 = lab[1] / 500 + f1;
  const double f2 = f1 - lab[2] / 200;
  const ColorCoords xyz = {
      f0 * f0 * f0 > epsilon ? f0 * f0 * f0 : (116 * f0 - 16) / kappa,
      lab[0] > kappa * epsilon ? f1 * f1 * f1 : lab[0] / kappa,
      f2 * f2 * f2 > epsilon ? f2 * f2 * f2 : (116 * f2 - 16) / kappa,
  };
  return {xyz[0] * kD50White[0], xyz[1] * kD50White[1], xyz[2] * kD50White[2]};
}

ColorCoords XyzD50ToLab(const ColorCoords& xyz) {
  constexpr double kappa = 24389.0 / 27;
  constexpr double epsilon = 216.0 / 24389;
  ColorCoords f{};
  for (std::size_t i = 0; i < 3; ++i) {
    const double value = xyz[i] / kD50White[i];
    // Values at or below epsilon, negative ones included, take the straight piece. White gives 1
    // for all three and so L 100 with a and b 0; black gives 16 / 116 and so L 0.
    f[i] = value > epsilon ? std::cbrt(value) : (kappa * value + 16) / 116;
  }
  return {116 * f[1] - 16, 500 * (f[0] - f[1]), 200 * (f[1] - f[2])};
}

ColorCoords OklabToXyz(const ColorCoords& oklab) {
  const ColorCoords lms = Multiply(kOklabToLms, oklab);
  // Cubing undoes the cube root of XyzToOklab and keeps the sign, so responses below 0 from
  // colours far outside a gamut survive the trip.
  return Multiply(kLmsToXyz, EachChannel(lms, [](double v) { return v * v * v; }));
}

ColorCoords XyzToOklab(const ColorCoords& xyz) {
  const ColorCoords lms = Multiply(kXyzToLms, xyz);
  // std::cbrt accepts negative values, where std::pow with an exponent of 1/3 would return NaN.
  return Multiply(kLmsToOklab, EachChannel(lms, [](double v) { return std::cbrt(v); }));
}

ColorCoords PolarToRectangular(const ColorCoords& lch) {
  // The remainder first: it is exact, where a huge hue times pi would overflow.
  const double radians = std::fmod(lch[2], 360.0) * std::numbers::pi / 180;
  return {lch[0], lch[1] * std::cos(radians), lch[1] * std::sin(radians)};
}

// std::atan2 gives -180..180 degrees, and negative angles move up a full turn: a 0 with b -0.1 is
// -90 and becomes 270. A grey with a and b at 0 gets hue 0.
ColorCoords RectangularToPolar(const ColorCoords& lab) {
  double hue = std::atan2(lab[2], lab[1]) * 180 / std::numbers::pi;
  if (hue < 0)
    hue += 360;
  return {lab[0], std::hypot(lab[1], lab[2]), hue};
}

ColorCoords SrgbToOklab(const ColorCoords& srgb) {
  return XyzToOklab(Multiply(kLinearSrgbToXyz, EachChannel(srgb, SrgbToLinear)));
}

// The channels are not clipped, because MapIntoSrgb has to see how far a colour lies outside.
ColorCoords OklabToSrgb(const ColorCoords& oklab) {
  return EachChannel(Multiply(kXyzToLinearSrgb, OklabToXyz(oklab)), LinearToSrgb);
}

// There is no tolerance here: even a channel of 1.0000001 counts as outside, and so does NaN,
// which fails both comparisons.
bool InSrgbGamut(const ColorCoords& srgb) {
  return std::all_of(srgb.begin(), srgb.end(), [](double v) { return v >= 0 && v <= 1; });
}

ColorCoords Clip(const ColorCoords& srgb) {
  return EachChannel(srgb, [](double v) { return std::clamp(v, 0.0, 1.0); });
}

}  // namespace

// The order of steps is fixed: the transfer function is undone first, as the matrices hold only
// for linear light, and D50 spaces are adapted to D65 last. Polar forms become rectangular before
// anything else.
ColorCoords ToXyzD65(CssColorSpace space, const ColorCoords& c) {
  switch (space) {
    case CssColorSpace::Srgb:
      return Multiply(kLinearSrgbToXyz, EachChannel(c, SrgbToLinear));
    case CssColorSpace::SrgbLinear:
      return Multiply(kLinearSrgbToXyz, c);
    case CssColorSpace::DisplayP3:
      return Multiply(kLinearP3ToXyz, EachChannel(c, SrgbToLinear));
    case CssColorSpace::A98Rgb:
      return Multiply(kLinearA98ToXyz,
                      EachChannel(c, [](double v) { return SignedPower(v, 563.0 / 256); }));
    case CssColorSpace::ProphotoRgb:
      return Multiply(kD50ToD65,
                      Multiply(kLinearProphotoToXyzD50, EachChannel(c, ProphotoToLinear)));
    case CssColorSpace::Rec2020:
      return Multiply(kLinearRec2020ToXyz,
                      EachChannel(c, [](double v) { return SignedPower(v, 2.4); }));
    case CssColorSpace::XyzD50:
      return Multiply(kD50ToD65, c);
    case CssColorSpace::XyzD65:
      return c;
    case CssColorSpace::Lab:
      return Multiply(kD50ToD65, LabToXyzD50(c));
    case CssColorSpace::Lch:
      return Multiply(kD50ToD65, LabToXyzD50(PolarToRectangular(c)));
    case CssColorSpace::Oklab:
      return OklabToXyz(c);
    case CssColorSpace::Oklch:
      return OklabToXyz(PolarToRectangular(c));
  }
  // Reached only by a value that is none of the enumerators; the coordinates then pass through
  // unchanged.
  return c;
}

// Runs the steps of ToXyzD65 backwards with the inverse matrices: adaptation to D50 where needed,
// then the matrix, then the transfer function. A colour outside the target's gamut comes back with
// channels beyond 0..1.
ColorCoords FromXyzD65(CssColorSpace space, const ColorCoords& xyz) {
  switch (space) {
    case CssColorSpace::Srgb:
      return EachChannel(Multiply(kXyzToLinearSrgb, xyz), LinearToSrgb);
    case CssColorSpace::SrgbLinear:
      return Multiply(kXyzToLinearSrgb, xyz);
    case CssColorSpace::DisplayP3:
      return EachChannel(Multiply(kXyzToLinearP3, xyz), LinearToSrgb);
    case CssColorSpace::A98Rgb:
      return EachChannel(Multiply(kXyzToLinearA98, xyz),
                         [](double v) { return SignedPower(v, 256.0 / 563); });
    case CssColorSpace::ProphotoRgb:
      return EachChannel(Multiply(kXyzD50ToLinearProphoto, Multiply(kD65ToD50, xyz)),
                         LinearToProphoto);
    case CssColorSpace::Rec2020:
      return EachChannel(Multiply(kXyzToLinearRec2020, xyz),
                         [](double v) { return SignedPower(v, 1 / 2.4); });
    case CssColorSpace::XyzD50:
      return Multiply(kD65ToD50, xyz);
    case CssColorSpace::XyzD65:
      return xyz;
    case CssColorSpace::Lab:
      return XyzD50ToLab(Multiply(kD65ToD50, xyz));
    case CssColorSpace::Lch:
      return RectangularToPolar(XyzD50ToLab(Multiply(kD65ToD50, xyz)));
    case CssColorSpace::Oklab:
      return XyzToOklab(xyz);
    case CssColorSpace::Oklch:
      return RectangularToPolar(XyzToOklab(xyz));
  }
  return xyz;
}

// Red is the lowest byte, so 0x0000FF gives {1, 0, 0}.
ColorCoords SrgbOfColor(ColorValue color) {
  return {(color & 0xFF) / 255.0, (color >> 8 & 0xFF) / 255.0, (color >> 16 & 0xFF) / 255.0};
}

ColorValue ColorOfSrgb(const ColorCoords& srgb) {
  const auto channel = [](double v) {
    // NaN fails the comparison and becomes 0. Taking the whole part away is exact, where adding
    // 0.5 first would round 0.49999999999999994 up.
    const double scaled = v > 0 ? std::min(v, 1.0) * 255 : 0.0;
    const auto whole = static_cast<ColorValue>(scaled);
    // A channel of 0.5 scales to 127.5 and gives 128. The sum cannot pass 255, as a full channel
    // scales to exactly 255 with no remainder, so no channel spills into the next byte.
    return scaled - whole >= 0.5 ? whole + 1 : whole;
  };
  return channel(srgb[0]) | channel(srgb[1]) << 8 | channel(srgb[2]) << 16;
}

double DeltaEOK(const ColorCoords& oklab1, const ColorCoords& oklab2) {
  const double dl = oklab1[0] - oklab2[0];
  const double da = oklab1[1] - oklab2[1];
  const double db = oklab1[2] - oklab2[2];
  return std::sqrt(dl * dl + da * da + db * db);
}

SrgbInGamut MapIntoSrgb(const ColorCoords& srgb) {
  constexpr double kJnd = 0.02;
  constexpr double kEpsilon = 0.0001;
  if (InSrgbGamut(srgb))
    return {srgb, false};
  constexpr double kTolerance = 0.0001;
  // The tolerance decides only what is reported. A channel of 1.00005, such as rounding may leave,
  // is still brought into range, but the colour does not count as mapped.
  const bool mapped = std::any_of(srgb.begin(), srgb.end(),
                                  [](double v) { return v < -kTolerance || v > 1 + kTolerance; });
  const ColorCoords origin = RectangularToPolar(SrgbToOklab(srgb));
  if (origin[0] >= 1)
    return {{1, 1, 1}, mapped};
  if (origin[0] <= 0)
    return {{0, 0, 0}, mapped};
  ColorCoords current = origin;
  const auto clipOf = [](const ColorCoords& oklch) {
    return Clip(OklabToSrgb(PolarToRectangular(oklch)));
  };
  // Both colours are compared in OKLab's rectangular form: the clipped one is converted back from
  // sRGB, the other straight from its polar coordinates.
  const auto distance = [](const ColorCoords& clipped, const ColorCoords& oklch) {
    return DeltaEOK(SrgbToOklab(clipped), PolarToRectangular(oklch));
  };
  // Clipping at full chroma is tried first; if that is already too close to notice, no chroma
  // needs to be given up.
  ColorCoords clipped = clipOf(current);
  if (distance(clipped, current) < kJnd)
    return {clipped, mapped};
  double min = 0;
  double max = origin[1];
  // True while `min` is a chroma known to lie inside sRGB. Once `min` moves to one that lies
  // outside but clips within the noticeable difference, the larger chromas still to be tried skip
  // the gamut test.
  bool minInGamut = true;
  // Each round halves the interval, so an original chroma of 0.3 takes at most 12 rounds (0.3 /
  // 4096 is below 0.0001).
  while (max - min > kEpsilon) {
    const double chroma = (min + max) / 2;
    current[1] = chroma;
    const ColorCoords unclipped = OklabToSrgb(PolarToRectangular(current));
    if (minInGamut && InSrgbGamut(unclipped)) {
      min = chroma;
      // `clipped` keeps its earlier value here, so the result comes from the last chroma that was
      // clipped, not from one found inside.
      continue;
    }
    clipped = Clip(unclipped);
    const double e = distance(clipped, current);
    if (e < kJnd) {
      // Close enough below the limit ends the search: a distance of 0.01995 stops here, while 0.01
      // leaves room for more chroma and raises `min`.
      if (kJnd - e < kEpsilon)
        break;
      minInGamut = false;
      min = chroma;
    } else {
      // Clipping would change the colour noticeably, so the chroma has to come down further.
      max = chroma;
    }
  }
  return {clipped, mapped};
}

}  // namespace velmora
