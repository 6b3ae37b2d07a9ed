// Text read as a CSS colour, as a paste reads the clipboard: any bytes give a colour of three
// channels or a refusal that says why, and the colour's hex, rgb, hsl and oklch texts read back
// as it, without mapping.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "colortable/css_color.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using lumen_fuzz::Require;
  using namespace velmora;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const CssColorReading reading = ReadCssColor(text);
  const std::optional<CssColor>& color = reading.color;
  if (!color) {
    Require(reading.keyword.empty() == (reading.refusal == CssColorRefusal::NotAColor),
            "a refused keyword is named, and only then");
    return 0;
  }
  Require((color->color & ~0xFFFFFF) == 0, "a colour has three channels");
  for (const std::string& written : {FormatCssHex(color->color), FormatCssRgb(color->color),
                                     FormatCssHsl(color->color), FormatCssOklch(color->color)}) {
    const std::optional<CssColor> back = ParseCssColor(written);
    Require(back && back->color == color->color && !back->alphaDropped && !back->mapped,
            "a written colour reads back");
  }
  return 0;
}
