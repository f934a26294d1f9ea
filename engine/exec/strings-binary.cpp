// binaryEncode and binaryDecode over one table of field letters. Decoding
// reads a field only once the data holds every byte it needs, so no count
// in a format makes it read past the data or allocate more than the data
// could fill; encoding writes as it goes, each field's bytes checked
// against the 32-bit length of a data value.
#include "engine/exec/strings-binary.h"

#include <bit>
#include <climits>
#include <cstring>

#include "engine/exec/strings-private.h"
#include "engine/exec/strings.h"
#include "engine/script/exec-errors.h"
#include "foundation/data.h"
#include "foundation/memory.h"
#include "foundation/number.h"
#include "foundation/string-index.h"

namespace {

// Turns script values into packed bytes and back, as a format string directs. Both entry points
// walk the format with KrStringsBinaryFormatNext, which yields a letter, a count and an encoding,
// and pass each field to an Encoder or a Decoder. Letters are looked up in one table, whose kind
// and width steer both directions. The encoder takes its values in order and appends to one
// growing data; the decoder moves a byte position and a slot index forward, never back. Either one
// stops at the first field that fails.
enum class Kind : uint8_t {
  kNulText,    // a
  kSpaceText,  // A
  kBitsLow,    // b
  kBitsHigh,   // B
  kHexLow,     // h
  kHexHigh,    // H
  kNumber,     // c C s S n m i I N M f d
  kEncodedNul,    // u
  kEncodedSpace,  // U
  kFiller,        // x
};

// Only kNumber rows have a width. The other rows hold 0 there and must not reach the number
// helpers: NumberFromBits would shift a 64-bit value by 64, which is undefined.
struct Letter {
  char letter;
  Kind kind;
  // Numbers: bytes per repeat, byte order, and how the value is cut to an
  // integer (through 32 signed bits, else 64) and read back (signed or not).
  uint8_t width;
  bool big_endian;
  bool is_signed;
  bool is_real;
};

constexpr Letter kLetters[] = {
    {'a', Kind::kNulText, 0, false, false, false},     {'A', Kind::kSpaceText, 0, false, false, false},
    {'b', Kind::kBitsLow, 0, false, false, false},     {'B', Kind::kBitsHigh, 0, false, false, false},
    {'h', Kind::kHexLow, 0, false, false, false},      {'H', Kind::kHexHigh, 0, false, false, false},
    {'c', Kind::kNumber, 1, false, true, false},       {'C', Kind::kNumber, 1, false, false, false},
    {'s', Kind::kNumber, 2, false, true, false},       {'S', Kind::kNumber, 2, false, false, false},
    {'n', Kind::kNumber, 2, true, true, false},        {'m', Kind::kNumber, 2, true, false, false},
    {'i', Kind::kNumber, 4, false, true, false},       {'I', Kind::kNumber, 4, false, false, false},
    {'N', Kind::kNumber, 4, true, true, false},        {'M', Kind::kNumber, 4, true, false, false},
    {'f', Kind::kNumber, 4, false, true, true},        {'d', Kind::kNumber, 8, false, true, true},
    {'u', Kind::kEncodedNul, 0, false, false, false},  {'U', Kind::kEncodedSpace, 0, false, false, false},
    {'x', Kind::kFiller, 0, false, false, false},
};

const Letter *LetterOf(char16_t letter) {
  for (const Letter &row : kLetters)
    if (row.letter == letter) return &row;
  return nullptr;
}

// Toward zero; outside the signed 32-bit range (and for NaN) the value the
// processor's conversion gives there, the lowest integer.
int64_t Truncate32(double x) {
  // The test is negated so that NaN, which fails both comparisons, takes this branch too. The
  // lower bound lies one below INT32_MIN because -2147483648.5 still truncates to a value that
  // fits.
  if (!(x > -2147483649.0 && x < 2147483648.0)) return INT32_MIN;
  return static_cast<int32_t>(x);
}

int64_t Truncate64(double x) {
  if (!(x >= -9223372036854775808.0 && x < 9223372036854775808.0)) return INT64_MIN;
  return static_cast<int64_t>(x);
}

// The bits a number letter writes, in its low width bytes.
uint64_t NumberBits(const Letter &letter, double x) {
  if (letter.is_real && letter.width == 4) return std::bit_cast<uint32_t>(static_cast<float>(x));
  if (letter.is_real) return std::bit_cast<uint64_t>(x);
  return static_cast<uint64_t>(letter.is_signed ? Truncate32(x) : Truncate64(x));
}

double NumberFromBits(const Letter &letter, uint64_t bits) {
  if (letter.is_real && letter.width == 4) return std::bit_cast<float>(static_cast<uint32_t>(bits));
  if (letter.is_real) return std::bit_cast<double>(bits);
  if (!letter.is_signed) return static_cast<double>(bits);
  // Moves the field's top bit up to bit 63 and shifts back down with the sign: for the two bytes
  // of 0xFFFE the shift is 48 and the result is -2.
  const unsigned shift = 64 - 8 * letter.width;
  return static_cast<double>(static_cast<int64_t>(bits << shift) >> shift);
}

// Bit and hex fields: digits of one or four bits, packed from the low end
// of each byte (b, h) or from its high end (B, H).
struct Packing {
  unsigned width;
  bool low_first;
  unsigned perByte() const { return 8 / width; }
  // For bits, index 10 has place 2: b shifts by 2, B by 8 - 1 * 3 = 5. For hex, H puts index 0 at
  // shift 4 and index 1 at shift 0, and h does the reverse.
  unsigned shift(uint32_t index) const {
    const unsigned place = index % perByte();
    return low_first ? place * width : 8 - width * (place + 1);
  }
};

// Relies on the four bit and hex kinds standing together in Kind; a new kind put between them
// would count as packed.
bool IsPacked(Kind kind) { return kind >= Kind::kBitsLow && kind <= Kind::kHexHigh; }

Packing PackingOf(Kind kind) {
  const bool bits = kind == Kind::kBitsLow || kind == Kind::kBitsHigh;
  return {bits ? 1u : 4u, kind == Kind::kBitsLow || kind == Kind::kHexLow};
}

int HexValue(char digit) {
  if (digit >= '0' && digit <= '9') return digit - '0';
  if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
  if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
  return -1;
}

// A buffer of the foundation's allocator, freed unless handed on.
struct Bytes {
  char *chars = nullptr;
  uint32_t count = 0;
  Bytes() = default;
  Bytes(const Bytes &) = delete;
  Bytes &operator=(const Bytes &) = delete;
  ~Bytes() { KrMemoryDeallocate(chars); }
};

// The encoded form of a string in an encoding; false when the encoding has
// no coding of the foundation's.
bool Encode(__KrString *string, KrStringEncoding encoding, Bytes &r_bytes) {
  // The local pointer reaches chars only after success, so the destructor never frees an unset
  // one. r_bytes must be empty on entry, as an earlier buffer would be overwritten without being
  // freed.
  unsigned char *bytes;
  if (!KrStringConvertToBytes(string, encoding, false, bytes, r_bytes.count)) return false;
  r_bytes.chars = reinterpret_cast<char *>(bytes);
  return true;
}

bool EncodedSpace(KrStringEncoding encoding, Bytes &r_bytes) {
  KrAutoValue<__KrString> space;
  return KrStringCreateWithNativeChars(" ", 1, space.out()) && Encode(*space, encoding, r_bytes);
}

// Reads the caller's array of values in place without retaining them, so they must outlive the
// encoder. The data belongs to the encoder until take hands it over; after a failed field, the
// partial output is not handed on.
class Encoder {
 public:
  Encoder(KrExecContext &context, __KrValue *const *values, uint32_t value_count)
      : m_context(context), m_values(values), m_value_count(value_count) {}

  bool start() { return KrDataCreateMutable(0, m_data.out()) || m_context.dropErrorAndFail(); }
  bool field(const KrBinaryFormatField &field);
  __KrData *take() { return m_data.take(); }

 private:
  bool next(__KrValue *&r_value) {
    if (m_next == m_value_count) return KrStringsThrow(m_context, kKrExecErrorBinaryEncodeNoValue);
    r_value = m_values[m_next++];
    return true;
  }
  // Clears whatever error a conversion left pending before raising the script error, which carries
  // the offending value as its hint.
  bool fail(__KrValue *hint) {
    KrErrorReset();
    m_context.throwError(kKrExecErrorBinaryEncodeValue, hint);
    return false;
  }
  bool append(const void *bytes, uint64_t count) {
    if (count > UINT32_MAX) return m_context.dropErrorAndFail();
    return KrDataAppendBytes(*m_data, bytes, uint32_t(count)) || m_context.dropErrorAndFail();
  }
  bool pad(unsigned char byte, uint64_t count) {
    if (count > UINT32_MAX) return m_context.dropErrorAndFail();
    return KrDataPad(*m_data, byte, uint32_t(count)) || m_context.dropErrorAndFail();
  }
  bool text(const Letter &letter, int32_t count, __KrValue *value);
  bool digits(const Letter &letter, int32_t count, const Bytes &text, __KrValue *value);
  bool number(const Letter &letter, int32_t count, __KrValue *value);
  bool encoded(const Letter &letter, const KrBinaryFormatField &field, __KrValue *value);

  KrExecContext &m_context;
  __KrValue *const *m_values;
  uint32_t m_value_count;
  uint32_t m_next = 0;
  KrAutoValue<__KrData> m_data;
};

bool Encoder::field(const KrBinaryFormatField &field) {
  // A count of 0 passes over its value, except that the at sign is never a
  // field.
  if (field.count == 0) {
    if (field.letter == '@') return KrStringsThrow(m_context, kKrExecErrorBinaryEncodeValue);
    if (m_next < m_value_count) m_next += 1;
    return true;
  }
  __KrValue *value;
  if (!next(value)) return false;
  const Letter *letter = LetterOf(field.letter);
  if (letter == nullptr) return KrStringsThrow(m_context, kKrExecErrorBinaryEncodeValue);
  if (letter->kind == Kind::kNumber) return number(*letter, field.count, value);
  if (letter->kind == Kind::kEncodedNul || letter->kind == Kind::kEncodedSpace) return encoded(*letter, field, value);
  if (letter->kind == Kind::kFiller && field.count != kKrBinaryCountAll) return pad(0, uint32_t(field.count));
  return text(*letter, field.count, value);
}

bool Encoder::text(const Letter &letter, int32_t count, __KrValue *value) {
  KrAutoValue<__KrString> string;
  if (!m_context.convertToString(value, string.out())) return fail(value);
  Bytes native;
  if (!KrStringConvertToNative(*string, native.chars, native.count)) return m_context.dropErrorAndFail();
  if (IsPacked(letter.kind)) return digits(letter, count, native, value);
  if (letter.kind == Kind::kFiller) return pad(0, native.count);
  // A5 with "abc" copies 3 bytes and adds 2 spaces; A2 copies 2 and adds none, which cuts the
  // text. copied never exceeds wanted, so the difference cannot wrap.
  const uint32_t wanted = count == kKrBinaryCountAll ? native.count : uint32_t(count);
  const uint32_t copied = wanted < native.count ? wanted : native.count;
  return append(native.chars, copied) && pad(letter.kind == Kind::kSpaceText ? ' ' : 0, wanted - copied);
}

// The first count digits of the text (all for "*"); the bytes the count
// asks for beyond the text stay 0.
bool Encoder::digits(const Letter &letter, int32_t count, const Bytes &text, __KrValue *value) {
  const Packing packing = PackingOf(letter.kind);
  const uint32_t wanted = count == kKrBinaryCountAll ? text.count : uint32_t(count);
  const uint32_t used = wanted < text.count ? wanted : text.count;
  const uint32_t start = KrDataGetLength(*m_data);
  // The bytes are added as zeros first because the digits are or-ed into them. The sum is made in
  // 64 bits, as wanted plus 7 could wrap in 32. B10 adds (10 + 7) / 8 = 2 bytes.
  if (!pad(0, (uint64_t(wanted) + packing.perByte() - 1) / packing.perByte())) return false;
  // Fetched only after the padding, since growing the data may move its storage.
  unsigned char *bytes = KrDataGetBytePtr(*m_data) + start;
  for (uint32_t index = 0; index < used; ++index) {
    const char character = text.chars[index];
    const int digit = packing.width == 4 ? HexValue(character) : character == '0' ? 0 : character == '1' ? 1 : -1;
    if (digit < 0) return fail(value);
    // B with "101" sets bits 7, 6 and 5, giving 0xA0, where b gives 0x05. H with "4f" gives 0x4F
    // and h gives 0xF4.
    bytes[index / packing.perByte()] |= digit << packing.shift(index);
  }
  return true;
}

bool Encoder::number(const Letter &letter, int32_t count, __KrValue *value) {
  // For numbers "*" means a single repeat, not all the values that are left.
  const uint32_t repeats = count == kKrBinaryCountAll ? 1 : uint32_t(count);
  // The loop has no condition of its own: field has already dealt with a count of 0, so at least
  // one value is written. Each further repeat takes a value of its own, so s3 uses three.
  for (uint32_t repeat = 0;; ++repeat) {
    bool converted;
    double x;
    if (!m_context.tryConvertToReal(value, converted, x) || !converted) return fail(value);
    const uint64_t bits = NumberBits(letter, x);
    unsigned char bytes[8];
    for (uint32_t index = 0; index < letter.width; ++index) {
      // 0x1234 under n writes its high byte first, 12 34; under s it writes 34 12.
      const uint32_t place = letter.big_endian ? letter.width - 1 - index : index;
      bytes[index] = static_cast<unsigned char>(bits >> (8 * place));
    }
    if (!append(bytes, letter.width)) return false;
    if (repeat + 1 == repeats) return true;
    if (!next(value)) return false;
  }
}

// Chars (grapheme clusters) are written whole while they fit the count;
// U then fills with whole encoded spaces, and both end in NUL bytes.
bool Encoder::encoded(const Letter &letter, const KrBinaryFormatField &field, __KrValue *value) {
  KrAutoValue<__KrString> string;
  if (!m_context.convertToString(value, string.out())) return fail(value);
  if (field.count == kKrBinaryCountAll) {
    Bytes whole;
    return (Encode(*string, field.encoding, whole) || m_context.dropErrorAndFail()) && append(whole.chars, whole.count);
  }
  const uint32_t count = uint32_t(field.count);
  uint32_t written = 0;
  const uint32_t length = KrStringGetLength(*string);
  for (uint32_t start = 0; start < length;) {
    uint32_t end = KrStringNextGraphemeBoundary(*string, start);
    if (end == kKrStringNoBoundary) end = length;
    KrAutoValue<__KrString> cluster;
    Bytes bytes;
    if (!KrStringCopySubstring(*string, KrRange{start, end - start}, cluster.out()) ||
        !Encode(*cluster, field.encoding, bytes))
      return m_context.dropErrorAndFail();
    // written never exceeds count, so the subtraction cannot wrap. The first cluster that does not
    // fit ends the copying, even if a shorter one follows. With 2 bytes a char, "abc" in a count
    // of 5 writes 4 bytes; the last becomes a NUL even under U, as a 2-byte space does not fit
    // either.
    if (bytes.count > count - written) break;
    if (!append(bytes.chars, bytes.count)) return false;
    written += bytes.count;
    start = end;
  }
  if (letter.kind == Kind::kEncodedSpace) {
    Bytes space;
    if (!EncodedSpace(field.encoding, space)) return m_context.dropErrorAndFail();
    // The test for 0 matters: a space that encoded to no bytes would never use up the count, and
    // the loop would not end.
    while (space.count != 0 && space.count <= count - written) {
      if (!append(space.chars, space.count)) return false;
      written += space.count;
    }
  }
  return pad(0, count - written);
}

// Reads the data in place and takes no reference to it, so data and slots must outlive the
// decoder. m_position never passes m_length, which keeps remaining from wrapping. The slot index
// and the decoded count can part: a text field that lacks bytes moves the slot but is not counted.
class Decoder {
 public:
  Decoder(KrExecContext &context, __KrData *data, __KrValue **slots, uint32_t slot_count)
      : m_context(context),
        m_bytes(KrDataGetBytePtr(data)),
        m_length(KrDataGetLength(data)),
        m_slots(slots),
        m_slot_count(slot_count) {}

  bool more() const { return m_position < m_length; }
  bool field(const KrBinaryFormatField &field);
  uint32_t decoded() const { return m_decoded; }

 private:
  uint32_t remaining() const { return m_length - m_position; }
  // The reference to the new value passes to the slot. A pointer already there is overwritten
  // without a release, so slots must not arrive owning anything.
  bool fill(__KrValue *value) {
    m_slots[m_slot] = value;
    m_decoded += 1;
    return true;
  }
  bool text(const Letter &letter, const KrBinaryFormatField &field);
  bool number(const Letter &letter, int32_t count);
  bool makeText(const Letter &letter, const KrBinaryFormatField &field, uint32_t items, uint32_t size,
                __KrString *&r_string);

  KrExecContext &m_context;
  const unsigned char *m_bytes;
  uint32_t m_length;
  uint32_t m_position = 0;
  __KrValue **m_slots;
  uint32_t m_slot_count;
  uint32_t m_slot = 0;
  uint32_t m_decoded = 0;
};

bool Decoder::field(const KrBinaryFormatField &field) {
  // A count of 0 uses up no slot here, whereas in encoding it passes over a value. The at sign
  // goes on instead, to fail in the letter lookup when a slot is left.
  if (field.count == 0 && field.letter != '@') return true;
  if (field.letter == 'x') {
    const uint32_t skip =
        field.count == kKrBinaryCountAll || uint32_t(field.count) > remaining() ? remaining() : uint32_t(field.count);
    m_position += skip;
    // x uses up a slot and counts it as decoded although nothing is stored there. Unlike the other
    // letters, it also goes through when no slot is left.
    if (m_slot < m_slot_count) {
      m_slot += 1;
      m_decoded += 1;
    }
    return true;
  }
  if (m_slot == m_slot_count) return KrStringsThrow(m_context, kKrExecErrorBinaryDecodeNoVariable);
  const Letter *letter = LetterOf(field.letter);
  if (letter == nullptr) return KrStringsThrow(m_context, kKrExecErrorBinaryDecodeLetter);
  const bool done = letter->kind == Kind::kNumber ? number(*letter, field.count) : text(*letter, field);
  m_slot += 1;
  return done;
}

// A field whose bytes are not all there is not decoded and moves nothing
// but the slot.
bool Decoder::text(const Letter &letter, const KrBinaryFormatField &field) {
  const uint64_t all = remaining();
  const unsigned per_byte = IsPacked(letter.kind) ? PackingOf(letter.kind).perByte() : 1;
  // With "*" over 3 bytes, b yields 24 items. b10 needs (10 + 7) / 8 = 2 bytes, and the 6 bits it
  // does not use are passed over with them.
  const uint64_t items = field.count == kKrBinaryCountAll ? all * per_byte : uint64_t(field.count);
  const uint64_t size = (items + per_byte - 1) / per_byte;
  // With 3 bytes left, a5 leaves its slot as it was, and the next field reads from the same 3
  // bytes.
  if (size > all) return true;
  __KrString *string;
  if (!makeText(letter, field, uint32_t(items), uint32_t(size), string)) return m_context.dropErrorAndFail();
  fill(string);
  m_position += uint32_t(size);
  return true;
}

bool Decoder::makeText(const Letter &letter, const KrBinaryFormatField &field, uint32_t items, uint32_t size,
                       __KrString *&r_string) {
  const unsigned char *bytes = m_bytes + m_position;
  switch (letter.kind) {
    case Kind::kNulText:
      return KrStringCreateWithNativeChars(reinterpret_cast<const char *>(bytes), size, r_string);
    // A drops trailing NULs as well as spaces, while U drops only whole encoded spaces; a and u
    // keep every byte.
    case Kind::kSpaceText:
      while (size > 0 && (bytes[size - 1] == 0 || bytes[size - 1] == ' ')) size -= 1;
      return KrStringCreateWithNativeChars(reinterpret_cast<const char *>(bytes), size, r_string);
    case Kind::kEncodedSpace: {
      Bytes space;
      if (!EncodedSpace(field.encoding, space)) return false;
      while (space.count != 0 && size >= space.count &&
             std::memcmp(bytes + size - space.count, space.chars, space.count) == 0)
        size -= space.count;
      return KrStringCreateWithBytes(bytes, size, field.encoding, false, r_string);
    }
    case Kind::kEncodedNul:
      return KrStringCreateWithBytes(bytes, size, field.encoding, false, r_string);
    default:
      break;
  }
  // Bits and hex digits: one character per item, read from the bytes the
  // count covers.
  void *block;
  if (!KrMemoryAllocate(size_t(items) + 1, block)) return false;
  char *chars = static_cast<char *>(block);
  const Packing packing = PackingOf(letter.kind);
  const unsigned mask = (1u << packing.width) - 1;
  for (uint32_t index = 0; index < items; ++index)
    chars[index] = "0123456789abcdef"[(bytes[index / packing.perByte()] >> packing.shift(index)) & mask];
  chars[items] = 0;
  // On success the string has taken over chars; only after a failure are they still to be freed
  // here.
  if (KrStringCreateWithNativeCharsAndRelease(chars, items, r_string)) return true;
  KrMemoryDeallocate(chars);
  return false;
}

// Each repeat needs its whole width; where the data ends first, decoding
// ends with it.
bool Decoder::number(const Letter &letter, int32_t count) {
  const uint32_t repeats = count == kKrBinaryCountAll ? 1 : uint32_t(count);
  for (uint32_t repeat = 0;; ++repeat) {
    // Given three slots, s3 over 5 bytes fills two and finds 1 byte left. Moving to the end drops
    // that byte and makes more answer false, so no later field is read.
    if (remaining() < letter.width) {
      m_position = m_length;
      return true;
    }
    uint64_t bits = 0;
    for (uint32_t index = 0; index < letter.width; ++index) {
      const uint32_t place = letter.big_endian ? letter.width - 1 - index : index;
      bits |= uint64_t(m_bytes[m_position + index]) << (8 * place);
    }
    m_position += letter.width;
    __KrNumber *number;
    if (!KrNumberCreateWithReal(NumberFromBits(letter, bits), number)) return m_context.dropErrorAndFail();
    fill(number);
    if (repeat + 1 == repeats) return true;
    m_slot += 1;
    // Tested before the next look at the data, so s3 with two slots fails even when only 4 bytes
    // are there.
    if (m_slot == m_slot_count) return KrStringsThrow(m_context, kKrExecErrorBinaryDecodeData);
  }
}

}  // namespace

// Reads a letter, then an optional encoding in braces, then an optional "*" or decimal count,
// which is 1 when absent. x_index must lie below the format's length, as the letter is read
// without a test, and it moves only on success. Nothing is skipped between fields: a space comes
// back as a letter and fails in the lookup.
bool KrStringsBinaryFormatNext(__KrString *format, uint32_t &x_index, KrBinaryFormatField &r_field) {
  const uint32_t length = KrStringGetLength(format);
  uint32_t index = x_index;
  r_field.letter = KrStringGetCharAtIndex(format, index++);
  r_field.encoding = kKrStringEncodingNative;
  r_field.count = 1;
  if (index < length && KrStringGetCharAtIndex(format, index) == '{') {
    uint32_t close = index + 1;
    while (close < length && KrStringGetCharAtIndex(format, close) != '}') close += 1;
    if (close == length) return false;
    KrAutoValue<__KrString> name;
    if (!KrStringCopySubstring(format, KrRange{index, close - index}, name.out())) return false;
    if (!KrStringsEncodingFromName(*name, r_field.encoding)) return false;
    index = close + 1;
  }
  if (index < length && KrStringGetCharAtIndex(format, index) == '*') {
    r_field.count = kKrBinaryCountAll;
    index += 1;
  } else if (index < length && KrStringGetCharAtIndex(format, index) >= '0' &&
             KrStringGetCharAtIndex(format, index) <= '9') {
    // Counts in 64 bits and sticks at INT32_MAX: 2147483647 * 10 + 9 still fits, so no step
    // overflows, and the digits that remain are consumed all the same.
    int64_t count = 0;
    for (char16_t digit; index < length && (digit = KrStringGetCharAtIndex(format, index)) >= '0' && digit <= '9';
         ++index)
      count = count * 10 + (digit - '0') > INT32_MAX ? INT32_MAX : count * 10 + (digit - '0');
    r_field.count = int32_t(count);
  }
  x_index = index;
  return true;
}

bool KrStringsEvalBinaryEncode(KrExecContext &context, __KrString *format, __KrValue *const *values,
                               uint32_t value_count, __KrData *&r_data) {
  Encoder encoder(context, values, value_count);
  if (!encoder.start()) return false;
  const uint32_t length = KrStringGetLength(format);
  for (uint32_t index = 0; index < length;) {
    KrBinaryFormatField field;
    if (!KrStringsBinaryFormatNext(format, index, field)) return context.dropErrorAndFail();
    if (!encoder.field(field)) return false;
  }
  r_data = encoder.take();
  return true;
}

bool KrStringsExecBinaryDecode(KrExecContext &context, __KrString *format, __KrData *data, __KrValue **r_slots,
                               uint32_t slot_count, uint32_t &r_count) {
  if (data == nullptr) return KrStringsThrow(context, kKrExecErrorBinaryDecodeData);
  Decoder decoder(context, data, r_slots, slot_count);
  const uint32_t length = KrStringGetLength(format);
  // Stops as soon as the data is used up, so the rest of the format is not even parsed; empty data
  // gives a count of 0 whatever the format says.
  for (uint32_t index = 0; index < length && decoder.more();) {
    KrBinaryFormatField field;
    if (!KrStringsBinaryFormatNext(format, index, field)) return context.dropErrorAndFail();
    if (!decoder.field(field)) return false;
  }
  // Written only on success, although slots filled before a failing field keep their values.
  r_count = decoder.decoded();
  return true;
}
