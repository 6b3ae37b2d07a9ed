// The code page in which some texts of the programs' files are kept, as seen from the UTF-8 of the
// programs' paths and of palette files. Cores take one as a parameter and never ask the system.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lumen {

class TextCodePage {
 public:
  virtual ~TextCodePage() = default;
  // `bytes` of the code page as UTF-8.
  virtual std::string ToUtf8(std::string_view bytes) const = 0;
  // UTF-8 `text` as bytes of the code page; nothing when a character has no exact form there.
  virtual std::optional<std::string> FromUtf8(std::string_view text) const = 0;
};

// Bytes taken as they are both ways: the texts of a system whose files hold UTF-8.
const TextCodePage& IdentityCodePage();

#ifdef _WIN32
// The system's ANSI code page (WideFromCodePage and CodePageFromWide).
const TextCodePage& AnsiCodePage();
#endif

}  // namespace lumen
