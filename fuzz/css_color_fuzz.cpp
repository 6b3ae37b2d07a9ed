// Text read as a CSS colour, as a paste reads the clipboard: any bytes give a colour of three
// channels or nothing, and the colour's hex, rgb and hsl texts read back as it.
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

  const std::optional<CssColor> color = ParseCssColor(text);
  if (!color)
    return 0;
  Require((color->color & ~0xFFFFFF) == 0, "a colour has three channels");
  for (const std::string& written :
       {FormatCssHex(color->color), FormatCssRgb(color->color), FormatCssHsl(color->color)}) {
    const std::optional<CssColor> back = ParseCssColor(written);
    Require(back && back->color == color->color && !back->alphaDropped,
            "a written colour reads back");
  }
  return 0;
}
