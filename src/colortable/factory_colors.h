// The built-in table of 149 named colours.
#pragma once

#include <array>
#include <cstdint>

#include "colortable/color_table.h"

namespace velmora {

struct FactoryColor {
  std::uint32_t color;  // COLORREF layout, bits 24-31 zero
  char name[48];        // zero-terminated
};

extern const std::array<FactoryColor, 149> kFactoryColors;

// Appends the 149 records to `target`, in order.
void BuildFactoryTable(ColorTable& target);

}  // namespace velmora
