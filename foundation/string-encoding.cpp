// Strings from bytes in an encoding and strings back to bytes, data values and
// the text forms that C and platform interfaces take. No conversion writes or
// strips a byte order mark.
#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>
#include <utility>

#include "foundation/data.h"
#include "foundation/error.h"
#include "foundation/memory.h"
#include "foundation/string-private.h"

namespace {

// Converts between strings and encoded bytes through one table, which pairs a decoder with an
// encoder for each encoding and says whether units need their bytes swapped. Decoders produce
// UTF-16 units or native characters and leave the choice of storage to the string creators.
// Encoders return a newly allocated block that the caller then owns. Temporary blocks sit in
// Scratch, so an early return frees them unless Take has handed them on. Functions ending in
// AndRelease give up their input only on success.
bool CheckLength(uint64_t length) { return length <= kKrStringMaximumLength || KrErrorThrowOutOfMemory(); }

bool IsHighSurrogate(uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The overloads let SwapAll pick the width from its element type: 0x0041 becomes 0x4100 as a unit
// and 0x41000000 as a UTF-32 value.
void Swap(char16_t &x_unit) { x_unit = __builtin_bswap16(x_unit); }
void Swap(uint32_t &x_value) { x_value = __builtin_bswap32(x_value); }

template <typename T>
void SwapAll(T *items, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) Swap(items[i]);
}

// A buffer of the foundation's allocator that is freed unless handed on.
template <typename T>
struct Scratch {
  // Each block has one owner. Pass the pointer on with Take, since a copied Scratch would free the
  // same block twice.
  T *items = nullptr;
  ~Scratch() { KrMemoryDeallocate(items); }
  // Good for one call per object, as a second would overwrite the only pointer to the first block.
  bool Allocate(uint64_t count) {
    void *block;
    if (!KrMemoryAllocate(count * sizeof(T), block)) return false;
    items = static_cast<T *>(block);
    return true;
  }
  T *Take() { return std::exchange(items, nullptr); }
};

// The UTF-16 units of a string: its own for UTF-16 storage, else a widened
// copy; zero-terminated either way.
struct UnitsOf {
  // Points into the string's own cell or into widened, so it is valid only while this object lives
  // and the string keeps its buffer.
  const char16_t *units = nullptr;
  uint32_t count = 0;
  Scratch<char16_t> widened;
  bool Read(__KrString *string) {
    const KrStringCell *cell = KrStringContent(string);
    count = cell->length;
    if (!KrStringCellIsNative(cell)) {
      units = cell->units;
      return true;
    }
    if (!widened.Allocate(static_cast<uint64_t>(count) + 1)) return false;
    KrNativeCharsToUnicode(cell->native, count, widened.items);
    widened.items[count] = 0;
    units = widened.items;
    return true;
  }
};

// Every unit of a string through one of the string's range readers, with a
// zero after them.
template <typename T, uint32_t (*read)(__KrString *, KrRange, T *)>
bool CopyAll(__KrString *string, T *&r_items, uint32_t &r_count) {
  // One item per unit is enough for either reader, plus one for the zero. The reported count is
  // this length, not the reader's result.
  uint32_t length = KrStringGetLength(string);
  Scratch<T> items;
  if (!items.Allocate(static_cast<uint64_t>(length) + 1)) return false;
  read(string, {0, length}, items.items);
  items.items[length] = 0;
  r_items = items.Take();
  r_count = length;
  return true;
}

uint32_t UnitsBeforeZero(const char16_t *units, uint32_t count) {
  // Without a zero std::find returns the end, so the result is count and the whole text is kept.
  return static_cast<uint32_t>(std::find(units, units + count, u'\0') - units);
}

bool DecodeNative(const unsigned char *bytes, uint32_t byte_count, bool, __KrString *&r_string) {
  return KrStringCreateWithNativeChars(reinterpret_cast<const char *>(bytes), byte_count, r_string);
}

bool DecodeUtf8(const unsigned char *bytes, uint32_t byte_count, bool, __KrString *&r_string) {
  // The first call has no buffer and only measures; the second writes. The bytes C3 A9 measure as
  // one unit.
  size_t count = KrUtf8ToUtf16(bytes, byte_count, nullptr, 0);
  if (!CheckLength(count)) return false;
  Scratch<char16_t> units;
  // The extra unit keeps the request above zero bytes when the input decodes to nothing.
  if (!units.Allocate(count + 1)) return false;
  KrUtf8ToUtf16(bytes, byte_count, units.items, count);
  return KrStringCreateWithChars(units.items, static_cast<uint32_t>(count), r_string);
}

// An odd trailing byte is ignored.
bool DecodeUtf16(const unsigned char *bytes, uint32_t byte_count, bool swapped, __KrString *&r_string) {
  uint32_t count = byte_count / 2;
  // Units can be read in place only when they are in host order and suitably aligned. Otherwise
  // they go through a copy, which can also be swapped without touching the caller's bytes.
  if (!swapped && reinterpret_cast<uintptr_t>(bytes) % alignof(char16_t) == 0)
    return KrStringCreateWithChars(reinterpret_cast<const char16_t *>(bytes), count, r_string);
  Scratch<char16_t> units;
  if (!units.Allocate(static_cast<uint64_t>(count) + 1)) return false;
  std::memcpy(units.items, bytes, static_cast<size_t>(count) * 2);
  if (swapped) SwapAll(units.items, count);
  return KrStringCreateWithChars(units.items, count, r_string);
}

uint32_t ReadValue(const unsigned char *bytes, bool swapped) {
  uint32_t value;
  // The bytes may start at any address, so the value is copied out and not read through a cast
  // pointer.
  std::memcpy(&value, bytes, 4);
  if (swapped) Swap(value);
  return value;
}

// Surrogate values and values above 0x10FFFF spell no character: like
// malformed UTF-8 they are dropped, so that no value yields units of a code
// point it does not stand for (two surrogate values would otherwise make a
// pair, and a larger value units cut to 16 bits). One to three trailing bytes
// are ignored.
bool DecodeUtf32(const unsigned char *bytes, uint32_t byte_count, bool swapped, __KrString *&r_string) {
  auto is_character = [](uint32_t value) { return value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF); };
  uint32_t values = byte_count / 4;
  uint64_t count = 0;
  // This pass sizes the block for the next one. Both must apply the same filter and the same
  // 0x10000 limit, or the writes would run past the block.
  for (uint32_t i = 0; i < values; ++i) {
    uint32_t value = ReadValue(bytes + 4 * static_cast<size_t>(i), swapped);
    if (is_character(value)) count += value >= 0x10000 ? 2 : 1;
  }
  if (!CheckLength(count)) return false;
  Scratch<char16_t> units;
  if (!units.Allocate(count + 1)) return false;
  char16_t *unit = units.items;
  for (uint32_t i = 0; i < values; ++i) {
    uint32_t value = ReadValue(bytes + 4 * static_cast<size_t>(i), swapped);
    if (!is_character(value)) continue;
    // Larger values are split into a pair. For 0x1F600, 0xF600 >> 10 is 0x3D and gives 0xD83D; the
    // low ten bits are 0x200 and give 0xDE00. The low bits need no subtraction, as 0x10000 has
    // none of them set.
    if (value < 0x10000) {
      *unit++ = static_cast<char16_t>(value);
    } else {
      *unit++ = static_cast<char16_t>(0xD800 + ((value - 0x10000) >> 10));
      *unit++ = static_cast<char16_t>(0xDC00 + (value & 0x3FF));
    }
  }
  return KrStringCreateWithChars(units.items, static_cast<uint32_t>(count), r_string);
}

// Fits a converter that yields char text to the signature of the table. The outputs pass through
// unchanged apart from the pointer type, and byte order plays no part.
template <bool (*convert)(__KrString *, char *&, uint32_t &)>
bool EncodeChars(__KrString *string, bool, unsigned char *&r_bytes, uint32_t &r_byte_count) {
  char *chars;
  if (!convert(string, chars, r_byte_count)) return false;
  r_bytes = reinterpret_cast<unsigned char *>(chars);
  return true;
}

bool EncodeUtf16(__KrString *string, bool swapped, unsigned char *&r_bytes, uint32_t &r_byte_count) {
  char16_t *units;
  uint32_t count;
  if (!KrStringConvertToUnicode(string, units, count)) return false;
  // Swapping in place is possible because the units are a fresh block and never the string's own
  // storage.
  if (swapped) SwapAll(units, count);
  r_bytes = reinterpret_cast<unsigned char *>(units);
  r_byte_count = 2 * count;
  return true;
}

bool EncodeUtf32(__KrString *string, bool swapped, unsigned char *&r_bytes, uint32_t &r_byte_count) {
  uint32_t *values;
  uint32_t count;
  if (!KrStringConvertToUTF32(string, values, count)) return false;
  // The byte count has to fit in 32 bits: 0x40000000 values would make 4 * count wrap to 0.
  if (count > UINT32_MAX / 4) {
    KrMemoryDeallocate(values);
    return KrErrorThrowOutOfMemory();
  }
  if (swapped) SwapAll(values, count);
  r_bytes = reinterpret_cast<unsigned char *>(values);
  r_byte_count = 4 * count;
  return true;
}

// A null decode marks a code without an encoding, which RowOf reports as null.
struct EncodingRow {
  bool (*decode)(const unsigned char *bytes, uint32_t byte_count, bool swapped, __KrString *&r_string);
  bool (*encode)(__KrString *string, bool swapped, unsigned char *&r_bytes, uint32_t &r_byte_count);
  // Whether the encoding's byte order is the reverse of the host's.
  bool swapped;
};

// Settles swapping for the rows with a fixed byte order: 5 and 7 swap on a big-endian host, 6 and
// 8 on a little-endian one. Rows 9 and 10 follow the host and never swap.
constexpr bool kHostIsLittle = std::endian::native == std::endian::little;

// Indexed by encoding code; codes 2 and 3 have no row.
constexpr EncodingRow kEncodings[] = {
    {DecodeNative, EncodeChars<KrStringConvertToAscii>, false},
    {DecodeNative, EncodeChars<KrStringConvertToNative>, false},
    {nullptr, nullptr, false},
    {nullptr, nullptr, false},
    {DecodeUtf8, EncodeChars<KrStringConvertToUTF8>, false},
    {DecodeUtf16, EncodeUtf16, !kHostIsLittle},
    {DecodeUtf16, EncodeUtf16, kHostIsLittle},
    {DecodeUtf32, EncodeUtf32, !kHostIsLittle},
    {DecodeUtf32, EncodeUtf32, kHostIsLittle},
    {DecodeUtf16, EncodeUtf16, false},
    {DecodeUtf32, EncodeUtf32, false},
};

const EncodingRow *RowOf(KrStringEncoding encoding) {
  // The size test must come first, as it keeps an unknown code from indexing past the table.
  if (encoding >= std::size(kEncodings) || kEncodings[encoding].decode == nullptr) return nullptr;
  return &kEncodings[encoding];
}

bool EncodeUtf8(const char16_t *units, uint32_t count, char *&r_bytes, uint32_t &r_byte_count) {
  size_t size = KrUtf16ToUtf8(units, count, nullptr, 0);
  // Checked before the cast below, which would cut a larger size to 32 bits.
  if (size >= UINT32_MAX) return KrErrorThrowOutOfMemory();
  Scratch<char> bytes;
  if (!bytes.Allocate(size + 1)) return false;
  KrUtf16ToUtf8(units, count, reinterpret_cast<unsigned char *>(bytes.items), size);
  bytes.items[size] = 0;
  r_bytes = bytes.Take();
  r_byte_count = static_cast<uint32_t>(size);
  return true;
}

}  // namespace

bool KrStringCreateWithBytes(const void *bytes, uint32_t byte_count, KrStringEncoding encoding, bool,
                             __KrString *&r_string) {
  const EncodingRow *row = RowOf(encoding);
  if (row == nullptr) return false;
  // Empty input never reaches a decoder, so bytes is not read and may be null here.
  if (byte_count == 0) return KrStringCreateWithNativeChars(nullptr, 0, r_string);
  return row->decode(static_cast<const unsigned char *>(bytes), byte_count, row->swapped, r_string);
}

bool KrStringCreateWithBytesAndRelease(void *bytes, uint32_t byte_count, KrStringEncoding encoding, bool is_external,
                                       __KrString *&r_string) {
  const EncodingRow *row = RowOf(encoding);
  if (row == nullptr) return false;
  // Native bytes are the string's storage as they are.
  if (row->decode == DecodeNative)
    return KrStringCreateWithNativeCharsAndRelease(static_cast<char *>(bytes), byte_count, r_string);
  // The other decoders build new storage, so the input block is still the caller's until the
  // string exists.
  if (!KrStringCreateWithBytes(bytes, byte_count, encoding, is_external, r_string)) return false;
  KrMemoryDeallocate(bytes);
  return true;
}

bool KrStringDecode(__KrData *data, KrStringEncoding encoding, bool is_external, __KrString *&r_string) {
  return KrStringCreateWithBytes(KrDataGetBytePtr(data), KrDataGetLength(data), encoding, is_external, r_string);
}

bool KrStringDecodeAndRelease(__KrData *data, KrStringEncoding encoding, bool is_external, __KrString *&r_string) {
  if (!KrStringDecode(data, encoding, is_external, r_string)) return false;
  KrValueRelease(data);
  return true;
}

bool KrStringCreateWithDataAsLatin1(__KrData *data, bool, __KrString *&r_string) {
  uint32_t count = KrDataGetLength(data);
  if (count == 0) return KrStringCreateWithNativeChars(nullptr, 0, r_string);
  if (!CheckLength(count)) return false;
  Scratch<char16_t> units;
  if (!units.Allocate(static_cast<uint64_t>(count) + 1)) return false;
  const unsigned char *bytes = KrDataGetBytePtr(data);
  // Each byte becomes the unit of equal value, E9 giving 0x00E9, without a look at the native
  // character set. The unsigned source type keeps high bytes from being sign-extended.
  std::copy(bytes, bytes + count, units.items);
  units.items[count] = 0;
  if (!KrStringCreateWithBuffer(units.items, count, 0, kKrStringFlagIsUnicode, r_string)) return false;
  // The string owns the units from here on. Without this the destructor would free its text.
  units.Take();
  return true;
}

bool KrStringConvertToBytes(__KrString *string, KrStringEncoding encoding, bool, unsigned char *&r_bytes,
                            uint32_t &r_byte_count) {
  const EncodingRow *row = RowOf(encoding);
  return row != nullptr && row->encode(string, row->swapped, r_bytes, r_byte_count);
}

bool KrStringEncode(__KrString *string, KrStringEncoding encoding, bool is_external, __KrData *&r_data) {
  unsigned char *bytes;
  uint32_t byte_count;
  if (!KrStringConvertToBytes(string, encoding, is_external, bytes, byte_count)) return false;
  if (KrDataCreateWithBytesAndRelease(bytes, byte_count, r_data)) return true;
  // The data value did not take the bytes, so they are still to be freed here.
  KrMemoryDeallocate(bytes);
  return false;
}

bool KrStringEncodeAndRelease(__KrString *string, KrStringEncoding encoding, bool is_external, __KrData *&r_data) {
  if (!KrStringEncode(string, encoding, is_external, r_data)) return false;
  KrValueRelease(string);
  return true;
}

bool KrStringConvertToAscii(__KrString *string, char *&r_chars, uint32_t &r_count) {
  char *chars;
  uint32_t count;
  if (!KrStringConvertToNative(string, chars, count)) return false;
  // The cast matters where char is signed: 0xE9 would be negative there and slip through the
  // comparison.
  std::replace_if(chars, chars + count, [](char c) { return static_cast<unsigned char>(c) > 0x7F; }, '?');
  r_chars = chars;
  r_count = count;
  return true;
}

bool KrStringConvertToNative(__KrString *string, char *&r_chars, uint32_t &r_count) {
  return CopyAll<char, KrStringGetNativeChars>(string, r_chars, r_count);
}

bool KrStringNormalizeAndConvertToNative(__KrString *string, char *&r_chars, uint32_t &r_count) {
  const KrStringCell *cell = KrStringContent(string);
  // Native text has no combining marks, so it is its own normal form.
  if (KrStringCellIsNative(cell)) return KrStringConvertToNative(string, r_chars, r_count);
  Scratch<char16_t> normal;
  uint32_t count;
  // Composing comes before conversion so that e followed by U+0301 becomes the single unit U+00E9,
  // which can have a native character; a separate accent would be replaced.
  if (!KrUnicodeNormalizeNFC(cell->units, cell->length, normal.items, count)) return false;
  Scratch<char> chars;
  if (!chars.Allocate(static_cast<uint64_t>(count) + 1)) return false;
  uint32_t converted;
  // Lossy on purpose: units without a native character become '?'.
  (void)KrUnicodeCharsToNative(normal.items, count, chars.items, converted, '?');
  chars.items[converted] = 0;
  r_chars = chars.Take();
  r_count = converted;
  return true;
}

bool KrStringConvertToUnicode(__KrString *string, char16_t *&r_units, uint32_t &r_count) {
  return CopyAll<char16_t, KrStringGetChars>(string, r_units, r_count);
}

bool KrStringConvertToUTF8(__KrString *string, char *&r_bytes, uint32_t &r_byte_count) {
  const KrStringCell *cell = KrStringContent(string);
  // ASCII text is its own UTF-8 form.
  if (KrStringCellIsNative(cell) &&
      std::all_of(cell->native, cell->native + cell->length, [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return KrStringConvertToNative(string, r_bytes, r_byte_count);
  UnitsOf units;
  // The units may belong to a temporary copy, so they are encoded while the reader object is still
  // alive.
  return units.Read(string) && EncodeUtf8(units.units, units.count, r_bytes, r_byte_count);
}

bool KrStringConvertToUTF8String(__KrString *string, char *&r_bytes) {
  uint32_t byte_count;
  return KrStringConvertToUTF8(string, r_bytes, byte_count);
}

bool KrStringConvertToUTF32(__KrString *string, uint32_t *&r_codepoints, uint32_t &r_count) {
  UnitsOf units;
  if (!units.Read(string)) return false;
  Scratch<uint32_t> values;
  // A value comes from one or two units, so the unit count is an upper bound.
  if (!values.Allocate(static_cast<uint64_t>(units.count) + 1)) return false;
  uint32_t count = 0;
  for (uint32_t i = 0; i < units.count; ++i) {
    uint32_t unit = units.units[i];
    // The second test keeps the read of the next unit inside the text, so a high surrogate in last
    // place is copied as it stands.
    if (IsHighSurrogate(unit) && i + 1 < units.count) {
      uint32_t low = units.units[++i];
      if (!IsLowSurrogate(low)) return false;
      // Joins the ten low bits of each half: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 =
      // 0x1F600.
      unit = 0x10000 + ((unit & 0x3FF) << 10) + (low & 0x3FF);
    }
    values.items[count++] = unit;
  }
  values.items[count] = 0;
  // Each pair leaves one item unused, so the block is cut to the values and their zero.
  if (count < units.count) {
    void *shrunk;
    if (!KrMemoryReallocate(values.items, (static_cast<size_t>(count) + 1) * 4, shrunk)) return false;
    values.items = static_cast<uint32_t *>(shrunk);
  }
  r_codepoints = values.Take();
  r_count = count;
  return true;
}

bool KrStringConvertToCString(__KrString *string, char *&r_text) {
  uint32_t count;
  // The count is dropped, so a reader that relies on the terminator stops at the first zero within
  // the text.
  return KrStringConvertToNative(string, r_text, count);
}

bool KrStringNormalizeAndConvertToCString(__KrString *string, char *&r_text) {
  uint32_t count;
  return KrStringNormalizeAndConvertToNative(string, r_text, count);
}

bool KrStringConvertToWString(__KrString *string, char16_t *&r_units) {
  uint32_t count;
  return KrStringConvertToUnicode(string, r_units, count);
}

// The units follow a u32 byte count, as the system lays out its OLE strings.
bool KrStringConvertToBSTR(__KrString *string, char16_t *&r_bstr) {
  UnitsOf units;
  if (!units.Read(string)) return false;
  // Text from the first zero on is left out, so the stored byte count and a search for the
  // terminator give the same length.
  uint32_t count = UnitsBeforeZero(units.units, units.count);
  Scratch<unsigned char> block;
  // For "ab" this is 4 + 3 * 2 = 10 bytes, and the stored count is 4, as it covers neither itself
  // nor the terminator.
  if (!block.Allocate(4 + (static_cast<uint64_t>(count) + 1) * 2)) return false;
  uint32_t byte_count = 2 * count;
  std::memcpy(block.items, &byte_count, 4);
  char16_t *bstr = reinterpret_cast<char16_t *>(block.items + 4);
  std::memcpy(bstr, units.units, byte_count);
  bstr[count] = 0;
  block.Take();
  // The result points four bytes into its block, so it has to be freed with KrStringFreeBSTR and
  // not passed to KrMemoryDeallocate directly.
  r_bstr = bstr;
  return true;
}

void KrStringFreeBSTR(char16_t *bstr) {
  // Null is tested first because stepping back from it would give a bogus address.
  if (bstr != nullptr) KrMemoryDeallocate(reinterpret_cast<unsigned char *>(bstr) - 4);
}

bool KrStringConvertToSysString(__KrString *string, char *&r_bytes, uint32_t &r_byte_count) {
  const char16_t *units = KrStringGetCharPtr(string);
  if (units == nullptr) return false;
  // As with the OLE form, the text ends before its first zero. The units still belong to the
  // string and are not freed here.
  return EncodeUtf8(units, UnitsBeforeZero(units, KrStringGetLength(string)), r_bytes, r_byte_count);
}
