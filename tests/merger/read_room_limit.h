// For as long as it lives, reading a file larger than a limit throws std::bad_alloc, as reading
// a file larger than the memory left does.
#pragma once

#include <cstddef>

#include "cssmerge/file_system.h"

namespace quorlin::testing {

class ReadRoomLimit {
 public:
  explicit ReadRoomLimit(std::size_t bytes) { SetReadRoomLimit(bytes); }
  ~ReadRoomLimit() { SetReadRoomLimit(0); }
  ReadRoomLimit(const ReadRoomLimit&) = delete;
  ReadRoomLimit& operator=(const ReadRoomLimit&) = delete;
};

}  // namespace quorlin::testing
