#include "merger/win32/registry_settings.h"

#include <cwchar>
#include <string>

#include "merger/win32/window_text.h"

namespace quorlin {
namespace {

// No path that the wide API opens is longer; a longer text is no file name of this program's.
constexpr DWORD kLongestText = 32767;

// The program's file name without its folder and extension: "Quorlin" for Quorlin.exe.
std::wstring ProgramName() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0)
      return L"Quorlin";
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  const std::size_t slash = path.find_last_of(L"\\/");
  std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind(L'.');
  if (dot != std::wstring::npos && dot > 0)
    name.resize(dot);
  return name;
}

}  // namespace

HKEY OpenProgramSettingsKey() {
  const std::wstring path = L"Software\\Plumvantor\\" + ProgramName();
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return nullptr;
  return key;
}

std::size_t RegistrySettingsStore::ValueCount() {
  DWORD values = 0;
  if (RegQueryInfoKeyW(key_, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr,
                       nullptr, nullptr, nullptr) != ERROR_SUCCESS)
    return 0;
  return values;
}

std::optional<std::int64_t> RegistrySettingsStore::ReadNumber(std::string_view name) {
  DWORD type = REG_NONE;
  DWORD number = 0;
  DWORD size = sizeof number;
  if (RegQueryValueExW(key_, lumen::WideFromUtf8(name).c_str(), nullptr, &type,
                       reinterpret_cast<BYTE*>(&number), &size) != ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof number)
    return std::nullopt;
  return number;
}

std::string RegistrySettingsStore::ReadText(std::string_view name) {
  const std::wstring wideName = lumen::WideFromUtf8(name);
  DWORD type = REG_NONE;
  DWORD size = 0;
  if (RegQueryValueExW(key_, wideName.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      type != REG_SZ || size > (kLongestText + 1) * sizeof(wchar_t))
    return {};
  // One unit more than the value holds, so that the text ends with a NUL even when the value was
  // stored without one.
  std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
  DWORD read = size;
  if (RegQueryValueExW(key_, wideName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(text.data()),
                       &read) != ERROR_SUCCESS ||
      type != REG_SZ || read > size)
    return {};
  // A last byte that fills no whole unit is dropped; the text ends at its first NUL, as the
  // system reads it.
  text.resize(read / sizeof(wchar_t));
  text.resize(std::wcslen(text.c_str()));
  return lumen::Utf8FromWide(text);
}

void RegistrySettingsStore::WriteNumber(std::string_view name, std::uint32_t number) {
  const DWORD value = number;
  RegSetValueExW(key_, lumen::WideFromUtf8(name).c_str(), 0, REG_DWORD,
                 reinterpret_cast<const BYTE*>(&value), sizeof value);
}

void RegistrySettingsStore::WriteText(std::string_view name, std::string_view text) {
  const std::wstring wide = lumen::WideFromUtf8(text);
  RegSetValueExW(key_, lumen::WideFromUtf8(name).c_str(), 0, REG_SZ,
                 reinterpret_cast<const BYTE*>(wide.c_str()),
                 static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t)));
}

}  // namespace quorlin
