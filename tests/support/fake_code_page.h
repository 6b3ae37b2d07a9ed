// A stand-in for Windows code page 1252 on any system: ASCII, the euro sign at 0x80 and the
// Latin-1 characters U+00A0-U+00FF at their own bytes. The other bytes 0x81-0x9F read as U+FFFD
// and are never written; every other character has no form here.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "files/text_code_page.h"

namespace lumen_test {

class FakeCodePage1252 final : public lumen::TextCodePage {
 public:
  std::string ToUtf8(std::string_view bytes) const override {
    std::string text;
    for (const char c : bytes) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte < 0x80)
        text += c;
      else if (byte == 0x80)
        text += "\xE2\x82\xAC";
      else if (byte < 0xA0)
        text += "\xEF\xBF\xBD";
      else
        AppendTwoByteUtf8(text, byte);
    }
    return text;
  }

  std::optional<std::string> FromUtf8(std::string_view text) const override {
    std::string bytes;
    for (std::size_t i = 0; i < text.size();) {
      const auto lead = static_cast<unsigned char>(text[i]);
      if (lead < 0x80) {
        bytes += text[i++];
      } else if (text.substr(i, 3) == "\xE2\x82\xAC") {
        bytes += '\x80';
        i += 3;
      } else if ((lead == 0xC2 || lead == 0xC3) && i + 1 < text.size() &&
                 (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) {
        const unsigned code =
            ((lead & 0x1Fu) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
        if (code < 0xA0)
          return std::nullopt;
        bytes += static_cast<char>(code);
        i += 2;
      } else {
        return std::nullopt;
      }
    }
    return bytes;
  }

 private:
  static void AppendTwoByteUtf8(std::string& text, unsigned char byte) {
    text += static_cast<char>(0xC0 | (byte >> 6));
    text += static_cast<char>(0x80 | (byte & 0x3F));
  }
};

}  // namespace lumen_test
