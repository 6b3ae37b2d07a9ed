// The set of selector keys that a merge has taken.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace quorlin {

// A set of keys compared byte for byte (case and comments count). It holds views: the bytes stay
// with the sheets the keys came from and must outlive the set's use. Adding and finding take
// constant time on average.
class SelectorKeySet {
 public:
  // The secret keys of the hash.
  struct HashKeys {
    std::uint64_t mix0;
    std::uint64_t mix1;
    std::uint64_t mix2;
  };
  // The hash that Prefetch and the two-argument Insert take, under keys that each process draws
  // at its start, so that no style sheet can be written to make the set slow.
  static std::uint64_t HashOf(std::string_view key);
  // The same under given keys.
  static std::uint64_t HashOf(std::string_view key, const HashKeys& keys);

  // Makes room for `count` keys in all, so that adding them never moves the table.
  void Reserve(std::size_t count);
  // Adds `key` unless an equal key is present; true when it was added.
  bool Insert(std::string_view key);
  // The same for a key whose HashOf is known.
  bool Insert(std::string_view key, std::uint64_t hash) { return InsertOrFind(key, hash).added; }
  // Adds `key` unless an equal key is present; says which entry holds it, entries being numbered
  // from 0 in the order of adding.
  struct Found {
    std::size_t entry;
    bool added;
  };
  Found InsertOrFind(std::string_view key, std::uint64_t hash);
  // Starts loading the part of the table where a key of this hash belongs, so that an Insert of
  // it soon after need not wait for memory. Changes nothing.
  void Prefetch(std::uint64_t hash) const;
  bool Contains(std::string_view key) const;
  std::size_t size() const { return keys_.size(); }
  bool empty() const { return keys_.empty(); }
  // Forgets every key and gives back the room.
  void Clear();

 private:
  // An entry of the open-addressed table: a key's number plus one (0 marks a free slot) and the
  // upper half of its hash, which settles most comparisons without touching the key's bytes and
  // whose low bits choose the key's first slot, so that growing needs no key's bytes either.
  struct Slot {
    std::uint32_t entry;
    std::uint32_t tag;
  };

  std::size_t FindSlot(std::string_view key, std::uint64_t hash) const;
  void Rehash(std::size_t slotCount);

  std::vector<std::string_view> keys_;
  // A power of two of slots, at most three in four of them used.
  std::vector<Slot> slots_;
};

}  // namespace quorlin
