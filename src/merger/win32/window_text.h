// Texts cross into the Win32 API at the window's edge: the rules and the cores keep UTF-8 bytes,
// the windows take and give UTF-16 (files/wide_text.h).
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "files/wide_text.h"

namespace quorlin {

// The whole text of a window or control.
std::string WindowTextUtf8(HWND window);
void SetWindowTextUtf8(HWND window, std::string_view text);

// The entries of a list box, top to bottom.
std::vector<std::string> ListBoxEntries(HWND list);

}  // namespace quorlin
