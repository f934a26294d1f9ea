// A gradient as scripts see it: nine keys, read and set one at a time or
// together as an array. A role without a gradient reads empty and gets one
// made with the defaults for the graphic's rectangle when a key is set.
#include <iterator>

#include "engine/objects/gradient.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/value-utilities.h"
#include "engine/script/exec-context.h"
#include "engine/script/exec-errors.h"
#include "engine/script/property-row.h"
#include "foundation/array.h"
#include "foundation/memory.h"
#include "foundation/name.h"
#include "foundation/number.h"
#include "foundation/string.h"

namespace {

// StoreKey reads a script's word through these rows and FormatEnum turns the stored kind back into
// a word. Both "none" and "0" stand for the same kind.
const KrEnumTypeInfoRow kKindRows[] = {
    {"linear", kKrGradientKindLinear, 0}, {"radial", kKrGradientKindRadial, 0}, {"conical", kKrGradientKindConical, 0},
    {"diamond", kKrGradientKindDiamond, 0}, {"spiral", kKrGradientKindSpiral, 0}, {"xy", kKrGradientKindXY, 0},
    {"sqrtxy", kKrGradientKindSqrtXY, 0},   {"none", kKrGradientKindNone, 0},     {"0", kKrGradientKindNone, 0},
};
const KrEnumTypeInfoRow kQualityRows[] = {
    {"normal", kKrGradientQualityNormal, 0},
    {"good", kKrGradientQualityGood, 0},
};

// In key-number order.
const char *const kKeyNames[kKrGradientKeyCount] = {"type",    "ramp",   "from",   "to",  "via",
                                                    "quality", "mirror", "repeat", "wrap"};

// The position in kKeyNames is the key number, so that table must keep the order of KrGradientKey.
// The comparison ignores case, and r_key is left unset when no name matches, so callers must test
// the answer before using it.
bool KeyOfName(__KrName *name, KrGradientKey &r_key) {
  for (uint32_t index = 0; index < kKrGradientKeyCount; ++index) {
    if (KrStringIsEqualToCString(KrNameGetString(name), kKeyNames[index], kKrStringOptionCompareCaseless)) {
      r_key = KrGradientKey(index);
      return true;
    }
  }
  return false;
}

// The exit for foundation calls that fail, such as allocations: callers return its false as their
// own answer. Failures of the context's own conversions are returned directly instead.
bool Fail(KrExecContext &context) { return context.dropErrorAndFail(); }

// Goes through an intermediate KrExecValue; the second conversion runs only when the first has
// filled it.
bool FormatEnum(KrExecContext &context, const KrEnumTypeInfo &type, uint32_t value, __KrValue *&r_value) {
  KrExecValue formatted{};
  return context.formatEnum(type, value, formatted) &&
         context.execValueToValue(formatted.type, formatted, r_value);
}

// The point (10, -4) becomes "10,-4". The new string passes to the caller through r_value, which
// is written only on success.
bool FormatPoint(KrPoint point, __KrValue *&r_value) {
  __KrString *text;
  if (!KrStringFormat(text, "%d,%d", point.x, point.y)) return false;
  r_value = text;
  return true;
}

// Gives a reference so that StoreKey can assign through it. Any key other than from and to lands
// on via, so call it only with one of the three point keys.
KrPoint &PointOf(KrGradient &gradient, KrGradientKey key) {
  return key == kKrGradientKeyFrom ? gradient.from : key == kKrGradientKeyTo ? gradient.to : gradient.via;
}

// The small fields by key: kind, quality, mirror, wrap and repeat.
uint32_t FieldOf(const KrGradient &gradient, KrGradientKey key) {
  // Repeat is the default case, so a ramp or point key would read the repeat count; StoreKey
  // returns before reaching here for those.
  switch (key) {
    case kKrGradientKeyType: return gradient.kind;
    case kKrGradientKeyQuality: return gradient.quality;
    case kKrGradientKeyMirror: return gradient.mirror;
    case kKrGradientKeyWrap: return gradient.wrap;
    default: return gradient.repeat;
  }
}

// Must pair each key with the same field as FieldOf, since StoreKey compares through one and
// writes through the other. The narrowing of repeat loses nothing because StoreKey has already
// limited it to 1-255.
void SetField(KrGradient &gradient, KrGradientKey key, uint32_t value) {
  switch (key) {
    case kKrGradientKeyType: gradient.kind = value; break;
    case kKrGradientKeyQuality: gradient.quality = value; break;
    case kKrGradientKeyMirror: gradient.mirror = value; break;
    case kKrGradientKeyWrap: gradient.wrap = value; break;
    default: gradient.repeat = uint8_t(value); break;
  }
}

// The ramp's new stops replace the old ones even when the text did not read.
bool StoreRamp(KrExecContext &context, KrGradient &gradient, __KrValue *value, bool &x_changed) {
  KrAutoValue<__KrString> text;
  if (!context.convertToString(value, text.out())) return false;
  KrGradientStop *stops;
  uint32_t count;
  bool valid;
  // This fails only when memory runs out, and the old stops are then still in place. Text that
  // reads badly succeeds here and is reported through valid instead. Empty text is valid and gives
  // a null array with no stops.
  if (!KrGradientParseRamp(text.get(), stops, count, valid)) return Fail(context);
  KrMemoryDeleteArray(gradient.stops);
  gradient.stops = stops;
  // The count fits a byte because the parser stops at 255 stops.
  gradient.stop_count = uint8_t(count);
  // Raised before valid is tested, so a false answer can still come with a changed gradient.
  x_changed = true;
  if (valid) return true;
  context.throwError(kKrExecErrorGradientRamp);
  return false;
}

// Stores the new value of one key into the gradient; false, with the
// context in error, when the value does not convert (the key unchanged) or,
// for the ramp, does not read.
bool StoreKey(KrExecContext &context, KrGradient &gradient, KrGradientKey key, __KrValue *value, bool &x_changed) {
  uint32_t field = 0;
  switch (key) {
    case kKrGradientKeyRamp: return StoreRamp(context, gradient, value, x_changed);
    case kKrGradientKeyFrom:
    case kKrGradientKeyTo:
    case kKrGradientKeyVia: {
      KrExecPoint point;
      if (!context.convertToPoint(value, point)) return false;
      PointOf(gradient, key) = {point.x, point.y};
      // The captured positions describe the points before this edit. If they were kept, the next
      // KrGradientScale would work from them and overwrite the point just set.
      KrGradientForgetCapture(&gradient);
      x_changed = true;
      return true;
    }
    case kKrGradientKeyType:
    case kKrGradientKeyQuality:
      if (!context.parseEnum(key == kKrGradientKeyType ? kKrGradientFillKindTypeInfo : kKrGradientFillQualityTypeInfo,
                             value, field))
        return false;
      break;
    case kKrGradientKeyMirror:
    case kKrGradientKeyWrap: {
      bool flag;
      if (!context.convertToBool(value, flag)) return false;
      field = flag ? 1 : 0;
      break;
    }
    case kKrGradientKeyRepeat: {
      int32_t integer;
      if (!context.convertToInt32(value, integer)) return false;
      // Taken unsigned: negative counts are past the top.
      const uint32_t count = uint32_t(integer);
      // So 0 becomes 1, 300 becomes 255, and -1, which is 4294967295 unsigned, becomes 255 too.
      field = count == 0 ? 1 : count > 255 ? 255 : count;
      break;
    }
    // The number of keys, not a key: it puts the context in error without throwing a message.
    case kKrGradientKeyCount:
      context.setStatus(kKrExecStatusError);
      return false;
  }
  // Setting a field to the value it already has reports no change: a repeat of 300 on a gradient
  // already at 255 is limited to 255 and stores nothing. The flag is only ever raised, so a true
  // from making the gradient stands.
  if (field != FieldOf(gradient, key)) {
    SetField(gradient, key, field);
    x_changed = true;
  }
  return true;
}

}  // namespace

const KrEnumTypeInfo kKrGradientFillKindTypeInfo = {"Interface.GradientFillKind", uint32_t(std::size(kKindRows)),
                                                    kKindRows};
const KrEnumTypeInfo kKrGradientFillQualityTypeInfo = {"Interface.GradientFillQuality",
                                                       uint32_t(std::size(kQualityRows)), kQualityRows};

// A missing gradient is answered before the key is looked at. On success r_value holds a reference
// the caller must release, which is why the shared constants are retained.
bool KrGradientGetKey(KrExecContext &context, const KrGradient *gradient, KrGradientKey key, __KrValue *&r_value) {
  if (gradient == nullptr) {
    r_value = KrValueRetain(kKrEmptyString);
    return true;
  }
  // Cleared by the cases that run out of memory, so that they all meet in the one Fail at the end;
  // the enum cases return on their own.
  bool made = true;
  switch (key) {
    case kKrGradientKeyType: return FormatEnum(context, kKrGradientFillKindTypeInfo, gradient->kind, r_value);
    case kKrGradientKeyQuality:
      return FormatEnum(context, kKrGradientFillQualityTypeInfo, gradient->quality, r_value);
    case kKrGradientKeyRamp: {
      __KrString *text;
      made = KrGradientFormatRamp(gradient->stops, gradient->stop_count, text);
      if (made) r_value = text;
      break;
    }
    case kKrGradientKeyFrom: made = FormatPoint(gradient->from, r_value); break;
    case kKrGradientKeyTo: made = FormatPoint(gradient->to, r_value); break;
    case kKrGradientKeyVia: made = FormatPoint(gradient->via, r_value); break;
    case kKrGradientKeyMirror: r_value = KrValueRetain(gradient->mirror != 0 ? kKrTrue : kKrFalse); break;
    case kKrGradientKeyWrap: r_value = KrValueRetain(gradient->wrap != 0 ? kKrTrue : kKrFalse); break;
    case kKrGradientKeyRepeat: {
      __KrNumber *number;
      made = KrNumberCreateWithUnsignedInteger(gradient->repeat, number);
      if (made) r_value = number;
      break;
    }
    case kKrGradientKeyCount:
      context.setStatus(kKrExecStatusError);
      return false;
  }
  return made || Fail(context);
}

bool KrGradientSetKey(KrExecContext &context, KrGradient *&x_slot, KrGradientKey key, KrRectangle rectangle,
                      __KrValue *value, bool &r_changed) {
  r_changed = false;
  // Remembered now because the slot is filled below, and a failed ramp must know whether this call
  // made the gradient.
  const bool made = x_slot == nullptr;
  if (made) {
    if (!KrGradientCreate(rectangle, x_slot)) return Fail(context);
    r_changed = true;
  }
  // When a key other than the ramp fails on a gradient made here, the default gradient stays in
  // the slot and r_changed stays true.
  if (StoreKey(context, *x_slot, key, value, r_changed)) return true;
  // A gradient made only to hold a ramp that did not read goes again.
  if (made && key == kKrGradientKeyRamp) {
    // Frees whichever stops the gradient holds by now, the defaults or those StoreRamp put in. The
    // slot is cleared with it, as the caller would otherwise keep a dangling pointer.
    KrGradientDestroy(x_slot);
    x_slot = nullptr;
    r_changed = false;
  }
  return false;
}

bool KrGradientGetByName(KrExecContext &context, const KrGradient *gradient, __KrName *key, __KrValue *&r_value) {
  KrGradientKey number;
  if (!KeyOfName(key, number)) {
    context.throwError(kKrExecErrorGradientKey, KrNameGetString(key));
    return false;
  }
  return KrGradientGetKey(context, gradient, number, r_value);
}

bool KrGradientSetByName(KrExecContext &context, KrGradient *&x_slot, __KrName *key, KrRectangle rectangle,
                         __KrValue *value, bool &r_changed) {
  r_changed = false;
  KrGradientKey number;
  // The name is checked before KrGradientSetKey runs, so an unknown key never makes a gradient in
  // an empty slot.
  if (!KeyOfName(key, number)) {
    context.throwError(kKrExecErrorGradientKey, KrNameGetString(key));
    return false;
  }
  return KrGradientSetKey(context, x_slot, number, rectangle, value, r_changed);
}

// No gradient gives an empty array, which KrGradientSetArray takes as the order to remove one, so
// the two forms round-trip. r_array is filled only once every key has been stored.
bool KrGradientGetArray(KrExecContext &context, const KrGradient *gradient, __KrArray *&r_array) {
  KrAutoValue<__KrArray> array;
  if (!KrArrayCreateMutable(array.out())) return Fail(context);
  for (uint32_t index = 0; gradient != nullptr && index < kKrGradientKeyCount; ++index) {
    KrAutoValue<> value;
    if (!KrGradientGetKey(context, gradient, KrGradientKey(index), value.out())) return false;
    KrAutoValue<__KrName> key;
    if (!KrNameCreateWithNativeChars(kKeyNames[index], uint32_t(std::char_traits<char>::length(kKeyNames[index])),
                                     key.out()) ||
        !KrArrayStoreValue(array.get(), false, key.get(), value.get()))
      return Fail(context);
  }
  return KrArrayCopy(array.get(), r_array) || Fail(context);
}

bool KrGradientSetArray(KrExecContext &context, KrGradient *&x_slot, KrRectangle rectangle, __KrValue *value,
                        bool &r_changed) {
  r_changed = false;
  __KrArray *array = KrValueIsArray(value) ? static_cast<__KrArray *>(value) : nullptr;
  // Anything that is not an array, or an array with no elements, removes the gradient. This
  // reports a change even when the slot was already empty.
  if (array == nullptr || KrArrayIsEmpty(array)) {
    KrGradientDestroy(x_slot);
    x_slot = nullptr;
    r_changed = true;
    return true;
  }
  // Made before the loop so that KrGradientSetKey finds the slot filled. It then never takes the
  // gradient for its own and destroys it over a ramp that does not read.
  if (x_slot == nullptr) {
    if (!KrGradientCreate(rectangle, x_slot)) return Fail(context);
    r_changed = true;
  }
  // Each key on its own: a failure is neither recorded nor kept.
  KrErrorLockHold lock;
  const KrExecStatus status = context.getStatus();
  // Counts down from wrap to type: the test sees 9 and the body 8, then on to 0.
  for (uint32_t index = kKrGradientKeyCount; index-- > 0;) {
    KrAutoValue<__KrName> key;
    __KrValue *element = nullptr;
    if (!KrNameCreateWithNativeChars(kKeyNames[index], uint32_t(std::char_traits<char>::length(kKeyNames[index])),
                                     key.out()))
      return Fail(context);
    // A key the array lacks keeps its present value, or the default in a gradient just made.
    if (!KrArrayFetchValue(array, false, key.get(), element) || element == nullptr) continue;
    // A separate flag, because KrGradientSetKey clears the one it is given and would wipe out
    // changes noted for earlier keys.
    bool changed = false;
    (void)KrGradientSetKey(context, x_slot, KrGradientKey(index), rectangle, element, changed);
    r_changed = r_changed || changed;
    // Puts back the status from before the loop, so a key that failed neither affects the next one
    // nor makes the whole set fail.
    context.setStatus(status);
  }
  return true;
}
