// The system clipboard's text, in UTF-8 as the editor's clipboard rules take it.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// Replaces the clipboard's contents by `text`, with `owner` as the clipboard's owner. False when
// the clipboard could not be opened (another program holds it) or written.
bool SetClipboardText(HWND owner, std::string_view text);

// The clipboard's text; an empty text when it holds none, nothing when it could not be opened.
std::optional<std::string> ClipboardText(HWND owner);

}  // namespace velmora
