// Texts between the window's UTF-16 controls and the program's byte strings: colour names and
// fixed texts are in the system's ANSI code page, as color.xml keeps them; paths are UTF-8, as the
// file layer takes them.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// The UTF-16 form of bytes in the ANSI code page.
std::wstring WideFromCodePage(std::string_view bytes);

// The ANSI code page's bytes for `text`; nothing when a character has no exact form there (no
// best-fit look-alikes, no default character).
std::optional<std::string> CodePageFromWide(std::wstring_view text);

std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);

std::wstring WindowTextOf(HWND window);

}  // namespace velmora
