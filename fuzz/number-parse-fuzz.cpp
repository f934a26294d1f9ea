// The number parsers: the foundation's over strings and native characters,
// whole and partial, and the engine's over native text (integers, numbers,
// points, rectangles and booleans).
#include <string>

#include "engine/runtime/cstring.h"
#include "engine/runtime/number-format.h"
#include "foundation/number.h"
#include "foundation/string.h"
#include "fuzz/fuzz-support.h"

namespace {

const KrFuzzFoundation s_started;

void Release(bool parsed, __KrNumber *number) {
  if (parsed) KrValueRelease(number);
}

void FoundationParsers(const std::string &text) {
  __KrString *string;
  if (!KrStringCreateWithNativeChars(text.data(), static_cast<uint32_t>(text.size()), string)) __builtin_trap();
  __KrNumber *number;
  Release(KrNumberParse(string, number), number);
  Release(KrNumberParseInteger(string, number), number);
  uint32_t used = 0;
  if (KrNumberParseOffsetPartial(string, 0, used, number)) {
    if (used > text.size()) __builtin_trap();
    KrValueRelease(number);
  }
  KrValueRelease(string);
  for (bool integer_only : {false, true}) {
    if (KrNumberParseNativeChars(text.c_str(), static_cast<uint32_t>(text.size()), false, integer_only, used,
                                 number)) {
      if (used > text.size()) __builtin_trap();
      KrValueRelease(number);
    }
  }
}

// Views carry their length and need no zero byte after it, so they get the
// fuzzer's own bytes, where any read past the end is caught.
void EngineParsers(const uint8_t *data, size_t size) {
  const char *chars = reinterpret_cast<const char *>(data);
  const KrCStringView view(chars, static_cast<uint32_t>(size));
  int16_t a, b, c, d;
  int32_t e, f, g, h;
  uint32_t u;
  double x;
  bool flag;
  (void)KrCStringViewToInt16(view, a);
  (void)KrCStringViewToUInt32(view, u);
  (void)KrCStringViewToInt32(view, e);
  (void)KrCStringViewToPoint(view, a, b);
  (void)KrCStringViewToRect(view, a, b, c, d);
  (void)KrCStringViewToRect32(view, e, f, g, h);
  (void)KrCStringViewToNumber(view, x, false);
  (void)KrCStringViewToNumber(view, x, true);
  (void)KrCStringViewToBoolean(view, flag);
  const char *cursor = chars;
  uint32_t length = static_cast<uint32_t>(size);
  bool ok;
  (void)KrCStringParseNumber(cursor, length, ',', ok, false);
  if (cursor + length != chars + size) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // The foundation's parsers read native text that ends with a zero byte.
  FoundationParsers(std::string(reinterpret_cast<const char *>(data), size));
  EngineParsers(data, size);
  KrFuzzDropError();
  return 0;
}
