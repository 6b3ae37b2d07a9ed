/*
 * Reads a window's text into a string.
 */
#include "editor/win32/window_text.h"

#include "files/wide_text.h"

namespace velmora {

std::wstring WindowTextOf(HWND window) {
  // The extra one holds the terminating null: "abc" needs 4, cut back to 3 below.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

}  // namespace velmora
