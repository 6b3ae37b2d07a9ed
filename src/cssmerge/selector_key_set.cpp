#include "cssmerge/selector_key_set.h"

#include <algorithm>
#include <bit>
#include <functional>

namespace quorlin {
namespace {

// At most three slots in four are used: probe runs stay short, and as eight slots share a cache
// line, a lookup mostly costs one memory access.
std::size_t SlotsFor(std::size_t count) {
  return std::bit_ceil(std::max<std::size_t>(16, count + count / 3 + 1));
}

std::uint32_t TagOf(std::size_t hash) {
  return static_cast<std::uint32_t>(hash >> 32);
}

}  // namespace

std::size_t SelectorKeySet::HashOf(std::string_view key) {
  return std::hash<std::string_view>{}(key);
}

void SelectorKeySet::Reserve(std::size_t count) {
  keys_.reserve(count);
  if (SlotsFor(count) > slots_.size())
    Rehash(SlotsFor(count));
}

std::size_t SelectorKeySet::FindSlot(std::string_view key, std::size_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  const std::uint32_t tag = TagOf(hash);
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.entry == 0)
      return i;
    if (slot.tag == tag && keys_[slot.entry - 1] == key)
      return i;
  }
}

bool SelectorKeySet::Insert(std::string_view key) {
  return InsertHashed(key, HashOf(key));
}

bool SelectorKeySet::InsertHashed(std::string_view key, std::size_t hash) {
  if (SlotsFor(keys_.size() + 1) > slots_.size())
    Rehash(SlotsFor(keys_.size() + 1) * 2);
  Slot& slot = slots_[FindSlot(key, hash)];
  if (slot.entry != 0)
    return false;
  keys_.push_back(key);
  slot.entry = static_cast<std::uint32_t>(keys_.size());
  slot.tag = TagOf(hash);
  return true;
}

bool SelectorKeySet::Contains(std::string_view key) const {
  if (slots_.empty())
    return false;
  return slots_[FindSlot(key, HashOf(key))].entry != 0;
}

void SelectorKeySet::Clear() {
  keys_ = {};
  slots_ = {};
}

void SelectorKeySet::Rehash(std::size_t slotCount) {
  slots_.assign(slotCount, Slot{});
  const std::size_t mask = slotCount - 1;
  for (std::size_t k = 0; k < keys_.size(); ++k) {
    const std::size_t hash = HashOf(keys_[k]);
    std::size_t i = hash & mask;
    while (slots_[i].entry != 0)
      i = (i + 1) & mask;
    slots_[i] = {static_cast<std::uint32_t>(k + 1), TagOf(hash)};
  }
}

}  // namespace quorlin
