// The name table: one chained hash table over every name, indexed by the
// caseless hash of the text. A chain holds whole caseless groups, each as its
// key (the group's first name) followed by its other members, so a lookup
// tests one name per group and searches only the group that matches.
#include "foundation/name.h"

#include "foundation/error.h"
#include "foundation/memory.h"
#include "foundation/name-private.h"
#include "foundation/value-private.h"

__KrName *kKrEmptyName = nullptr;
__KrName *kKrTrueName = nullptr;
__KrName *kKrFalseName = nullptr;

namespace {

// The 32-bit hash is kept in pieces: bits 0-27 in the flags word, bits 28-29
// in the tag of next and bits 30-31 in the tag of key. Cells come from the
// allocator aligned, so the two low bits of a cell pointer are free.
struct NameCell : __KrName {
  uintptr_t next;
  uintptr_t key;
  // The string, its low bit set when the text is an index's decimal text.
  uintptr_t string;
};

constexpr uintptr_t kTagMask = 3;
constexpr uintptr_t kIndexTextTag = 1;
constexpr uint32_t kFlagsHashMask = 0x0FFFFFFFu;
constexpr uint32_t kMinimumBucketCount = 1024;
// The longest decimal text of an i32: a sign and ten digits.
constexpr uint32_t kIndexTextLength = 11;

NameCell **s_buckets = nullptr;
uint32_t s_bucket_count = 0;
uint32_t s_group_count = 0;
uint32_t s_generation = 0;
// The names of the KrNAME use sites, held until the foundation stops.
__KrName **s_statics = nullptr;
uint32_t s_static_count = 0;

NameCell *CellOf(__KrName *name) { return static_cast<NameCell *>(name); }
NameCell *CellOf(__KrValue *value) { return CellOf(static_cast<__KrName *>(value)); }

NameCell *Pointer(uintptr_t tagged) { return reinterpret_cast<NameCell *>(tagged & ~kTagMask); }
uintptr_t Tagged(const NameCell *cell, uintptr_t tag) { return reinterpret_cast<uintptr_t>(cell) | tag; }

NameCell *NextOf(const NameCell *cell) { return Pointer(cell->next); }
NameCell *KeyOf(const NameCell *cell) { return Pointer(cell->key); }
void SetNext(NameCell *cell, const NameCell *next) { cell->next = Tagged(next, cell->next & kTagMask); }

uint32_t HashOf(const NameCell *cell) {
  return (cell->flags & kFlagsHashMask) | static_cast<uint32_t>(cell->next & kTagMask) << 28 |
         static_cast<uint32_t>(cell->key & kTagMask) << 30;
}

void SetHash(NameCell *cell, uint32_t hash) {
  cell->flags = (cell->flags & ~kFlagsHashMask) | (hash & kFlagsHashMask);
  cell->next = (cell->next & ~kTagMask) | ((hash >> 28) & kTagMask);
  cell->key = (cell->key & ~kTagMask) | (hash >> 30);
}

__KrString *StringOf(const NameCell *cell) { return reinterpret_cast<__KrString *>(cell->string & ~kIndexTextTag); }

KrNameText TextOf(const NameCell *cell) { return KrNameTextOfString(StringOf(cell)); }

// Whether the text is an index's decimal text exactly as KrNameFormatIndex
// writes it (no sign but "-", no leading zero, within the 32-bit range), and
// which index.
bool IsIndexText(const KrNameText &text, int32_t &r_index) {
  if (text.length == 0 || text.length > kIndexTextLength) return false;
  auto unit = [&text](uint32_t at) -> uint32_t {
    return text.native ? static_cast<const unsigned char *>(text.chars)[at] : static_cast<const char16_t *>(text.chars)[at];
  };
  const bool negative = unit(0) == '-';
  const uint32_t first = negative ? 1 : 0;
  if (first == text.length || (unit(first) == '0' && (text.length != first + 1 || negative))) return false;
  int64_t magnitude = 0;
  for (uint32_t at = first; at < text.length; ++at) {
    const uint32_t digit = unit(at) - '0';
    if (digit > 9) return false;
    magnitude = magnitude * 10 + digit;
  }
  const int64_t value = negative ? -magnitude : magnitude;
  if (value < INT32_MIN || value > INT32_MAX) return false;
  r_index = static_cast<int32_t>(value);
  return true;
}

uint32_t BucketOf(uint32_t hash) { return hash & (s_bucket_count - 1); }

// The group caselessly equal to a text, and its name of exactly that text.
struct Match {
  NameCell *key;
  NameCell *name;
};

Match Find(const KrNameText &text, uint32_t hash) {
  NameCell *cell = s_buckets[BucketOf(hash)];
  while (cell != nullptr) {
    // Every group starts with its key.
    NameCell *key = cell;
    if (HashOf(key) == hash) {
      KrNameText key_text = TextOf(key);
      if (KrNameTextIsEqualExact(text, key_text)) return {key, key};
      if (KrNameTextIsEqualCaseless(text, key_text)) {
        for (NameCell *member = NextOf(key); member != nullptr && KeyOf(member) == key; member = NextOf(member))
          if (KrNameTextIsEqualExact(text, TextOf(member))) return {key, member};
        return {key, nullptr};
      }
    }
    do cell = NextOf(cell);
    while (cell != nullptr && KeyOf(cell) == key);
  }
  return {nullptr, nullptr};
}

// Moves the names of buckets first to end - 1 to their buckets under a new
// count. Runs of names bound for one bucket move together, so a group (whose
// names share a hash) stays whole with its key first.
void KrNameTableRehash(uint32_t first, uint32_t end, uint32_t new_count) {
  uint32_t mask = new_count - 1;
  for (uint32_t bucket = first; bucket < end; ++bucket) {
    NameCell *previous = nullptr;
    NameCell *run = s_buckets[bucket];
    while (run != nullptr) {
      uint32_t target = HashOf(run) & mask;
      NameCell *last = run;
      while (NextOf(last) != nullptr && (HashOf(NextOf(last)) & mask) == target) last = NextOf(last);
      NameCell *after = NextOf(last);
      if (target != bucket) {
        if (previous == nullptr)
          s_buckets[bucket] = after;
        else
          SetNext(previous, after);
        SetNext(last, s_buckets[target]);
        s_buckets[target] = run;
      } else {
        previous = last;
      }
      run = after;
    }
  }
}

// A table that cannot grow works on at its size, only more crowded.
void Grow() {
  uint32_t count = s_bucket_count;
  if (count > 0x7FFFFFFFu) return;
  if (!KrMemoryResizeArray(count * 2, s_buckets, count)) {
    KrErrorReset();
    return;
  }
  KrNameTableRehash(0, s_bucket_count, count);
  s_bucket_count = count;
}

void ShrinkIfSparse() {
  if (s_bucket_count <= kMinimumBucketCount) return;
  if (static_cast<uint64_t>(s_group_count) * 16 / s_bucket_count >= 5) return;
  uint32_t half = s_bucket_count / 2;
  KrNameTableRehash(half, s_bucket_count, half);
  // The names already sit in the lower half, so the table works at half size
  // even when the allocator cannot give the upper half back.
  uint32_t count = s_bucket_count;
  if (!KrMemoryResizeArray(half, s_buckets, count)) KrErrorReset();
  s_bucket_count = half;
}

bool Unlink(NameCell *cell) {
  uint32_t bucket = BucketOf(HashOf(cell));
  NameCell *previous = nullptr;
  for (NameCell *at = s_buckets[bucket]; at != nullptr; previous = at, at = NextOf(at)) {
    if (at != cell) continue;
    if (previous == nullptr)
      s_buckets[bucket] = NextOf(cell);
    else
      SetNext(previous, NextOf(cell));
    return true;
  }
  return false;
}

bool MakeString(const KrNameText &text, __KrString *source, __KrString *&r_string) {
  if (source != nullptr) return KrStringCopy(source, r_string);
  if (text.native) return KrStringCreateWithNativeChars(static_cast<const char *>(text.chars), text.length, r_string);
  return KrStringCreateWithChars(static_cast<const char16_t *>(text.chars), text.length, r_string);
}

// The name of a text; a new name gets its string from the source string when
// there is one, else from the text itself.
bool Create(const KrNameText &text, __KrString *source, __KrName *&r_name) {
  if (text.length == 0 && kKrEmptyName != nullptr) {
    r_name = KrValueRetain(kKrEmptyName);
    return true;
  }
  uint32_t hash = KrNameTextHashCaseless(text);
  Match match = Find(text, hash);
  if (match.name != nullptr) {
    r_name = KrValueRetain(static_cast<__KrName *>(match.name));
    return true;
  }
  // Read before the copy: copying a mutable source may move its text.
  int32_t index;
  const uintptr_t tag = IsIndexText(text, index) ? kIndexTextTag : 0;
  __KrString *string;
  if (!MakeString(text, source, string)) return false;
  __KrValue *value;
  if (!KrValueCreate(kKrValueTypeCodeName, sizeof(NameCell), value)) {
    KrValueRelease(string);
    return false;
  }
  NameCell *cell = CellOf(value);
  cell->string = reinterpret_cast<uintptr_t>(string) | tag;
  if (match.key != nullptr) {
    cell->key = Tagged(match.key, 0);
    cell->next = Tagged(NextOf(match.key), 0);
    SetNext(match.key, cell);
    KrValueRetain(static_cast<__KrName *>(match.key));
  } else {
    if (s_group_count == s_bucket_count) Grow();
    uint32_t bucket = BucketOf(hash);
    cell->key = Tagged(cell, 0);
    cell->next = Tagged(s_buckets[bucket], 0);
    s_buckets[bucket] = cell;
    s_group_count += 1;
  }
  SetHash(cell, hash);
  r_name = cell;
  return true;
}

// Decimal text of an index, written two digits at a time from the end.
uint32_t KrNameFormatIndex(int32_t index, char (&r_text)[kIndexTextLength]) {
  static const char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  uint32_t magnitude = index < 0 ? 0u - static_cast<uint32_t>(index) : static_cast<uint32_t>(index);
  char digits[kIndexTextLength];
  uint32_t start = kIndexTextLength;
  while (magnitude >= 100) {
    uint32_t pair = magnitude % 100 * 2;
    magnitude /= 100;
    digits[--start] = kPairs[pair + 1];
    digits[--start] = kPairs[pair];
  }
  if (magnitude >= 10) {
    digits[--start] = kPairs[magnitude * 2 + 1];
    digits[--start] = kPairs[magnitude * 2];
  } else {
    digits[--start] = static_cast<char>('0' + magnitude);
  }
  uint32_t length = 0;
  if (index < 0) r_text[length++] = '-';
  while (start < kIndexTextLength) r_text[length++] = digits[start++];
  return length;
}

bool KeepStatic(__KrName *name) {
  if (!KrMemoryResizeArray(s_static_count + 1, s_statics, s_static_count)) return false;
  s_statics[s_static_count - 1] = name;
  return true;
}

void KrNameDestroy(__KrValue *value) {
  NameCell *cell = CellOf(value);
  NameCell *key = KeyOf(cell);
  bool linked = s_buckets != nullptr && Unlink(cell);
  if (key != cell) {
    KrValueRelease(static_cast<__KrName *>(key));
  } else if (linked) {
    s_group_count -= 1;
    ShrinkIfSparse();
  }
  KrValueRelease(StringOf(cell));
}

uint32_t HashName(__KrValue *value) { return HashOf(CellOf(value)); }

bool DescribeName(__KrValue *value, __KrString *&r_description) {
  return KrStringCopy(StringOf(CellOf(value)), r_description);
}

}  // namespace

// Names are immutable and unique: a copy is the name itself, equality identity.
const KrValueKind kKrNameValueKind = {KrNameDestroy, nullptr, nullptr, HashName, DescribeName};

bool KrNameCreate(__KrString *string, __KrName *&r_name) { return Create(KrNameTextOfString(string), string, r_name); }

bool KrNameCreateAndRelease(__KrString *string, __KrName *&r_name) {
  if (!KrNameCreate(string, r_name)) return false;
  KrValueRelease(string);
  return true;
}

bool KrNameCreateWithChars(const char16_t *chars, uint32_t count, __KrName *&r_name) {
  return Create({chars, count, false}, nullptr, r_name);
}

bool KrNameCreateWithNativeChars(const char *chars, uint32_t count, __KrName *&r_name) {
  return Create({chars, count, true}, nullptr, r_name);
}

bool KrNameCreateWithIndex(int32_t index, __KrName *&r_name) {
  char text[kIndexTextLength];
  uint32_t length = KrNameFormatIndex(index, text);
  return Create({text, length, true}, nullptr, r_name);
}

__KrName *KrNameLookupCaseless(__KrString *string) {
  KrNameText text = KrNameTextOfString(string);
  return Find(text, KrNameTextHashCaseless(text)).key;
}

__KrName *KrNameLookupIndex(int32_t index) {
  char text[kIndexTextLength];
  KrNameText view = {text, KrNameFormatIndex(index, text), true};
  return Find(view, KrNameTextHashCaseless(view)).name;
}

bool KrNameGetIndex(__KrName *name, int32_t &r_index) {
  const NameCell *cell = CellOf(name);
  return (cell->string & kIndexTextTag) != 0 && IsIndexText(TextOf(cell), r_index);
}

uint32_t KrNameGetKeyHash(__KrName *name) {
  int32_t index;
  return KrNameGetIndex(name, index) ? static_cast<uint32_t>(index) : HashOf(CellOf(name));
}

__KrString *KrNameGetString(__KrName *name) { return StringOf(CellOf(name)); }

uintptr_t KrNameGetCaselessSearchKey(__KrName *name) { return reinterpret_cast<uintptr_t>(KeyOf(CellOf(name))); }

bool KrNameIsEmpty(__KrName *name) { return name == kKrEmptyName; }

bool KrNameIsEqualTo(__KrName *name, __KrName *other, KrStringOptions options) {
  if (name == other) return true;
  switch (options) {
    case kKrStringOptionCompareExact:
      return false;
    case kKrStringOptionCompareCaselessNonliteral:
      return KrNameIsEqualToCaseless(name, other);
    default:
      return KrStringIsEqualTo(StringOf(CellOf(name)), StringOf(CellOf(other)), options);
  }
}

bool KrNameIsEqualToCaseless(__KrName *name, __KrName *other) { return KeyOf(CellOf(name)) == KeyOf(CellOf(other)); }

__KrName *KrStaticNameGet(KrStaticName &x_slot, __KrString *(*string)()) {
  if (x_slot.name != nullptr && x_slot.generation == s_generation) return x_slot.name;
  __KrString *text = string();
  if (text == nullptr) return nullptr;
  __KrName *name;
  if (!KrNameCreate(text, name)) return nullptr;
  if (!KeepStatic(name)) {
    KrValueRelease(name);
    return nullptr;
  }
  x_slot.name = name;
  x_slot.generation = s_generation;
  return name;
}

uint32_t KrNameTableGetBucketCount() { return s_bucket_count; }
uint32_t KrNameTableGetGroupCount() { return s_group_count; }

bool KrNameInitialize() {
  if (!KrNameFoldInitialize()) return false;
  s_generation += 1;
  if (!KrMemoryNewArray(kMinimumBucketCount, s_buckets)) return false;
  s_bucket_count = kMinimumBucketCount;
  s_group_count = 0;
  return KrNameCreate(kKrEmptyString, kKrEmptyName) && KrNameCreate(kKrTrueString, kKrTrueName) &&
         KrNameCreate(kKrFalseString, kKrFalseName);
}

void KrNameFinalize() {
  for (uint32_t i = 0; i < s_static_count; ++i) KrValueRelease(s_statics[i]);
  KrMemoryDeleteArray(s_statics);
  s_statics = nullptr;
  s_static_count = 0;
  KrValueRelease(kKrFalseName);
  KrValueRelease(kKrTrueName);
  KrValueRelease(kKrEmptyName);
  kKrFalseName = kKrTrueName = kKrEmptyName = nullptr;
  KrMemoryDeleteArray(s_buckets);
  s_buckets = nullptr;
  s_bucket_count = 0;
  s_group_count = 0;
}
