// Conversions between the ANSI code page, UTF-16 and UTF-8 on Windows.
#include <windows.h>

#include "files/text_code_page.h"
#include "files/wide_text.h"

namespace lumen {

std::wstring WideFromUtf8(std::string_view text) {
  const std::u16string wide = Utf16FromUtf8(text);
  return std::wstring(wide.begin(), wide.end());
}

std::string Utf8FromWide(std::wstring_view text) {
  return Utf8FromUtf16(std::u16string(text.begin(), text.end()));
}

std::wstring WideFromCodePage(std::string_view bytes) {
  if (bytes.empty())
    return {};
  const int length = static_cast<int>(bytes.size());
  const int needed = MultiByteToWideChar(CP_ACP, 0, bytes.data(), length, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(needed > 0 ? needed : 0), L'\0');
  if (needed > 0)
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), length, wide.data(), needed);
  return wide;
}

std::optional<std::string> CodePageFromWide(std::wstring_view text) {
  if (text.empty())
    return std::string();
  const int length = static_cast<int>(text.size());
  // UTF-8 as the code page represents every character but a lone surrogate, and takes no
  // default-character question.
  const bool utf8 = GetACP() == CP_UTF8;
  const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
  BOOL usedDefault = FALSE;
  BOOL* const defaultQuestion = utf8 ? nullptr : &usedDefault;
  const int needed =
      WideCharToMultiByte(CP_ACP, flags, text.data(), length, nullptr, 0, nullptr, defaultQuestion);
  if (needed <= 0 || usedDefault)
    return std::nullopt;
  std::string bytes(static_cast<std::size_t>(needed), '\0');
  WideCharToMultiByte(CP_ACP, flags, text.data(), length, bytes.data(), needed, nullptr,
                      defaultQuestion);
  if (usedDefault)
    return std::nullopt;
  // Without best fit, a character outside the code page may still come back as another one.
  if (!utf8 && WideFromCodePage(bytes) != text)
    return std::nullopt;
  return bytes;
}

std::string Utf8FromCodePage(std::string_view bytes) {
  return Utf8FromWide(WideFromCodePage(bytes));
}

std::optional<std::string> CodePageFromUtf8(std::string_view text) {
  return CodePageFromWide(WideFromUtf8(text));
}

namespace {

class Ansi final : public TextCodePage {
 public:
  std::string ToUtf8(std::string_view bytes) const override { return Utf8FromCodePage(bytes); }
  std::optional<std::string> FromUtf8(std::string_view text) const override {
    return CodePageFromUtf8(text);
  }
};

}  // namespace

const TextCodePage& AnsiCodePage() {
  static const Ansi ansi;
  return ansi;
}

}  // namespace lumen
