// Paths travel through the program as UTF-8 and reach the Windows API as UTF-16. The two
// conversions here are exact inverses for every name that Windows can hold, also for a name with
// an unpaired surrogate, which is carried as its own three-byte sequence (the generalised UTF-8
// that such names need).
#pragma once

#include <string>
#include <string_view>

namespace velmora {

// The UTF-16 form of `text`. Each byte that starts no valid sequence becomes U+FFFD.
std::u16string Utf16FromUtf8(std::string_view text);

// The UTF-8 form of `text`; an unpaired surrogate becomes its own three-byte sequence.
std::string Utf8FromUtf16(std::u16string_view text);

}  // namespace velmora
