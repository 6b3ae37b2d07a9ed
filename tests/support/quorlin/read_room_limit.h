// For as long as it lives, reading a file larger than a limit throws std::bad_alloc, as reading
// a file larger than the memory left does.
#pragma once

#include <cstddef>

#include "files/file_system.h"

namespace lumen_test {

class ReadRoomLimit {
 public:
  explicit ReadRoomLimit(std::size_t bytes) { lumen::SetReadRoomLimit(bytes); }
  ~ReadRoomLimit() { lumen::SetReadRoomLimit(0); }
  ReadRoomLimit(const ReadRoomLimit&) = delete;
  ReadRoomLimit& operator=(const ReadRoomLimit&) = delete;
};

}  // namespace lumen_test
