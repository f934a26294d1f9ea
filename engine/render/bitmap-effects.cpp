// The bitmap effect properties: one key table says which effects take each
// key, which bits of the effect hold it and how a script value becomes those
// bits, and the getter and setter walk it.
#include "engine/render/bitmap-effects.h"

#include <cmath>

#include "engine/runtime/value-utilities.h"
#include "engine/script/error-list.h"
#include "engine/script/exec-errors.h"
#include "foundation/array.h"
#include "foundation/memory.h"
#include "foundation/name.h"
#include "foundation/number.h"
#include "foundation/string.h"

namespace {

const KrEnumTypeInfoRow kBlendModes[] = {{"normal", 0, 0}, {"multiply", 1, 0}, {"colordodge", 6, 0}};
const KrEnumTypeInfoRow kFilters[] = {{"gaussian", 0, 0}, {"box1pass", 1, 0}, {"box2pass", 2, 0}, {"box3pass", 3, 0}};
const KrEnumTypeInfoRow kSources[] = {{"edge", 0, 0}, {"center", 1, 0}};

}  // namespace

const KrEnumTypeInfo kKrBitmapEffectBlendModeType = {"Interface.BitmapEffectBlendMode", 3, kBlendModes};
const KrEnumTypeInfo kKrBitmapEffectFilterType = {"Interface.BitmapEffectFilter", 4, kFilters};
const KrEnumTypeInfo kKrBitmapEffectSourceType = {"Interface.BitmapEffectSource", 2, kSources};

namespace {

// Which entries take a key, as bits of the record's flags.
constexpr uint8_t kAll = kKrBitmapEffectsAll;
constexpr uint8_t kShadows = kKrBitmapEffectsDropShadow | kKrBitmapEffectsInnerShadow;
constexpr uint8_t kGlows = kKrBitmapEffectsOuterGlow | kKrBitmapEffectsInnerGlow;

enum KeyKind : uint8_t {
  kKindColor,    // the high bytes of a colour's channels
  kKindNumber,   // an unsigned integer, limited to the row's limit
  kKindAngle,    // an unsigned integer modulo 360
  kKindBoolean,  // one bit
  kKindEnum,     // a name of the row's enumeration
};

// The words of an effect a key is kept in.
enum KeyWord : uint8_t { kWordColor, kWordPacked, kWordDistance, kWordKnockout };

struct Key {
  const char *name;
  uint8_t effects;
  KeyKind kind;
  KeyWord word;
  uint8_t shift;
  uint8_t width;
  uint32_t limit;
  const KrEnumTypeInfo *type;
};

// In the order in which an array sets them and the whole property lists them.
const Key kKeys[] = {
    {"color", kAll, kKindColor, kWordColor, 0, 24, 0, nullptr},
    {"opacity", kAll, kKindNumber, kWordColor, 24, 8, 255, nullptr},
    {"blendmode", kAll, kKindEnum, kWordPacked, 0, 4, 0, &kKrBitmapEffectBlendModeType},
    {"filter", kShadows | kGlows, kKindEnum, kWordPacked, 4, 3, 0, &kKrBitmapEffectFilterType},
    {"size", kShadows | kGlows, kKindNumber, kWordPacked, 7, 8, 255, nullptr},
    {"spread", kShadows | kGlows, kKindNumber, kWordPacked, 15, 8, 255, nullptr},
    {"range", kGlows, kKindNumber, kWordPacked, 23, 8, 255, nullptr},
    {"knockout", kKrBitmapEffectsDropShadow, kKindBoolean, kWordKnockout, 0, 1, 0, nullptr},
    {"distance", kShadows, kKindNumber, kWordDistance, 0, 15, 32767, nullptr},
    {"angle", kShadows, kKindAngle, kWordPacked, 23, 9, 0, nullptr},
    {"source", kKrBitmapEffectsInnerGlow, kKindEnum, kWordPacked, 31, 1, 0, &kKrBitmapEffectSourceType},
};

uint32_t GetWord(const KrBitmapEffect &effect, KeyWord word) {
  switch (word) {
    case kWordColor: return effect.color;
    case kWordPacked: return effect.packed;
    case kWordDistance: return effect.distance;
    default: return effect.knockout;
  }
}

void SetWord(KrBitmapEffect &effect, KeyWord word, uint32_t value) {
  switch (word) {
    case kWordColor: effect.color = value; break;
    case kWordPacked: effect.packed = value; break;
    case kWordDistance: effect.distance = value; break;
    default: effect.knockout = uint8_t(value); break;
  }
}

uint32_t GetBits(const KrBitmapEffect &effect, const Key &key) {
  return (GetWord(effect, key.word) >> key.shift) & ((1u << key.width) - 1);
}

void SetBits(KrBitmapEffect &effect, const Key &key, uint32_t bits) {
  const uint32_t mask = ((1u << key.width) - 1) << key.shift;
  SetWord(effect, key.word, (GetWord(effect, key.word) & ~mask) | ((bits << key.shift) & mask));
}


// What an effect is when a script first sets it.
KrBitmapEffect DefaultEffect(uint32_t type) {
  KrBitmapEffect effect = {0xBF000000, 0, 0, 0};
  if (KrBitmapEffectTypeIsShadow(type) || KrBitmapEffectTypeIsGlow(type)) effect.packed = (3u << 4) | (5u << 7);
  if (KrBitmapEffectTypeIsShadow(type)) {
    effect.packed |= 60u << 23;
    effect.distance = 5;
    effect.knockout = 1;
  }
  if (KrBitmapEffectTypeIsGlow(type)) effect.packed |= 255u << 23;
  return effect;
}

// The row of a key name, or null.
const Key *FindKey(__KrName *name) {
  __KrString *text = KrNameGetString(name);
  for (const Key &key : kKeys)
    if (KrStringIsEqualToCString(text, key.name, kKrStringOptionCompareCaseless)) return &key;
  return nullptr;
}

bool IsEmptyKey(__KrName *key) { return key == nullptr || KrNameIsEmpty(key); }

// Errors 686 and 687 carry the key and no position.
bool RefuseKey(KrExecContext &context, uint16_t code, __KrName *key) {
  KrExecErrors->addWithValue(code, 0, 0, key);
  context.setStatus(kKrExecStatusError);
  return false;
}

// The key's row when the effect takes it; otherwise the error, and null.
const Key *AcceptedKey(KrExecContext &context, __KrName *name, uint32_t type) {
  const Key *key = FindKey(name);
  if (key == nullptr) {
    RefuseKey(context, kKrExecErrorBitmapEffectUnknownKey, name);
    return nullptr;
  }
  if ((key->effects & (1u << type)) == 0) {
    RefuseKey(context, kKrExecErrorBitmapEffectKeyRefused, name);
    return nullptr;
  }
  return key;
}

// The key's value as the getter hands it out: colours as colours, numbers
// unsigned, the knockout as a boolean, enumerations by name.
bool FormatKey(KrExecContext &context, const KrBitmapEffect &effect, const Key &key, KrExecValue &r_value) {
  const uint32_t bits = GetBits(effect, key);
  switch (key.kind) {
    case kKindColor: {
      const KrColor color = {uint16_t(((bits >> 16) & 0xFF) * 257), uint16_t(((bits >> 8) & 0xFF) * 257),
                             uint16_t((bits & 0xFF) * 257)};
      KrExecValueSetColor(r_value, color);
      return true;
    }
    case kKindBoolean:
      r_value.type = kKrExecValueTypeBool;
      r_value.boolean = bits != 0;
      return true;
    case kKindEnum: return context.formatEnum(*key.type, bits, r_value);
    default:
      r_value.type = kKrExecValueTypeUnsigned;
      r_value.uint = bits;
      return true;
  }
}

// Converts the script value by the key's kind into the bits it is kept as.
bool ParseKey(KrExecContext &context, const Key &key, __KrValue *value, uint32_t &r_bits) {
  switch (key.kind) {
    case kKindColor: {
      KrColor color;
      if (!context.convertToColor(value, color)) return false;
      r_bits = (uint32_t(color.red >> 8) << 16) | (uint32_t(color.green >> 8) << 8) | (color.blue >> 8);
      return true;
    }
    case kKindBoolean: {
      bool flag;
      if (!context.convertToBool(value, flag)) return false;
      r_bits = flag ? 1 : 0;
      return true;
    }
    case kKindEnum: return context.parseEnum(*key.type, value, r_bits);
    default: {
      uint32_t number;
      if (!context.convertToUInt32(value, number)) return false;
      r_bits = key.kind == kKindAngle ? number % 360 : (number < key.limit ? number : key.limit);
      return true;
    }
  }
}

// Stores one key into the working copy; r_changed is set when its bits differ.
bool StoreKey(KrExecContext &context, KrBitmapEffect &x_effect, const Key &key, __KrValue *value, bool &x_changed) {
  uint32_t bits;
  if (!ParseKey(context, key, value, bits)) return false;
  if (GetBits(x_effect, key) != bits) {
    SetBits(x_effect, key, bits);
    x_changed = true;
  }
  return true;
}

// A new value of the key's formatted form, for the whole-effect array.
bool KeyValue(KrExecContext &context, const KrBitmapEffect &effect, const Key &key, __KrValue *&r_value) {
  KrExecValue slot = {};
  if (!FormatKey(context, effect, key, slot)) return false;
  return context.execValueToValue(slot.type, slot, r_value);
}

bool EffectArray(KrExecContext &context, const KrBitmapEffect &effect, uint32_t type, KrExecValue &r_value) {
  KrAutoValue<__KrArray> array;
  if (!KrArrayCreateMutable(array.out())) {
    context.setStatus(kKrExecStatusError);
    return false;
  }
  for (const Key &key : kKeys) {
    if ((key.effects & (1u << type)) == 0) continue;
    KrAutoValue<__KrName> name;
    KrAutoValue<> value;
    if (!KrNameCreateWithNativeChars(key.name, uint32_t(__builtin_strlen(key.name)), name.out()) ||
        !KeyValue(context, effect, key, value.out()) || !KrArrayStoreValue(array.get(), false, name.get(), value.get())) {
      context.setStatus(kKrExecStatusError);
      return false;
    }
  }
  KrExecValueSetFromValue(r_value, array.take());
  return true;
}

// The entry of a property id; false, with the context in error, for an id
// that names no effect.
bool EffectOfProperty(KrExecContext &context, uint32_t property, uint32_t &r_type) {
  r_type = property - kKrPropertyDropShadow;
  if (r_type < kKrBitmapEffectTypeCount) return true;
  context.setStatus(kKrExecStatusError);
  return false;
}

bool EmptyText(KrExecValue &r_value) {
  KrExecValueSetFromValue(r_value, KrValueRetain(kKrEmptyString));
  return true;
}

bool IsArrayValue(__KrValue *value) {
  return KrValueGetTypeCode(value) == kKrValueTypeCodeArray && !KrValueIsEmpty(value);
}

}  // namespace

void KrBitmapEffectGetShadowOffset(const KrBitmapEffect &effect, int32_t &r_dx, int32_t &r_dy) {
  const double angle = KrBitmapEffectGetAngle(effect) * M_PI / 180.0;
  const double distance = KrBitmapEffectGetDistance(effect);
  r_dx = int32_t(std::floor(std::cos(angle) * distance + 0.5));
  r_dy = int32_t(std::floor(std::sin(angle) * distance + 0.5));
}

void KrBitmapEffectsFree(KrBitmapEffects *effects) { KrMemoryDelete(effects); }

bool KrBitmapEffectsGetProperty(KrExecContext &context, const KrBitmapEffects *effects, __KrName *key,
                                uint32_t property, KrExecValue &r_value) {
  uint32_t type;
  if (!EffectOfProperty(context, property, type)) return false;
  const bool present = effects != nullptr && (effects->flags & (1u << type)) != 0;
  if (IsEmptyKey(key)) return present ? EffectArray(context, effects->effects[type], type, r_value) : EmptyText(r_value);
  const Key *row = AcceptedKey(context, key, type);
  if (row == nullptr) return false;
  return present ? FormatKey(context, effects->effects[type], *row, r_value) : EmptyText(r_value);
}

bool KrBitmapEffectsSetProperty(KrExecContext &context, KrBitmapEffects *&x_effects, __KrName *key,
                                uint32_t property, __KrValue *value, bool &r_changed) {
  r_changed = false;
  uint32_t type;
  if (!EffectOfProperty(context, property, type)) return false;
  const uint32_t flag = 1u << type;
  const bool present = x_effects != nullptr && (x_effects->flags & flag) != 0;

  if (IsEmptyKey(key) && !IsArrayValue(value)) {
    if (!present) return true;
    x_effects->flags &= ~flag;
    if (x_effects->flags == 0) {
      KrBitmapEffectsFree(x_effects);
      x_effects = nullptr;
    }
    r_changed = true;
    return true;
  }

  KrBitmapEffect effect = present ? x_effects->effects[type] : DefaultEffect(type);
  bool changed = !present;
  if (IsEmptyKey(key)) {
    __KrArray *array = static_cast<__KrArray *>(value);
    for (const Key &row : kKeys) {
      if ((row.effects & flag) == 0) continue;
      KrAutoValue<__KrName> name;
      if (!KrNameCreateWithNativeChars(row.name, uint32_t(__builtin_strlen(row.name)), name.out())) {
        context.setStatus(kKrExecStatusError);
        return false;
      }
      __KrValue *element;
      if (!KrArrayFetchValue(array, false, name.get(), element)) continue;
      if (!StoreKey(context, effect, row, element, changed)) return false;
    }
  } else {
    const Key *row = AcceptedKey(context, key, type);
    if (row == nullptr || !StoreKey(context, effect, *row, value, changed)) return false;
  }

  if (changed) {
    if (x_effects == nullptr && !KrMemoryNew(x_effects)) {
      context.setStatus(kKrExecStatusError);
      return false;
    }
    x_effects->flags |= flag;
    x_effects->effects[type] = effect;
  }
  r_changed = changed;
  return true;
}
