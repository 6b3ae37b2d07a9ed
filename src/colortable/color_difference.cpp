/*
 * Computes the CIEDE2000 difference of two Lab colours in one pass. The a axis is stretched for
 * dull colours, then the differences in lightness, chroma and hue are taken, divided by weights
 * that depend on the pair's means, and combined. Swapping the colours flips the sign of all three
 * differences, which the squares and the product in the last step cancel.
 */
#include "colortable/color_difference.h"

#include <cmath>
#include <numbers>

namespace velmora {
namespace {

constexpr double kDegrees = 180 / std::numbers::pi;

double Radians(double degrees) {
  return degrees / kDegrees;
}

// Hue angle in degrees, 0..360; 0 where a and b are both 0.
double HueAngle(double b, double a) {
  if (a == 0 && b == 0)
    return 0;
  const double hue = std::atan2(b, a) * kDegrees;
  return hue < 0 ? hue + 360 : hue;
}

double Pow7(double x) {
  const double x2 = x * x;
  return x2 * x2 * x2 * x;
}

}  // namespace

double DeltaE2000(const ColorCoords& lab1, const ColorCoords& lab2) {
  const double pow25To7 = Pow7(25.0);
  const double cBar = (std::hypot(lab1[1], lab1[2]) + std::hypot(lab2[1], lab2[2])) / 2;
  // `g` falls from 0.5 for greys towards 0 for vivid colours; at a mean chroma of 25 the root is
  // 0.707 and `g` is 0.146.
  const double g = 0.5 * (1 - std::sqrt(Pow7(cBar) / (Pow7(cBar) + pow25To7)));
  const double a1 = (1 + g) * lab1[1];
  const double a2 = (1 + g) * lab2[1];
  const double c1 = std::hypot(a1, lab1[2]);
  const double c2 = std::hypot(a2, lab2[2]);
  const double h1 = HueAngle(lab1[2], a1);
  const double h2 = HueAngle(lab2[2], a2);

  const double deltaL = lab2[0] - lab1[0];
  const double deltaC = c2 - c1;
  // Where one chroma is 0 the hue is undefined and its difference counts as 0.
  const bool achromatic = c1 * c2 == 0;
  double deltaHue = 0;
  if (!achromatic) {
    // The difference takes the short way round the circle: from 350 to 10 degrees is -340, which
    // becomes 20.
    deltaHue = h2 - h1;
    if (deltaHue > 180) {
      deltaHue -= 360;
    } else if (deltaHue < -180) {
      deltaHue += 360;
    }
  }
  const double deltaH = 2 * std::sqrt(c1 * c2) * std::sin(Radians(deltaHue / 2));

  const double lBar = (lab1[0] + lab2[0]) / 2;
  const double cBarPrime = (c1 + c2) / 2;
  // The mean hue also lies on the short arc: 340 and 10 sum to 350 and give 355, not 175. With an
  // achromatic colour the sum stays undivided, because that colour's hue is 0 and the sum is
  // already the other's hue.
  double hBar = h1 + h2;
  if (!achromatic) {
    if (std::abs(h1 - h2) <= 180) {
      hBar /= 2;
    } else if (hBar < 360) {
      hBar = (hBar + 360) / 2;
    } else {
      hBar = (hBar - 360) / 2;
    }
  }
  const double t = 1 - 0.17 * std::cos(Radians(hBar - 30)) + 0.24 * std::cos(Radians(2 * hBar)) +
                   0.32 * std::cos(Radians(3 * hBar + 6)) - 0.20 * std::cos(Radians(4 * hBar - 63));
  const double deltaTheta = 30 * std::exp(-std::pow((hBar - 275) / 25, 2));
  const double rc = 2 * std::sqrt(Pow7(cBarPrime) / (Pow7(cBarPrime) + pow25To7));
  const double lOffset = (lBar - 50) * (lBar - 50);
  const double sl = 1 + 0.015 * lOffset / std::sqrt(20 + lOffset);
  const double sc = 1 + 0.045 * cBarPrime;
  const double sh = 1 + 0.015 * cBarPrime * t;
  // This couples chroma and hue around blue: `deltaTheta` peaks at 30 for a mean hue of 275 and
  // fades to almost 0 away from it.
  const double rt = -std::sin(Radians(2 * deltaTheta)) * rc;

  const double l = deltaL / sl;
  const double c = deltaC / sc;
  const double h = deltaH / sh;
  return std::sqrt(l * l + c * c + h * h + rt * c * h);
}

}  // namespace velmora
