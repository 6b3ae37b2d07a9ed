// The Export chooser's answer as the tests' users give it.
#pragma once

#include <optional>
#include <string>

#include "colortable/palette_files.h"

namespace lumen_test {

// `path` with the colour-table filter selected, or nothing, as when the chooser is cancelled.
inline std::optional<velmora::ExportChoice> ColorTableExport(
    const std::optional<std::string>& path) {
  if (!path)
    return std::nullopt;
  return velmora::ExportChoice{*path, velmora::PaletteFormat::ColorTable};
}

}  // namespace lumen_test
