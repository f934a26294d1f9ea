// The text decoders: the input's bytes as text in each of the foundation's
// encodings (what decodes must encode and decode again to the same text), the
// engine's UTF-8 codec (its measure must match what it writes), the code
// pages' byte tables, and the filter chains walking native and UTF-16 text.
#include <cstring>
#include <vector>

#include "engine/runtime/cstring.h"
#include "foundation/memory.h"
#include "foundation/string.h"
#include "foundation/text-filter.h"
#include "fuzz/fuzz-support.h"

namespace {

const KrFuzzFoundation s_started;

constexpr KrStringEncoding kEncodings[] = {
    kKrStringEncodingASCII,   kKrStringEncodingNative,  kKrStringEncodingUTF8,
    kKrStringEncodingUTF16LE, kKrStringEncodingUTF16BE, kKrStringEncodingUTF32LE,
    kKrStringEncodingUTF32BE, kKrStringEncodingUTF16,   kKrStringEncodingUTF32,
};

// Whether the text's UTF-16 units pair every surrogate.
bool IsWellFormed(__KrString *text) {
  unsigned char *bytes;
  uint32_t count;
  if (!KrStringConvertToBytes(text, kKrStringEncodingUTF16LE, false, bytes, count)) __builtin_trap();
  bool well_formed = true;
  for (uint32_t i = 0; i + 1 < count && well_formed; i += 2) {
    const uint32_t unit = bytes[i] | bytes[i + 1] << 8;
    const uint32_t next = i + 3 < count ? bytes[i + 2] | bytes[i + 3] << 8 : 0;
    if (unit >= 0xDC00 && unit <= 0xDFFF) well_formed = false;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      well_formed = next >= 0xDC00 && next <= 0xDFFF;
      i += 2;
    }
  }
  KrMemoryDeallocate(bytes);
  return well_formed;
}

void DecodeAndEncode(const KrFuzzInput &input, KrStringEncoding encoding) {
  __KrString *text;
  if (!KrStringCreateWithBytes(input.data, static_cast<uint32_t>(input.size), encoding, false, text)) return;
  unsigned char *bytes;
  uint32_t count;
  if (KrStringConvertToBytes(text, encoding, false, bytes, count)) KrMemoryDeallocate(bytes);
  // UTF-8 holds whatever well-formed text holds. Lone surrogates (which UTF-16
  // input can leave) are written in a form the decoder drops.
  if (!IsWellFormed(text)) {
    KrValueRelease(text);
    return;
  }
  if (!KrStringConvertToBytes(text, kKrStringEncodingUTF8, false, bytes, count)) __builtin_trap();
  __KrString *again;
  if (!KrStringCreateWithBytes(bytes, count, kKrStringEncodingUTF8, false, again)) __builtin_trap();
  unsigned char *again_bytes;
  uint32_t again_count;
  if (!KrStringConvertToBytes(again, kKrStringEncodingUTF8, false, again_bytes, again_count)) __builtin_trap();
  if (again_count != count || std::memcmp(bytes, again_bytes, count) != 0) __builtin_trap();
  KrMemoryDeallocate(again_bytes);
  KrValueRelease(again);
  KrMemoryDeallocate(bytes);
  KrValueRelease(text);
}

void EngineUtf8(const KrFuzzInput &input) {
  const char *bytes = reinterpret_cast<const char *>(input.data);
  const uint32_t count = static_cast<uint32_t>(input.size);
  const uint32_t needed = KrUtf8BytesToUtf16(bytes, count, nullptr, 0);
  std::vector<char16_t> units(needed / 2 + 1);
  if (KrUtf8BytesToUtf16(bytes, count, units.data(), needed) != needed) __builtin_trap();
  const uint32_t back = KrUtf16BytesToUtf8(units.data(), needed, nullptr, 0);
  std::vector<char> text(back + 1);
  if (KrUtf16BytesToUtf8(units.data(), needed, text.data(), back) != back) __builtin_trap();
}

// Each Macintosh byte maps to a code point that maps back to it.
void MacRoman(const KrFuzzInput &input) {
  for (size_t i = 0; i < input.size; ++i) {
    const char byte = static_cast<char>(input.data[i]);
    char back;
    if (!KrUnicodeMapToMacRoman(KrUnicodeMapFromMacRoman(byte), back) || back != byte) __builtin_trap();
    char iso;
    (void)KrUnicodeMapToIso885915(KrUnicodeMapFromMacRoman(byte), iso);
  }
}

void WalkFilters(const KrFuzzInput &input, bool utf16, uint32_t options, bool reverse) {
  const uint32_t count = static_cast<uint32_t>(utf16 ? input.size / 2 : input.size);
  // UTF-16 text comes as whole units.
  std::vector<char16_t> units(count);
  if (utf16 && count > 0) std::memcpy(units.data(), input.data, 2 * size_t{count});
  KrTextFilter *filter;
  if (!KrTextFilterCreate(utf16 ? static_cast<const void *>(units.data()) : input.data, count, utf16 ? kKrStringEncodingUTF16 : kKrStringEncodingNative,
                          static_cast<KrStringOptions>(options), reverse, filter))
    return;
  // A code point per unit at most, plus the clusters a normaliser may hold.
  for (uint64_t steps = 0; filter->hasData(); ++steps) {
    if (steps > 4 * uint64_t{count} + 8) __builtin_trap();
    (void)filter->getNextCodepoint();
    filter->markText();
    (void)filter->advanceCursor();
  }
  delete filter;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const KrFuzzInput input(data, size);
  if (input.size > (1u << 20)) return 0;
  const uint32_t choice = input.choice % 16;
  if (choice < std::size(kEncodings)) {
    DecodeAndEncode(input, kEncodings[choice]);
  } else if (choice == 9) {
    EngineUtf8(input);
  } else if (choice == 10) {
    MacRoman(input);
  } else {
    WalkFilters(input, (input.choice & 0x10) != 0, input.choice >> 5 & 3, (input.choice & 0x80) != 0);
  }
  KrFuzzDropError();
  return 0;
}
