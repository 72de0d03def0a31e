// The member table of a script object: values by name, in the key order of a case-sensitive
// table of 23 buckets (bucket HashOf(name) mod 23 first, then the names of a bucket in byte order),
// the order that enumeration shows to scripts.
//
// Objects are made by the hundred thousand and most hold a handful of members, so the table is
// small and flat: one array of entries, each holding its name (inline when it fits in 8 bytes) and
// its value, kept in key order and searched from the front by hash. Past a few members the table
// adds an index of its own (open addressing over entry positions); new names are then appended and
// sorted into place when the order is next read, so that neither a lookup nor an insert costs time
// in proportion to the table's size.
//
// Entries move when the table changes: a value found here is only valid until the next change.
// Values leave the table before they are released, so a release that re-enters the table finds it
// in a consistent state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class TJValue;
using TJValueTypes = uint16_t;

// A member name with what a lookup works out from it: its hash and its first bytes (zero-padded),
// so that a name that fits in 8 bytes compares as one word. The syntax tree works these out once
// for every member name it holds.
struct TJMemberName {
  std::string_view text;
  uint32_t hash = 0;  // support::HashOf the text
  uint64_t head = 0;  // the first 8 bytes of the text, zero-padded

  TJMemberName() = default;
  TJMemberName(std::string_view name, uint32_t nameHash, uint64_t nameHead)
      : text(name), hash(nameHash), head(nameHead) {}
  static TJMemberName Of(std::string_view name);
  static uint64_t HeadOf(std::string_view name);
  // The name's bit in a table's filter of the names it may hold.
  uint64_t Bit() const { return uint64_t(1) << ((hash * 0x9E3779B1u) >> 26); }
};

class TJMemberTable {
 public:
  static constexpr uint32_t kBuckets = 23;

  TJMemberTable() = default;
  ~TJMemberTable();
  TJMemberTable(const TJMemberTable&) = delete;
  TJMemberTable& operator=(const TJMemberTable&) = delete;
  void swap(TJMemberTable& other) noexcept;

  size_t Count() const;
  bool Empty() const { return count_ == 0; }
  // The stored value, or null; valid until the table next changes.
  TJValue* Find(std::string_view name) { return count_ ? Find(TJMemberName::Of(name)) : nullptr; }
  const TJValue* Find(std::string_view name) const { return const_cast<TJMemberTable*>(this)->Find(name); }
  TJValue* Find(const TJMemberName& name);
  // The same, trying first the place where `hint` says the name was found last; the hint is set to
  // where it is found now. A hint is only a guess: any number will do.
  TJValue* Find(const TJMemberName& name, uint32_t& hint) {
    // Removed entries of a large table have a size no name has: they never match.
    if (hint < count_ && entryName(hint).Is(name)) return entryValue(hint);
    if (!(filter_ & name.Bit())) return nullptr;  // never held
    return findElsewhere(name, hint);
  }
  bool HasKey(std::string_view name) const { return Find(name) != nullptr; }
  // Stores a copy, replacing a previous value (released after the new one is in place).
  void SetValue(std::string_view name, const TJValue& value);
  // Stores a copy under a name the table does not hold yet.
  void Insert(std::string_view name, const TJValue& value) { insertNew(TJMemberName::Of(name), value); }
  void Insert(const TJMemberName& name, const TJValue& value) { insertNew(name, value); }
  // True when the name was present; its value is released after it has left the table.
  bool Remove(std::string_view name);
  // Empties the table, then releases the former values in key order.
  void Clear();
  // With both sets empty: clears. Otherwise removes, from the last key to the first, every entry
  // whose type is in `includeTypes` (when not empty) or else is not in `excludeTypes`.
  void RemoveByTypes(TJValueTypes includeTypes, TJValueTypes excludeTypes);
  // Keys in key order, chosen by the same rule (both empty: every key).
  void GetKeysByTypes(std::vector<std::string>& names, TJValueTypes includeTypes, TJValueTypes excludeTypes) const;

  // Names up to this size live in their entry.
  static constexpr uint32_t kInline = 8;
  // An entry: the name (EntryName), then the value.
  struct Entry;
  static constexpr size_t kEntrySize = 32;
  static constexpr size_t kValueOffset = 16;

 private:
  struct EntryName {
    union {
      char text[kInline];  // zero-padded
      char* heap;
    } name;
    uint32_t size;  // of the name; kDead for a removed entry
    uint32_t hash;  // support::HashOf the name

    std::string_view Name() const { return {size <= kInline ? name.text : name.heap, size}; }
    bool Is(const TJMemberName& key) const {
      if (hash != key.hash || size != key.text.size()) return false;
      if (size <= kInline) {  // both zero-padded: one word
        uint64_t own;
        std::memcpy(&own, name.text, sizeof own);
        return own == key.head;
      }
      return std::memcmp(name.heap, key.text.data(), size) == 0;
    }
  };
  struct Large;

  const EntryName& entryName(uint32_t i) const {
    return *reinterpret_cast<const EntryName*>(reinterpret_cast<const char*>(data_) + size_t(i) * kEntrySize);
  }
  TJValue* entryValue(uint32_t i) {
    return reinterpret_cast<TJValue*>(reinterpret_cast<char*>(data_) + size_t(i) * kEntrySize + kValueOffset);
  }
  TJValue* findElsewhere(const TJMemberName& name, uint32_t& hint);

  void insertNew(const TJMemberName& name, const TJValue& value);
  TJValue* findLarge(std::string_view name);
  void reserve(uint32_t needed);
  void makeIndex();
  void growIndex();
  size_t findSlot(std::string_view name, uint32_t indexHash) const;
  void unlinkSlot(size_t slot);
  void order() const;
  void orderEntries();
  void release();

  Entry* data_ = nullptr;
  uint32_t count_ = 0;  // entries in data_, removed ones of a large table included
  uint32_t capacity_ = 0;
  Large* large_ = nullptr;  // null for a small table
  // The bits (TJMemberName::Bit) of every name the table held since it was last empty: a name
  // whose bit is clear is not here.
  uint64_t filter_ = 0;
};

}  // namespace engine
