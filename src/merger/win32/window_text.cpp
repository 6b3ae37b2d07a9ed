/*
 * Moves texts between windows and the program's UTF-8 strings. Reads size a buffer from the
 * reported length plus a NUL, then cut it to what was copied.
 */
#include "merger/win32/window_text.h"

#include "files/wide_text.h"

namespace quorlin {

std::string WindowTextUtf8(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return lumen::Utf8FromWide(text);
}

void SetWindowTextUtf8(HWND window, std::string_view text) {
  SetWindowTextW(window, lumen::WideFromUtf8(text).c_str());
}

std::vector<std::string> ListBoxEntries(HWND list) {
  const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
  std::vector<std::string> entries;
  for (LRESULT row = 0; row < count; ++row) {
    const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, row, 0);
    // An empty or unreadable row still adds an empty entry, so that entry i stays row i. A failed
    // count is negative, and the loop then never runs.
    std::wstring text(length > 0 ? static_cast<std::size_t>(length) + 1 : 1, L'\0');
    const LRESULT copied =
        length > 0 ? SendMessageW(list, LB_GETTEXT, row, reinterpret_cast<LPARAM>(text.data())) : 0;
    text.resize(copied > 0 ? static_cast<std::size_t>(copied) : 0);
    entries.push_back(lumen::Utf8FromWide(text));
  }
  return entries;
}

}  // namespace quorlin
