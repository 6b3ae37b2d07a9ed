// How a path reaches the Windows API (Windows only).
#pragma once

#include <string>
#include <string_view>

namespace lumen {

// The UTF-16 form in which the file layer hands `path` (UTF-8) to the system: made full from the
// current folder and normalised as the system does it ("." and ".." resolved, "/" turned into
// "\", trailing dots and blanks of names dropped), then in the long form that lifts the limit of
// 260 characters: "\\?\C:\..." for a drive, "\\?\UNC\server\share\..." for a share. Paths that
// already start with "\\?\" or "\\.\", and devices ("NUL", "CON"), are left to the system as
// they are.
std::wstring SystemPathOf(std::string_view path);

}  // namespace lumen
