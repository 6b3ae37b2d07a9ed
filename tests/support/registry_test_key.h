// A registry key of the test's own under HKEY_CURRENT_USER\Software, removed with everything in
// it when the test ends, so that tests never touch a program's real settings.
#pragma once

#include <windows.h>

#include <atomic>
#include <stdexcept>
#include <string>

namespace lumen_test {

// Owns one open handle and the path it was opened by; the value methods work through the handle,
// while reopening and deleting go by the path.
class RegistryTestKey {
 public:
  RegistryTestKey() {
    static std::atomic<int> serial{0};
    // The first object in process 4120 gets Software\LumenTest-4120-1: the process id keeps
    // programs running at the same time apart, the counter keeps objects within one process apart.
    path_ = L"Software\\LumenTest-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
            std::to_wstring(++serial);
    Open();
  }
  ~RegistryTestKey() {
    Close();
    RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, path_.c_str());
  }
  RegistryTestKey(const RegistryTestKey&) = delete;
  RegistryTestKey& operator=(const RegistryTestKey&) = delete;

  // The object still owns the handle, and Reopen closes it, so fetch it anew after that.
  HKEY get() const { return key_; }

  // Closes and opens the key again, as a new start of the program does.
  void Reopen() {
    Close();
    Open();
  }

  void SetRaw(const wchar_t* name, DWORD type, const void* bytes, DWORD size) {
    RegSetValueExW(key_, name, 0, type, static_cast<const BYTE*>(bytes), size);
  }
  void SetNumber(const wchar_t* name, DWORD number) {
    SetRaw(name, REG_DWORD, &number, sizeof number);
  }
  void SetText(const wchar_t* name, const std::wstring& text) {
    // The size is in bytes and includes the closing null: "ab" is stored as 3 * 2 = 6 bytes.
    SetRaw(name, REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  }

  // The value's type, REG_NONE when it is missing.
  DWORD TypeOf(const wchar_t* name) const {
    DWORD type = REG_NONE;
    if (RegQueryValueExW(key_, name, nullptr, &type, nullptr, nullptr) != ERROR_SUCCESS)
      return REG_NONE;
    return type;
  }
  DWORD Number(const wchar_t* name) const {
    // Stays 0 when the value is missing; TypeOf tells that from a stored 0.
    DWORD number = 0;
    DWORD size = sizeof number;
    RegQueryValueExW(key_, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&number), &size);
    return number;
  }
  std::wstring Text(const wchar_t* name) const {
    DWORD size = 0;
    if (RegQueryValueExW(key_, name, nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS)
      return L"<missing>";
    // One character more than the data needs, so that text stored without a closing null still
    // ends in one. A stored "ab" of 6 bytes gets 4 characters, which the resize below cuts to 2.
    std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
    RegQueryValueExW(key_, name, nullptr, nullptr, reinterpret_cast<BYTE*>(text.data()), &size);
    text.resize(wcslen(text.c_str()));
    return text;
  }
  DWORD ValueCount() const {
    DWORD values = 0;
    RegQueryInfoKeyW(key_, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr,
                     nullptr, nullptr, nullptr);
    return values;
  }

 private:
  void Open() {
    // Opens the key if it exists already, which is how Reopen finds the earlier values again.
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &key_, nullptr) != ERROR_SUCCESS)
      throw std::runtime_error("no registry key for the test");
  }
  void Close() {
    if (key_ != nullptr)
      RegCloseKey(key_);
    key_ = nullptr;
  }

  std::wstring path_;
  HKEY key_ = nullptr;
};

}  // namespace lumen_test
