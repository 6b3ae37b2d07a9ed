// Texts between the window's UTF-16 controls and the program's byte strings: colour names and
// fixed texts are in the system's ANSI code page, as color.xml keeps them; paths are UTF-8, as the
// file layer takes them (files/wide_text.h converts both).
#pragma once

#include <windows.h>

#include <string>

#include "files/wide_text.h"

namespace velmora {

std::wstring WindowTextOf(HWND window);

}  // namespace velmora
