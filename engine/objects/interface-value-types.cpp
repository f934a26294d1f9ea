// The custom value types of the Interface domain (the named colour, the
// backdrop and the stack file version) and the tab-stop lists.
#include "engine/objects/interface-value-types.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/runtime/display.h"
#include "engine/runtime/geometry.h"
#include "engine/runtime/number-format.h"
#include "engine/script/exec-errors.h"

namespace {

// Converts script text to stored property values and back. Each type supplies a parse function
// that fills raw storage, a format function that makes text from it and a free function that gives
// up what it owns; the descriptors further down bind these to a name and a storage size. The
// backdrop hands its colour case to the named colour functions, and the format functions finish in
// one shared helper. Parse failures throw an error on the context and return false. The tab-stop
// builder stands apart and returns an allocated array.
std::string NativeText(__KrString *text) {
  uint32_t length = 0;
  const char *chars = KrStringGetNativeCharPtrAndLength(text, length);
  return chars == nullptr ? std::string() : std::string(chars, length);
}

// The stack file version is a plain uint32_t that owns nothing, but its descriptor still needs a
// free function.
void FreeNothing(KrExecContext &, void *) {}

// A null name is a normal state, meaning a colour given by its channels, so it is passed through
// without a retain.
__KrString *RetainOrNull(__KrString *name) { return name == nullptr ? nullptr : KrValueRetain(name); }

}  // namespace

// Takes over the caller's reference to the text without retaining it, so callers pass text they
// have just made or retained. When the text was not made, r_value is left untouched.
bool KrInterfaceFormatText(KrExecContext &context, bool made, __KrString *text, KrExecValue &r_value) {
  if (!made) {
    return context.dropErrorAndFail();
  }
  r_value.valueref = text;
  r_value.type = kKrExecValueTypeString;
  return true;
}

// Overwrites the value without releasing a name, so it is meant for storage that does not own one
// yet.
void KrInterfaceNamedColorInit(KrInterfaceNamedColor &r_value) { r_value = {nullptr, {0, 0, 0}}; }

// Like the init function, this does not release a name already held in r_value.
void KrInterfaceNamedColorPack(const KrColor &color, __KrString *name, KrInterfaceNamedColor &r_value) {
  r_value = {RetainOrNull(name), color};
}

// The name slot is both input and output: it must hold null or an owned string on entry, never an
// uninitialised pointer.
void KrInterfaceNamedColorUnpack(const KrInterfaceNamedColor &value, KrColor &r_color, __KrString *&x_name) {
  __KrString *previous = x_name;
  // The new name is retained before the old one is released, because both may be the same string
  // and releasing first could drop its last reference.
  x_name = RetainOrNull(value.name);
  KrValueRelease(previous);
  r_color = value.color;
}

bool KrInterfaceNamedColorEqual(const KrInterfaceNamedColor &a, const KrInterfaceNamedColor &b) {
  // If just one side has a name the values differ, even when the channels match. The empty name,
  // meaning no colour, therefore never equals unnamed black.
  if (a.name != nullptr || b.name != nullptr)
    return a.name != nullptr && b.name != nullptr &&
           KrStringIsEqualTo(a.name, b.name, kKrStringOptionCompareCaseless);
  return a.color.red == b.color.red && a.color.green == b.color.green && a.color.blue == b.color.blue;
}

bool KrInterfaceNamedColorParse(KrExecContext &context, __KrString *text, void *r_storage) {
  KrInterfaceNamedColor &value = *static_cast<KrInterfaceNamedColor *>(r_storage);
  // Storage can arrive uninitialised, as the local in the backdrop parser does, so the fields are
  // set before anything reads them.
  KrInterfaceNamedColorInit(value);
  if (KrStringIsEmpty(text)) {
    // The empty name is kept as a real string, not null, so that formatting gives back empty text
    // instead of the channels of black.
    value.name = KrValueRetain(kKrEmptyString);
    return true;
  }
  if (KrScreen::parseColorWithName(text, value.color, &value.name)) return true;
  context.throwError(kKrExecErrorPropertyNotAColor);
  return false;
}

bool KrInterfaceNamedColorFormat(KrExecContext &context, void *storage, KrExecValue &r_value) {
  const KrInterfaceNamedColor &value = *static_cast<const KrInterfaceNamedColor *>(storage);
  // The result needs a reference of its own, since the storage keeps the one it holds.
  if (value.name != nullptr) return KrInterfaceFormatText(context, true, KrValueRetain(value.name), r_value);
  __KrString *text = nullptr;
  // Made in a statement of its own: as arguments of one call, the text pointer could be read
  // before the formatter had filled it.
  const bool made = KrColorFormat(value.color, text);
  return KrInterfaceFormatText(context, made, text, r_value);
}

void KrInterfaceNamedColorFree(KrExecContext &, void *storage) {
  KrInterfaceNamedColor &value = *static_cast<KrInterfaceNamedColor *>(storage);
  KrValueRelease(value.name);
  value.name = nullptr;
}

// "none" and 0 are no backdrop; another number is a pattern (its whole
// part), the built-in ones (up to 164) moved up to their stored numbers;
// else a colour.
bool KrInterfaceBackdropParse(KrExecContext &context, __KrString *text, void *r_storage) {
  KrInterfaceBackdrop &value = *static_cast<KrInterfaceBackdrop *>(r_storage);
  // Set first because empty text, "none" and 0 return early and rely on it. It also leaves a
  // failed colour parse with a kind that owns nothing.
  value.kind = kKrInterfaceBackdropNone;
  value.pattern = 0;
  if (KrStringIsEmpty(text) || KrStringIsEqualToCString(text, "none", kKrStringOptionCompareCaseless)) return true;
  double number;
  // The range is checked before the cast, since converting a double that does not fit in a
  // uint32_t is undefined. Numbers outside the range go on to the colour parser.
  if (KrStringToNumber(text, number, false) && number >= 0 && number < 4294967296.0) {
    const uint32_t pattern = uint32_t(number);
    // Tested after the fraction is dropped, so 0.5 also means no backdrop.
    if (pattern == 0) return true;
    value.kind = kKrInterfaceBackdropPattern;
    // Pattern 1 is stored as 137 and pattern 164 as 300.
    value.pattern = pattern <= 164 ? pattern + kKrInterfaceBuiltInPatternBase : pattern;
    return true;
  }
  KrInterfaceNamedColor color;
  if (!KrInterfaceNamedColorParse(context, text, &color)) return false;
  value.kind = kKrInterfaceBackdropColor;
  // The plain copy moves the name's reference into the storage; the local is not freed, so there
  // is still one owner.
  value.color = color;
  return true;
}

bool KrInterfaceBackdropFormat(KrExecContext &context, void *storage, KrExecValue &r_value) {
  KrInterfaceBackdrop &value = *static_cast<KrInterfaceBackdrop *>(storage);
  __KrString *text = nullptr;
  switch (value.kind) {
    case kKrInterfaceBackdropColor: return KrInterfaceNamedColorFormat(context, &value.color, r_value);
    case kKrInterfaceBackdropPattern: {
      uint32_t pattern = value.pattern;
      if (pattern >= kKrInterfaceBuiltInPatternBase && pattern <= 300) pattern -= kKrInterfaceBuiltInPatternBase;
      const bool made = KrStringFormat(text, "%u", pattern);
      return KrInterfaceFormatText(context, made, text, r_value);
    }
    default: {
      const bool made = KrStringCreateWithCString("none", text);
      return KrInterfaceFormatText(context, made, text, r_value);
    }
  }
}

void KrInterfaceBackdropFree(KrExecContext &context, void *storage) {
  KrInterfaceBackdrop &value = *static_cast<KrInterfaceBackdrop *>(storage);
  // The colour shares its memory with the pattern number, so freeing it for another kind would
  // treat a number as a string pointer.
  if (value.kind == kKrInterfaceBackdropColor) KrInterfaceNamedColorFree(context, &value.color);
}

// "major.minor[.patch]"; a missing patch is 0. The widths keep each number
// within what the sum can hold.
bool KrInterfaceStackFileVersionParse(KrExecContext &context, __KrString *text, void *r_storage) {
  // sscanf needs a terminated string, while the native characters come as a pointer and a length,
  // hence the copy.
  const std::string chars = NativeText(text);
  int major = 0, minor = 0, patch = 0;
  const int read = std::sscanf(chars.c_str(), "%6d.%6d.%6d", &major, &minor, &patch);
  // 5.5.1 becomes 5000 + 500 + 10 = 5510. The sum is 64-bit and is checked against the limits
  // before it is narrowed.
  const int64_t version = int64_t(major) * 1000 + int64_t(minor) * 100 + int64_t(patch) * 10;
  if (read < 2 || version < 2400 || version > 8100) {
    context.throwError(kKrExecErrorPropertyStackFileVersion);
    return false;
  }
  *static_cast<uint32_t *>(r_storage) = uint32_t(version);
  return true;
}

bool KrInterfaceStackFileVersionFormat(KrExecContext &context, void *storage, KrExecValue &r_value) {
  const uint32_t version = *static_cast<const uint32_t *>(storage);
  __KrString *text = nullptr;
  // A patch is written only when it is not zero: 5510 gives "5.5.1" and 7000 gives "7.0".
  const bool made = version % 100 != 0
                        ? KrStringFormat(text, "%u.%u.%u", version / 1000, version % 1000 / 100, version % 100 / 10)
                        : KrStringFormat(text, "%u.%u", version / 1000, version % 1000 / 100);
  return KrInterfaceFormatText(context, made, text, r_value);
}

// In each descriptor the size must be that of the type its functions cast their storage to.
const KrCustomTypeInfo kKrInterfaceNamedColorTypeInfo = {"Interface.NamedColor", sizeof(KrInterfaceNamedColor),
                                                         KrInterfaceNamedColorParse, KrInterfaceNamedColorFormat,
                                                         KrInterfaceNamedColorFree};
const KrCustomTypeInfo kKrInterfaceBackdropTypeInfo = {"Interface.Backdrop", sizeof(KrInterfaceBackdrop),
                                                       KrInterfaceBackdropParse, KrInterfaceBackdropFormat,
                                                       KrInterfaceBackdropFree};
const KrCustomTypeInfo kKrInterfaceStackFileVersionTypeInfo = {"Interface.StackFileVersion", sizeof(uint32_t),
                                                               KrInterfaceStackFileVersionParse,
                                                               KrInterfaceStackFileVersionFormat, FreeNothing};

// For 100, 200, 50 the stops are 100, 200, 250, or 100, 300, 350 when relative. An equal value is
// not smaller, so it repeats the previous stop.
bool KrInterfaceMakeTabStops(KrExecContext &context, bool relative, const int32_t *values, uint32_t count,
                             uint16_t *&r_stops, uint32_t &r_count) {
  r_stops = nullptr;
  r_count = 0;
  if (count == 0) return true;
  uint16_t *stops;
  if (!KrMemoryNewArray(count, stops)) {
    KrErrorReset();
    context.throwError(kKrExecErrorOutOfMemory);
    return false;
  }
  int64_t previous = 0;
  for (uint32_t index = 0; index < count; ++index) {
    const int64_t value = values[index];
    // Added in 64 bits because the value has not been checked yet, and a large one would overflow
    // 32 bits.
    const int64_t stop = relative || value < previous ? previous + value : value;
    // The value is tested as well as the stop: after 100, a value of -50 would otherwise pass as a
    // stop at 50.
    if (value < 0 || value > 65535 || stop > 65535) {
      KrMemoryDeleteArray(stops);
      context.throwError(kKrExecErrorPropertyOutOfRange);
      return false;
    }
    stops[index] = uint16_t(stop);
    previous = stop;
  }
  // Results are set only once every stop is valid, so failures leave them null and zero. The
  // caller then owns the array.
  r_stops = stops;
  r_count = count;
  return true;
}
