#include "editor/win32/clipboard_text.h"

#include <cstring>

#include "editor/win32/window_text.h"

namespace velmora {

namespace {

// Another program may hold the clipboard for a moment; a few tries ride that out.
bool OpenClipboardOf(HWND owner) {
  constexpr int kTries = 5;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    if (OpenClipboard(owner)) {
      return true;
    }
    Sleep(10);
  }
  return false;
}

}  // namespace

bool SetClipboardText(HWND owner, std::string_view text) {
  const std::wstring wide = lumen::WideFromUtf8(text);
  const std::size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (memory == nullptr) {
    return false;
  }
  void* target = GlobalLock(memory);
  if (target == nullptr) {
    GlobalFree(memory);
    return false;
  }
  std::memcpy(target, wide.c_str(), bytes);
  GlobalUnlock(memory);
  if (!OpenClipboardOf(owner)) {
    GlobalFree(memory);
    return false;
  }
  EmptyClipboard();
  // The system owns the memory once it takes it.
  const bool placed = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
  if (!placed) {
    GlobalFree(memory);
  }
  CloseClipboard();
  return placed;
}

std::optional<std::string> ClipboardText(HWND owner) {
  if (!OpenClipboardOf(owner)) {
    return std::nullopt;
  }
  std::string text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* wide = static_cast<const wchar_t*>(GlobalLock(data))) {
      // The text ends at its terminator or at the end of its memory, whichever comes first.
      const std::size_t capacity = GlobalSize(data) / sizeof(wchar_t);
      text = lumen::Utf8FromWide(std::wstring_view(wide, wcsnlen(wide, capacity)));
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

}  // namespace velmora
