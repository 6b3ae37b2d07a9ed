/*
 * Decides whether a page's bytes are compared as they stand or through a code page. One forward
 * scan judges the bytes, stopping at the first malformed sequence, and the choice of code page
 * rests on that verdict.
 */
#include "htmllinks/page_text.h"

#include <cstddef>

namespace quorlin {

bool IsUtf8Text(std::string_view bytes) {
  const std::size_t size = bytes.size();
  std::size_t i = 0;
  while (i < size) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    std::size_t length = 0;
    // The range the second byte must lie in keeps out overlong forms, surrogates and values above
    // U+10FFFF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // C0 and C1 could only start overlong forms, so they fall through to the refusal below, as
    // stray continuation bytes do.
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0)
        low = 0xA0;
      else if (lead == 0xED)
        high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0)
        low = 0x90;
      else if (lead == 0xF4)
        high = 0x8F;
    } else {
      return false;
    }
    // Must precede the reads after the lead byte: a final E2 82 leaves 2 bytes where 3 are needed.
    if (size - i < length)
      return false;
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    if (second < low || second > high)
      return false;
    for (std::size_t k = 2; k < length; ++k) {
      if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80)
        return false;
    }
    i += length;
  }
  return true;
}

const lumen::TextCodePage* PageCodePage(std::string_view pageText,
                                        const lumen::TextCodePage* codePage) {
  // Without a code page the scan is skipped.
  return codePage != nullptr && !IsUtf8Text(pageText) ? codePage : nullptr;
}

}  // namespace quorlin
