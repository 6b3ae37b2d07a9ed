/*
 * Deletes a file by its UTF-16 name.
 */
#include <windows.h>

#include "cssmerge/file_removal.h"
#include "cssmerge/wide_text.h"

namespace quorlin {

bool RemoveFile(const std::string& path) {
  const std::u16string wide = Utf16FromUtf8(path);
  // wchar_t has 16 bits on Windows, so surrogate pairs survive.
  const std::wstring name(wide.begin(), wide.end());
  if (DeleteFileW(name.c_str()))
    return true;
  const DWORD error = GetLastError();
  // A missing parent folder also counts as success.
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

}  // namespace quorlin
