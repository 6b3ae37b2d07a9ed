// Texts between the programs' byte strings and the UTF-16 of the Windows API. Paths travel
// through the programs as UTF-8; the two conversions here are exact inverses for every name that
// Windows can hold, also for a name with an unpaired surrogate, which is carried as its own
// three-byte sequence (the generalised UTF-8 that such names need). On Windows, texts that the
// layout editor reads (colour names) are in the system's ANSI code page.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lumen {

// The UTF-16 form of `text`. Each byte that starts no valid sequence becomes U+FFFD.
std::u16string Utf16FromUtf8(std::string_view text);

// The UTF-8 form of `text`; an unpaired surrogate becomes its own three-byte sequence.
std::string Utf8FromUtf16(std::u16string_view text);

#ifdef _WIN32
// The same with the API's own wide strings.
std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);

// The UTF-16 form of bytes in the ANSI code page.
std::wstring WideFromCodePage(std::string_view bytes);
// The ANSI code page's bytes for `text`; nothing when a character has no exact form there (no
// best-fit look-alikes, no default character).
std::optional<std::string> CodePageFromWide(std::wstring_view text);

// Between UTF-8 and the ANSI code page, by way of UTF-16; nothing where the code page cannot
// hold a character.
std::string Utf8FromCodePage(std::string_view bytes);
std::optional<std::string> CodePageFromUtf8(std::string_view text);
#endif

}  // namespace lumen
