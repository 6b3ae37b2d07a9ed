#include "cssmerge/selector_key_set.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <random>

#include "files/file_system.h"

namespace quorlin {
namespace {

// At most three slots in four are used: probe runs stay short, and as eight slots share a cache
// line, a lookup mostly costs one memory access.
std::size_t SlotsFor(std::size_t count) {
  return std::bit_ceil(std::max<std::size_t>(16, count + count / 3 + 1));
}

// A key's tag is the upper half of its hash, and its home slot is given by the tag's low bits, so
// that the table can grow without reading the keys again.
std::uint32_t TagOf(std::uint64_t hash) {
  return static_cast<std::uint32_t>(hash >> 32);
}

// The full product of two 64-bit numbers, its halves folded together: the hash's mixing step. Both
// ways of computing it give the same value; LUMEN_PORTABLE_FALLBACKS builds the one for targets
// without 128-bit integers, so that it is tested.
std::uint64_t Fold(std::uint64_t a, std::uint64_t b) {
#if defined(__SIZEOF_INT128__) && !defined(LUMEN_PORTABLE_FALLBACKS)
  const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
  return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
#else
  const std::uint64_t aLow = a & 0xFFFFFFFF, aHigh = a >> 32;
  const std::uint64_t bLow = b & 0xFFFFFFFF, bHigh = b >> 32;
  const std::uint64_t lowLow = aLow * bLow, lowHigh = aLow * bHigh;
  const std::uint64_t highLow = aHigh * bLow, highHigh = aHigh * bHigh;
  const std::uint64_t middle = (lowLow >> 32) + (lowHigh & 0xFFFFFFFF) + (highLow & 0xFFFFFFFF);
  const std::uint64_t low = (middle << 32) | (lowLow & 0xFFFFFFFF);
  const std::uint64_t high = highHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32);
  return low ^ high;
#endif
}

std::uint64_t Load64(const char* bytes) {
  std::uint64_t value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

std::uint64_t Load32(const char* bytes) {
  std::uint32_t value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

// The hash's keys, drawn anew by each process: with fixed ones, a style sheet could be written
// whose selectors all fall on one slot (a block equal to a key empties the hash's state), and
// the merge of it would take quadratic time.
SelectorKeySet::HashKeys DrawHashKeys() {
  std::random_device device;
  const auto draw = [&device] {
    // Odd, so that no key multiplies a word away to zero on its own.
    return ((std::uint64_t{device()} << 32) ^ device()) | 1;
  };
  return {draw(), draw(), draw()};
}

const SelectorKeySet::HashKeys kProcessKeys = DrawHashKeys();

}  // namespace

std::uint64_t SelectorKeySet::HashOf(std::string_view key) {
  return HashOf(key, kProcessKeys);
}

std::uint64_t SelectorKeySet::HashOf(std::string_view key, const HashKeys& keys) {
  // Sixteen bytes per multiplication; most keys are short enough for one or two.
  const char* bytes = key.data();
  std::size_t left = key.size();
  std::uint64_t seed = keys.mix0 ^ key.size();
  std::uint64_t a = 0;
  std::uint64_t b = 0;
  if (left > 16) {
    while (left > 16) {
      seed = Fold(Load64(bytes) ^ keys.mix1, Load64(bytes + 8) ^ seed);
      bytes += 16;
      left -= 16;
    }
    // The last sixteen bytes of the key, some of them hashed already.
    a = Load64(bytes + left - 16);
    b = Load64(bytes + left - 8);
  } else if (left >= 8) {
    a = Load64(bytes);
    b = Load64(bytes + left - 8);
  } else if (left >= 4) {
    a = Load32(bytes);
    b = Load32(bytes + left - 4);
  } else if (left > 0) {
    a = (std::uint64_t{static_cast<unsigned char>(bytes[0])} << 16) |
        (std::uint64_t{static_cast<unsigned char>(bytes[left / 2])} << 8) |
        static_cast<unsigned char>(bytes[left - 1]);
  }
  return Fold(keys.mix2 ^ key.size(), Fold(a ^ keys.mix1, b ^ seed));
}

void SelectorKeySet::Reserve(std::size_t count) {
  keys_.reserve(count);
  if (SlotsFor(count) > slots_.size())
    Rehash(SlotsFor(count));
}

std::size_t SelectorKeySet::FindSlot(std::string_view key, std::uint64_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  const std::uint32_t tag = TagOf(hash);
  for (std::size_t i = tag & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.entry == 0)
      return i;
    if (slot.tag == tag && keys_[slot.entry - 1] == key)
      return i;
  }
}

void SelectorKeySet::Prefetch(std::uint64_t hash) const {
#if defined(__GNUC__) || defined(__clang__)
  if (!slots_.empty())
    __builtin_prefetch(slots_.data() + (TagOf(hash) & (slots_.size() - 1)));
#else
  (void)hash;
#endif
}

bool SelectorKeySet::Insert(std::string_view key) {
  return Insert(key, HashOf(key));
}

SelectorKeySet::Found SelectorKeySet::InsertOrFind(std::string_view key, std::uint64_t hash) {
  if (SlotsFor(keys_.size() + 1) > slots_.size())
    Rehash(SlotsFor(keys_.size() + 1) * 2);
  Slot& slot = slots_[FindSlot(key, hash)];
  if (slot.entry != 0)
    return {slot.entry - std::size_t{1}, false};
  keys_.push_back(key);
  slot.entry = static_cast<std::uint32_t>(keys_.size());
  slot.tag = TagOf(hash);
  return {keys_.size() - 1, true};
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
  std::vector<Slot> slots;
  slots.reserve(slotCount);
  // The table is written all over at once: its pages are backed in one call, not one fault each.
  lumen::PrefaultMemory(slots.data(), slotCount * sizeof(Slot));
  slots.resize(slotCount);
  const std::size_t mask = slotCount - 1;
  for (const Slot& slot : slots_) {
    if (slot.entry == 0)
      continue;
    std::size_t i = slot.tag & mask;
    while (slots[i].entry != 0)
      i = (i + 1) & mask;
    slots[i] = slot;
  }
  slots_ = std::move(slots);
}

}  // namespace quorlin
