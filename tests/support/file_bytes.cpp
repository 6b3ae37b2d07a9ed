/*
 * Reads and writes whole files as raw bytes for the tests, in binary mode so that line ends stay
 * as they are; paths go through FileSystemPath.
 */
#include "support/file_bytes.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "support/utf8_path.h"

namespace lumen_test {

std::string ReadBytes(const std::string& path) {
  std::ifstream file(FileSystemPath(path), std::ios::binary);
  std::string bytes;
  // Read in large pieces: the crash test reads a file of a few MiB hundreds of times.
  char buffer[1 << 16];
  // The last, shorter piece makes read fail, yet gcount still tells how much arrived. A file that
  // cannot be opened gives an empty string.
  while (file.read(buffer, sizeof buffer) || file.gcount() > 0)
    bytes.append(buffer, static_cast<std::size_t>(file.gcount()));
  return bytes;
}

void WriteBytes(const std::string& path, std::string_view bytes) {
  const std::filesystem::path folder = FileSystemPath(path).parent_path();
  std::error_code error;
  if (!folder.empty())
    std::filesystem::create_directories(folder, error);
  std::ofstream file(FileSystemPath(path), std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  file.close();
  // Checked after close, so a failed final flush or a folder that could not be created also
  // throws.
  if (!file)
    throw std::runtime_error("cannot write " + path);
}

std::string ReadFixture(const std::string& name) {
  const std::string path = std::string(LUMEN_TEST_DATA) + "/" + name;
  if (!std::filesystem::is_regular_file(FileSystemPath(path)))
    throw std::runtime_error("missing fixture " + path);
  return ReadBytes(path);
}

}  // namespace lumen_test
