// SHA-256 (FIPS 180-4) of bytes given piece by piece, for the names of cache-busting outputs.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quorlin {

class Sha256 {
 public:
  Sha256();
  // Adds bytes to the message; pieces may have any length.
  void Update(std::string_view bytes);
  // The digest of everything added; the object must not be updated afterwards.
  std::array<std::uint8_t, 32> Finish();

 private:
  void Compress(const std::uint8_t* block);

  std::array<std::uint32_t, 8> state_;
  std::array<std::uint8_t, 64> buffer_{};
  std::size_t buffered_ = 0;
  std::uint64_t length_ = 0;
};

// The digest of `bytes` as 64 lower-case hexadecimal digits.
std::string Sha256Hex(std::string_view bytes);

// A digest as lower-case hexadecimal digits.
std::string HexOf(const std::array<std::uint8_t, 32>& digest);

}  // namespace quorlin
