/*
 * Builds the spoken texts by joining a label, the colour's hex code and its name with commas.
 */
#include "editor/spoken_texts.h"

#include "colortable/nearest_color_name.h"
#include "editor/color_clipboard.h"
#include "editor/window_texts.h"

namespace velmora {
namespace {

constexpr std::string_view kSamplerLabel = "Screen color";

}  // namespace

std::string SpokenColorText(std::string_view what, ColorValue color) {
  return std::string(what) + ", " + CopyText(CopyFormat::Hex, color) + ", " +
         NearestColorNameText(color);
}

std::string RelatedColorLabel(std::size_t k) {
  // Boxes are counted from 0 but spoken from 1: k = 0 gives "Related color 1".
  return "Related color " + std::to_string(k + 1);
}

std::string SpokenSamplerText(std::optional<ColorValue> sample) {
  if (sample)
    return SpokenColorText(kSamplerLabel, *sample);
  // Without a sample, the unreadable text stands in for both code and name.
  return std::string(kSamplerLabel) + ", " + std::string(kScreenUnreadableText);
}

std::string SpokenEntryText(const ColorEntry& entry) {
  return entry.name + ", " + CopyText(CopyFormat::Hex, entry.color);
}

}  // namespace velmora
