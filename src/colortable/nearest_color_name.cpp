/*
 * Finds the CSS name closest to a colour in two passes: a comparison of the 24-bit values, then,
 * when none is equal, a CIEDE2000 search over the table's Lab values. Both passes walk
 * kCssNamedColors in order and keep the first of equals. NearestColorNameText turns the search's
 * result into text and marks it as exact or approximate.
 */
#include "colortable/nearest_color_name.h"

#include "colortable/color_difference.h"
#include "colortable/color_spaces.h"

namespace velmora {
namespace {

ColorCoords LabOfColor(ColorValue color) {
  return FromXyzD65(CssColorSpace::Lab, ToXyzD65(CssColorSpace::Srgb, SrgbOfColor(color)));
}

// The Lab values of the table's entries, in its order, computed once.
const std::array<ColorCoords, kCssNamedColors.size()>& NamedColorLabs() {
  // Initialised on the first call, which comes only with a colour that has no exact match; the
  // language runs this once even when threads race.
  static const std::array<ColorCoords, kCssNamedColors.size()> labs = [] {
    std::array<ColorCoords, kCssNamedColors.size()> values{};
    for (std::size_t i = 0; i < kCssNamedColors.size(); ++i)
      values[i] = LabOfColor(ColorOfNamedColor(kCssNamedColors[i]));
    return values;
  }();
  return labs;
}

}  // namespace

NearestColorName FindNearestColorName(ColorValue color) {
  color &= 0xFFFFFF;
  // The table is in alphabetical order: the first of equal values or differences wins.
  for (const CssNamedColor& entry : kCssNamedColors) {
    if (ColorOfNamedColor(entry) == color)
      return {&entry, true, 0};
  }
  const ColorCoords lab = LabOfColor(color);
  const auto& labs = NamedColorLabs();
  NearestColorName nearest{&kCssNamedColors[0], false, DeltaE2000(lab, labs[0])};
  for (std::size_t i = 1; i < kCssNamedColors.size(); ++i) {
    const double difference = DeltaE2000(lab, labs[i]);
    if (difference < nearest.difference)
      nearest = {&kCssNamedColors[i], false, difference};
  }
  return nearest;
}

std::string NearestColorNameText(ColorValue color) {
  const NearestColorName nearest = FindNearestColorName(color);
  const std::string name(nearest.entry->name);
  return nearest.exact ? name + " (exact)" : "\xE2\x89\x88 " + name;
}

}  // namespace velmora
