// Quorlin's settings in the Windows registry: the values sit directly in one key,
// HKEY_CURRENT_USER\Software\Plumvantor\Quorlin for the program ("Quorlin" being the name of its
// .exe file without the extension).
#pragma once

#include <windows.h>

#include "merger/stored_lists.h"

namespace quorlin {

// The program's key, created when missing, open for reading and writing; null when it can be
// neither opened nor created, which leaves the program without saved settings. The caller closes
// it with RegCloseKey.
HKEY OpenProgramSettingsKey();

// A settings store over an open key, which it does not own. Counts are REG_DWORD values, texts
// REG_SZ ones; a value of another type reads as missing, and so does a text longer than the
// longest path that Windows takes (32767 UTF-16 units) or one that changes while it is read.
// Writing failures are not reported: the settings then stay as they were.
class RegistrySettingsStore : public SettingsStore {
 public:
  explicit RegistrySettingsStore(HKEY key) : key_(key) {}

  std::size_t ValueCount() override;
  std::optional<std::int64_t> ReadNumber(std::string_view name) override;
  std::string ReadText(std::string_view name) override;
  void WriteNumber(std::string_view name, std::uint32_t number) override;
  void WriteText(std::string_view name, std::string_view text) override;

 private:
  HKEY key_;
};

}  // namespace quorlin
