#include "cssmerge/style_sheet.h"

#include <cstring>

namespace quorlin {
namespace {

// Kept texts are gathered in chunks of this size; a large text gets a chunk of its own.
constexpr std::size_t kStorageChunk = std::size_t{1} << 16;

}  // namespace

std::string_view SheetStorage::Keep(std::string_view bytes) {
  if (bytes.empty())
    return {};
  char* place = nullptr;
  if (bytes.size() > kStorageChunk / 4) {
    // A chunk of its own, so that the current chunk's room is not wasted.
    chunks_.push_back(std::make_unique_for_overwrite<char[]>(bytes.size()));
    place = chunks_.back().get();
  } else {
    if (bytes.size() > room_) {
      chunks_.push_back(std::make_unique_for_overwrite<char[]>(kStorageChunk));
      next_ = chunks_.back().get();
      room_ = kStorageChunk;
    }
    place = next_;
    next_ += bytes.size();
    room_ -= bytes.size();
  }
  std::memcpy(place, bytes.data(), bytes.size());
  return {place, bytes.size()};
}

StyleSheet::StyleSheet(std::string path, std::string fileText)
    : path(std::move(path)), storage(std::make_shared<SheetStorage>(std::move(fileText))) {
  text = storage->FileText();
}

StyleSheet::StyleSheet(std::string path, lumen::ByteBuffer fileBytes)
    : path(std::move(path)), storage(std::make_shared<SheetStorage>(std::move(fileBytes))) {
  text = storage->FileText();
}

std::string_view StyleSheet::Keep(std::string_view bytes) {
  if (!storage)
    storage = std::make_shared<SheetStorage>(std::string());
  return storage->Keep(bytes);
}

CssMergeState::CssMergeState() {
  mergedObjects.reserve(kReservedMergedObjects);
}

}  // namespace quorlin
