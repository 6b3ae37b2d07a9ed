// What screen readers are told of the window's painted parts, the same in both front-ends.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "colortable/color_table.h"

namespace velmora {

// Screen readers hear of changed names at most once in this period, then of the latest values,
// so that a moving pointer does not flood them.
inline constexpr int kAnnouncePeriodMs = 250;

// The parts named by the colour they show.
inline constexpr std::string_view kCurrentColorLabel = "Current color";
inline constexpr std::string_view kPaletteLabel = "Palette, new color";

// "<what>, #rrggbb, <nearest name>" (UTF-8): a colour as a screen reader says it.
std::string SpokenColorText(std::string_view what, ColorValue color);
// "Related color <k + 1>": the label of related colour box k.
std::string RelatedColorLabel(std::size_t k);
// The sampler's value: the screen's colour, or that the screen cannot be read (nothing).
std::string SpokenSamplerText(std::optional<ColorValue> sample);
// A list entry as its item is named, "name, #rrggbb": the name's own bytes (the table's code
// page), then ASCII.
std::string SpokenEntryText(const ColorEntry& entry);

}  // namespace velmora
