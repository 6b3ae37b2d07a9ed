// Whole files for tests, byte for byte: no line-end or encoding changes on the way.
#pragma once

#include <string>
#include <string_view>

#include "support/utf8_path.h"

namespace lumen_test {

// The whole content of `path`; empty when it is missing or cannot be read.
std::string ReadBytes(const std::string& path);

// Writes `bytes` to `path`, replacing it, and creates the folders on the way. Throws when it
// cannot: a test must not go on without its input.
void WriteBytes(const std::string& path, std::string_view bytes);

// The bytes of the fixture file tests/data/`name`. Throws when there is none.
std::string ReadFixture(const std::string& name);

}  // namespace lumen_test
