/*
 * Stores an object's members in one array of entries kept in bucket-then-name order, searched from
 * the front while the table has at most kLinearLimit entries. Inserting the 13th entry builds a
 * Large index, an open-addressing array of slots that map an index hash to an entry position. From
 * then on new entries are appended and removed ones are only marked dead. orderEntries restores
 * key order by merging the sorted appended entries into the ordered prefix and dropping dead ones;
 * GetKeysByTypes, Clear and Remove call it. filter_ lets every lookup reject most absent names
 * with one bit test, and release returns the table to its empty state with no memory held.
 */
#include "script/core/member_table.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>

#include "script/core/value.h"
#include "support/hash_table.h"
#include "support/small_blocks.h"

namespace engine {

namespace {

constexpr uint32_t kDead = ~uint32_t(0);  // the name size of a removed entry in a large table
constexpr uint32_t kNoPos = ~uint32_t(0);
constexpr uint32_t kInline = TJMemberTable::kInline;
constexpr uint32_t kLinearLimit = 12;     // tables this small are searched from the front

// A non-empty include set chooses only its own types; otherwise every type outside the exclude set
// is chosen, so two empty sets choose every type.
bool Selects(TJValueType type, TJValueTypes includeTypes, TJValueTypes excludeTypes) {
  if (includeTypes) return (includeTypes >> type) & 1u;
  return !((excludeTypes >> type) & 1u);
}

}  // namespace

TJMemberName TJMemberName::Of(std::string_view name) { return {name, support::HashOf(name), HeadOf(name)}; }

// Copies at most 8 bytes into a zeroed word, so "abc" gives its three bytes followed by five zero
// bytes, the same word EntryName::Is reads from a zero-padded inline name.
uint64_t TJMemberName::HeadOf(std::string_view name) {
  uint64_t head = 0;
  // The empty name's text may be a null pointer, which no copy may be handed.
  if (!name.empty()) std::memcpy(&head, name.data(), std::min<size_t>(name.size(), sizeof head));
  return head;
}

struct TJMemberTable::Entry {
  EntryName key;
  TJValue value;

  std::string_view Name() const { return key.Name(); }
  // HashOf decides the bucket that fixes key order; the index of a large table uses IndexHashOf
  // instead.
  uint32_t Bucket() const { return key.hash % kBuckets; }
  bool Is(const TJMemberName& name) const { return key.Is(name); }
  void FreeName() {
    // A dead entry's name was freed at removal, and a name of kInline bytes or fewer has no block
    // of its own, so only longer live names free one.
    if (key.size != kDead && key.size > kInline) support::FreeSmallBlock(key.name.heap, key.size);
  }
};
// Entries are moved as raw bytes by memcpy and memmove, and the header's entryName and entryValue
// reach their fields by these fixed offsets.
static_assert(sizeof(TJMemberTable::Entry) == TJMemberTable::kEntrySize);
static_assert(offsetof(TJMemberTable::Entry, value) == TJMemberTable::kValueOffset);

struct TJMemberTable::Large {
  struct Slot {
    uint32_t hash = 0;  // support::IndexHashOf the name
    uint32_t pos = kNoPos;
  };
  // Its size is a power of two and it is at most half full after each insert, so a linear probe
  // always reaches a free slot.
  std::vector<Slot> cells;
  uint32_t used = 0;     // live entries in the index
  uint32_t ordered = 0;  // data_[0, ordered) are in key order; the rest in insertion order
  uint32_t dead = 0;     // removed entries still in data_
};

namespace {

// Key order is the lower bucket first, then byte order within a bucket; small inserts and
// orderEntries both place entries by this rule.
bool Before(const auto& a, const auto& b) {
  uint32_t ba = a.Bucket(), bb = b.Bucket();
  return ba != bb ? ba < bb : a.Name().compare(b.Name()) < 0;
}

}  // namespace

TJMemberTable::~TJMemberTable() { release(); }

// Destroys the value of every entry, dead ones included (their values were moved out at removal),
// and clears the filter so the table is as newly constructed.
void TJMemberTable::release() {
  for (uint32_t i = 0; i < count_; ++i) {
    data_[i].FreeName();
    data_[i].value.~TJValue();
  }
  if (data_) support::FreeSmallBlock(data_, size_t(capacity_) * sizeof(Entry));
  delete large_;
  data_ = nullptr;
  count_ = capacity_ = 0;
  filter_ = 0;
  large_ = nullptr;
}

void TJMemberTable::swap(TJMemberTable& other) noexcept {
  std::swap(data_, other.data_);
  std::swap(count_, other.count_);
  std::swap(capacity_, other.capacity_);
  std::swap(large_, other.large_);
  std::swap(filter_, other.filter_);
}

// Dead entries still sit in data_ and count in count_, but they are not members.
size_t TJMemberTable::Count() const { return count_ - (large_ ? large_->dead : 0); }

TJValue* TJMemberTable::Find(const TJMemberName& name) {
  // Bits are set on insert and cleared only by release, so a removed name keeps its bit and a set
  // bit only means a search is needed.
  if (!(filter_ & name.Bit())) return nullptr;  // never held
  if (large_) return findLarge(name.text);
  for (Entry* e = data_, *end = data_ + count_; e != end; ++e)
    if (e->Is(name)) return &e->value;
  return nullptr;
}

// Sets hint to the entry's current position for the next hinted Find; in a large table
// orderEntries can change that position.
TJValue* TJMemberTable::findElsewhere(const TJMemberName& name, uint32_t& hint) {
  if (large_) {
    uint32_t pos = large_->cells[findSlot(name.text, support::IndexHashOf(name.text, false))].pos;
    if (pos == kNoPos) return nullptr;
    hint = pos;
    return &data_[pos].value;
  }
  for (uint32_t i = 0; i < count_; ++i) {
    if (data_[i].Is(name)) {
      hint = i;
      return &data_[i].value;
    }
  }
  return nullptr;
}

// Apart from Find, so that the search of a small table stays short.
[[gnu::noinline]] TJValue* TJMemberTable::findLarge(std::string_view name) {
  uint32_t pos = large_->cells[findSlot(name, support::IndexHashOf(name, false))].pos;
  return pos == kNoPos ? nullptr : &data_[pos].value;
}

void TJMemberTable::SetValue(std::string_view name, const TJValue& value) {
  TJMemberName key = TJMemberName::Of(name);
  if (TJValue* v = Find(key)) {
    TJValue old = std::move(*v);  // released after the new value is in place
    *v = value;
    return;
  }
  insertNew(key, value);
}

void TJMemberTable::reserve(uint32_t needed) {
  if (needed <= capacity_) return;
  // Small arrays grow one entry at a time up to 8, then by half: 8 becomes 12 and 12 becomes 18; a
  // larger request is met exactly.
  uint32_t capacity = capacity_ < 8 ? capacity_ + 1 : capacity_ + capacity_ / 2;  // small objects: no slack
  if (capacity < needed) capacity = needed;
  auto* data = static_cast<Entry*>(support::AllocateSmallBlock(size_t(capacity) * sizeof(Entry)));
  // The block's contents move by byte copy, so the old block is freed without running any
  // destructor.
  if (count_) std::memcpy(static_cast<void*>(data), static_cast<const void*>(data_), size_t(count_) * sizeof(Entry));
  if (data_) support::FreeSmallBlock(data_, size_t(capacity_) * sizeof(Entry));
  data_ = data;
  capacity_ = capacity;
}

void TJMemberTable::insertNew(const TJMemberName& key, const TJValue& value) {
  TJValue copy(value);  // `value` may live in this table's storage, which may move
  std::string_view name = key.text;
  char* heap = nullptr;
  // A name over kInline bytes gets its own block; if reserve then fails, that block is freed and
  // the table is left as it was.
  if (name.size() > kInline) {
    heap = static_cast<char*>(support::AllocateSmallBlock(name.size()));
    std::memcpy(heap, name.data(), name.size());
  }
  try {
    reserve(count_ + 1);
  } catch (...) {
    if (heap) support::FreeSmallBlock(heap, name.size());
    throw;
  }
  uint32_t h = key.hash;
  // A large table appends at the end and leaves key order for orderEntries to restore.
  uint32_t pos = count_;
  // Example: a hash of 50 is bucket 4 (50 mod 23), so the entry goes after buckets 0 to 3 and
  // after the bucket-4 names that sort before it.
  if (!large_) {
    // Small: into its place in key order.
    uint32_t bucket = h % kBuckets;
    pos = 0;
    while (pos < count_ && data_[pos].Bucket() < bucket) ++pos;
    while (pos < count_ && data_[pos].Bucket() == bucket && data_[pos].Name().compare(name) < 0) ++pos;
    std::memmove(static_cast<void*>(data_ + pos + 1), static_cast<const void*>(data_ + pos),
                 size_t(count_ - pos) * sizeof(Entry));
  }
  Entry* e = data_ + pos;
  if (heap) {
    e->key.name.heap = heap;
  } else {
    // Copying the zero-padded head word makes the inline text exactly what EntryName::Is compares.
    std::memcpy(e->key.name.text, &key.head, kInline);
  }
  e->key.size = uint32_t(name.size());
  e->key.hash = h;
  filter_ |= key.Bit();
  new (&e->value) TJValue(std::move(copy));
  ++count_;
  if (large_) {
    uint32_t ih = support::IndexHashOf(name, false);
    large_->cells[findSlot(name, ih)] = Large::Slot{ih, pos};
    // Keeps the index at most half full: a 33rd live entry in 64 cells doubles it to 128.
    if (++large_->used * 2 > large_->cells.size()) growIndex();
  } else if (count_ > kLinearLimit) {
    makeIndex();
  }
}

bool TJMemberTable::Remove(std::string_view name) {
  // Each removed value is moved here and released only on return, once the table is consistent
  // again.
  TJValue old;
  if (large_) {
    size_t slot = findSlot(name, support::IndexHashOf(name, false));
    uint32_t pos = large_->cells[slot].pos;
    if (pos == kNoPos) return false;
    Entry& e = data_[pos];
    old = std::move(e.value);
    e.FreeName();
    e.key.size = kDead;  // stays behind until the next ordering
    unlinkSlot(slot);
    ++large_->dead;
    // Falling to kLinearLimit members compacts the array and drops the index, because a small
    // table must be in key order with no dead entries.
    if (Count() <= kLinearLimit) {
      orderEntries();
      delete large_;
      large_ = nullptr;
    } else if (large_->dead > 16 && large_->dead > Count()) {
      orderEntries();
    }
  } else {
    TJMemberName key = TJMemberName::Of(name);
    uint32_t pos = 0;
    while (pos < count_ && !data_[pos].Is(key)) ++pos;
    if (pos == count_) return false;
    Entry& e = data_[pos];
    old = std::move(e.value);
    e.FreeName();
    e.value.~TJValue();
    std::memmove(static_cast<void*>(data_ + pos), static_cast<const void*>(data_ + pos + 1),
                 size_t(count_ - pos - 1) * sizeof(Entry));
    --count_;
  }
  if (Count() == 0) release();  // an emptied table holds no memory
  return true;
}

void TJMemberTable::Clear() {
  // Ordering first makes the swapped-out table release its entries in key order, and the swap
  // empties this table before any value is released.
  order();
  TJMemberTable old;
  swap(old);
}  // `old` releases the former values in key order

void TJMemberTable::RemoveByTypes(TJValueTypes includeTypes, TJValueTypes excludeTypes) {
  if (!includeTypes && !excludeTypes) {
    Clear();
    return;
  }
  // Keys are listed before any removal reorders entries; each is looked up again, and one whose
  // member is already gone by its turn is skipped.
  std::vector<std::string> keys;
  GetKeysByTypes(keys, 0, 0);
  for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
    const TJValue* v = Find(*it);
    if (v && Selects(v->ValueType(), includeTypes, excludeTypes)) Remove(*it);
  }
}

void TJMemberTable::GetKeysByTypes(std::vector<std::string>& names, TJValueTypes includeTypes,
                                   TJValueTypes excludeTypes) const {
  names.clear();
  // A large table is merged into key order first, which also leaves no dead entries in data_.
  order();
  for (uint32_t i = 0; i < count_; ++i)
    if (Selects(data_[i].value.ValueType(), includeTypes, excludeTypes)) names.emplace_back(data_[i].Name());
}

// --- the index of a large table ---

size_t TJMemberTable::findSlot(std::string_view name, uint32_t indexHash) const {
  const auto& cells = large_->cells;
  // Linear probing from indexHash over a power-of-two size returns the slot holding the name, or
  // the first free slot, where insertNew stores a new one; comparing hashes first spares reading
  // most names.
  size_t mask = cells.size() - 1;
  for (size_t i = indexHash & mask;; i = (i + 1) & mask) {
    const Large::Slot& s = cells[i];
    if (s.pos == kNoPos) return i;
    if (s.hash == indexHash) {
      const Entry& e = data_[s.pos];
      if (e.key.size == name.size() && (name.empty() || std::memcmp(e.Name().data(), name.data(), name.size()) == 0))
        return i;
    }
  }
}

namespace {

void InsertSlot(auto& cells, auto slot) {
  size_t mask = cells.size() - 1;
  // Only names already known to be distinct pass through here, so it takes the first free slot
  // without comparing them.
  size_t i = slot.hash & mask;
  while (cells[i].pos != kNoPos) i = (i + 1) & mask;
  cells[i] = slot;
}

}  // namespace

// Empties a slot and moves later cells of the same run back so that every name stays reachable.
void TJMemberTable::unlinkSlot(size_t i) {
  auto& cells = large_->cells;
  size_t mask = cells.size() - 1;
  for (size_t j = (i + 1) & mask; cells[j].pos != kNoPos; j = (j + 1) & mask) {
    size_t home = cells[j].hash & mask;
    // Cell j moves back to i only if its home lies outside (i, j]: with mask 15, i 3 and j 5, home
    // 3 gives 2 >= 2 and moves, while home 4 gives 1 < 2 and stays.
    if (((j - home) & mask) >= ((j - i) & mask)) {
      cells[i] = cells[j];
      i = j;
    }
  }
  cells[i] = Large::Slot{};
  --large_->used;
}

void TJMemberTable::growIndex() {
  // Reinserts each slot by its stored hash alone, without reading any entry names.
  std::vector<Large::Slot> cells(large_->cells.size() * 2);
  for (const Large::Slot& s : large_->cells)
    if (s.pos != kNoPos) InsertSlot(cells, s);
  large_->cells.swap(cells);
}

void TJMemberTable::makeIndex() {
  auto* large = new Large;
  size_t size = 16;
  while (size < size_t(count_) * 4) size *= 2;
  try {
    large->cells.resize(size);
  } catch (...) {
    delete large;
    throw;
  }
  for (uint32_t i = 0; i < count_; ++i)
    InsertSlot(large->cells, Large::Slot{support::IndexHashOf(data_[i].Name(), false), i});
  // A small table is already in key order, so every entry starts in the ordered prefix.
  large->used = large->ordered = count_;
  large_ = large;
}

// Ordering changes only the layout, never the contents, so const readers may run it.
void TJMemberTable::order() const { const_cast<TJMemberTable*>(this)->orderEntries(); }

// Puts a large table's entries in key order: drops the removed ones, sorts the new ones and merges
// them in, then points the index at the new positions.
void TJMemberTable::orderEntries() {
  // A small table needs nothing, and neither does a large one with no appended or dead entries.
  if (!large_ || (large_->ordered == count_ && large_->dead == 0)) return;
  std::vector<uint32_t> fresh;
  for (uint32_t i = large_->ordered; i < count_; ++i)
    if (data_[i].key.size != kDead) fresh.push_back(i);
  std::sort(fresh.begin(), fresh.end(), [this](uint32_t a, uint32_t b) { return Before(data_[a], data_[b]); });
  // moved maps old positions to new ones so the index can be repointed; dead positions stay
  // kNoPos, and no slot refers to them.
  std::vector<uint32_t> moved(count_, kNoPos);
  uint32_t live = count_ - large_->dead;
  auto* merged = static_cast<Entry*>(support::AllocateSmallBlock(size_t(capacity_) * sizeof(Entry)));
  uint32_t n = 0, i = 0, f = 0;
  auto take = [&](uint32_t from) {
    moved[from] = n;
    std::memcpy(static_cast<void*>(merged + n++), static_cast<const void*>(data_ + from), sizeof(Entry));
  };
  while (i < large_->ordered || f < fresh.size()) {
    if (i < large_->ordered && data_[i].key.size == kDead) {
      data_[i].value.~TJValue();  // moved out already: holds nothing
      ++i;
    } else if (f == fresh.size() || (i < large_->ordered && Before(data_[i], data_[fresh[f]]))) {
      take(i++);
    } else {
      take(fresh[f++]);
    }
  }
  // Dead entries among the appended ones were left out of fresh and are destroyed here.
  for (uint32_t k = large_->ordered; k < count_; ++k)
    if (data_[k].key.size == kDead) data_[k].value.~TJValue();
  support::FreeSmallBlock(data_, size_t(capacity_) * sizeof(Entry));
  data_ = merged;
  // count_ now leaves out the dropped dead entries: 40 entries with 5 dead leave 35.
  count_ = live;
  for (Large::Slot& s : large_->cells)
    if (s.pos != kNoPos) s.pos = moved[s.pos];
  large_->ordered = count_;
  large_->dead = 0;
}

}  // namespace engine
