// In which form a page's text is compared with the paths of a merge run, which are UTF-8.
#pragma once

#include <string_view>

#include "files/text_code_page.h"

namespace quorlin {

// Whether `bytes` are well-formed UTF-8 (no overlong forms, no surrogates, nothing above
// U+10FFFF). ASCII is UTF-8. Linear in the size of `bytes`.
bool IsUtf8Text(std::string_view bytes);

// The code page that a page's HREF values are read and written in: `codePage` for a page that is
// not UTF-8, as a page saved by an editor working in the system's code page is; nothing for a
// UTF-8 page, or where no code page is given (pages are bytes as the paths are).
const lumen::TextCodePage* PageCodePage(std::string_view pageText,
                                        const lumen::TextCodePage* codePage);

}  // namespace quorlin
