// The bitmap effects a control may carry (drop shadow, inner shadow, outer
// glow, inner glow, colour overlay): their packed record, the array-valued
// script properties that read and write it, the block that stores it in stack
// files, and how far the effects reach beyond the control.
#pragma once

#include <cstdint>

#include "engine/objects/object-stream.h"
#include "engine/runtime/geometry.h"
#include "engine/script/exec-context.h"
#include "engine/script/property-row.h"

// Entries of the record, in the order of its flags.
enum KrBitmapEffectType : uint32_t {
  kKrBitmapEffectTypeDropShadow = 0,
  kKrBitmapEffectTypeInnerShadow = 1,
  kKrBitmapEffectTypeOuterGlow = 2,
  kKrBitmapEffectTypeInnerGlow = 3,
  kKrBitmapEffectTypeColorOverlay = 4,
  kKrBitmapEffectTypeCount = 5,
};

// Flags of the record: bit n says entry n is present.
enum : uint32_t {
  kKrBitmapEffectsDropShadow = 1u << kKrBitmapEffectTypeDropShadow,
  kKrBitmapEffectsInnerShadow = 1u << kKrBitmapEffectTypeInnerShadow,
  kKrBitmapEffectsOuterGlow = 1u << kKrBitmapEffectTypeOuterGlow,
  kKrBitmapEffectsInnerGlow = 1u << kKrBitmapEffectTypeInnerGlow,
  kKrBitmapEffectsColorOverlay = 1u << kKrBitmapEffectTypeColorOverlay,
  kKrBitmapEffectsAll = 0x1F,
};

// The property ids; entry = id - kKrPropertyDropShadow.
enum : uint32_t {
  kKrPropertyDropShadow = 656,
  kKrPropertyInnerShadow = 657,
  kKrPropertyOuterGlow = 658,
  kKrPropertyInnerGlow = 659,
  kKrPropertyColorOverlay = 660,
};

// One effect. color: 0xRRGGBB in bits 0-23, the opacity in bits 24-31.
// packed: blend mode bits 0-3, filter 4-6, size 7-14, spread 15-22; shadows
// keep the angle in bits 23-31, glows the range in 23-30 and the source in
// bit 31. distance: bits 0-14 (the other bits are kept as they are).
// knockout: bit 0.
struct KrBitmapEffect {
  uint32_t color;
  uint32_t packed;
  uint32_t distance;
  uint8_t knockout;
};

struct KrBitmapEffects {
  uint32_t flags;
  KrBitmapEffect effects[kKrBitmapEffectTypeCount];
};

inline uint32_t KrBitmapEffectGetBlendMode(const KrBitmapEffect &effect) { return effect.packed & 0xF; }
inline uint32_t KrBitmapEffectGetFilter(const KrBitmapEffect &effect) { return (effect.packed >> 4) & 0x7; }
inline uint32_t KrBitmapEffectGetSize(const KrBitmapEffect &effect) { return (effect.packed >> 7) & 0xFF; }
inline uint32_t KrBitmapEffectGetSpread(const KrBitmapEffect &effect) { return (effect.packed >> 15) & 0xFF; }
inline uint32_t KrBitmapEffectGetAngle(const KrBitmapEffect &effect) { return effect.packed >> 23; }
inline uint32_t KrBitmapEffectGetRange(const KrBitmapEffect &effect) { return (effect.packed >> 23) & 0xFF; }
inline uint32_t KrBitmapEffectGetSource(const KrBitmapEffect &effect) { return effect.packed >> 31; }
inline uint32_t KrBitmapEffectGetDistance(const KrBitmapEffect &effect) { return effect.distance & 0x7FFF; }

// Entries 0 and 1 are the shadows, 2 and 3 the glows.
inline bool KrBitmapEffectTypeIsShadow(uint32_t type) { return type <= kKrBitmapEffectTypeInnerShadow; }
inline bool KrBitmapEffectTypeIsGlow(uint32_t type) {
  return type == kKrBitmapEffectTypeOuterGlow || type == kKrBitmapEffectTypeInnerGlow;
}

// Where a shadow lands relative to its object: the angle in degrees and the
// distance, rounded to whole pixels; y grows downwards.
void KrBitmapEffectGetShadowOffset(const KrBitmapEffect &effect, int32_t &r_dx, int32_t &r_dy);

// The enumerations the "blendmode", "filter" and "source" keys take.
extern const KrEnumTypeInfo kKrBitmapEffectBlendModeType;
extern const KrEnumTypeInfo kKrBitmapEffectFilterType;
extern const KrEnumTypeInfo kKrBitmapEffectSourceType;

void KrBitmapEffectsFree(KrBitmapEffects *effects);

// The property getter: with no key (null or empty) an array of every key the
// effect accepts, or the empty string when it is absent; with a key, its value
// (the empty string when absent). An unknown key is error 686, a key the
// effect does not take 687; either fails with the context's status at error.
bool KrBitmapEffectsGetProperty(KrExecContext &context, const KrBitmapEffects *effects, __KrName *key,
                                uint32_t property, KrExecValue &r_value);
// The property setter over the control's record, which it makes, changes or
// frees. r_changed says whether the control must redraw. With no key an empty
// value or one that is no array removes the effect, an array sets every key
// it holds that the effect takes; with a key, that one key.
bool KrBitmapEffectsSetProperty(KrExecContext &context, KrBitmapEffects *&x_effects, __KrName *key,
                                uint32_t property, __KrValue *value, bool &r_changed);

// The stack-file block: a 16-bit length, 16-bit flags, then each present
// effect. A failed read leaves the record as it was.
uint32_t KrBitmapEffectsGetStoredSize(const KrBitmapEffects *effects);
KrIOStatus KrBitmapEffectsWrite(const KrBitmapEffects *effects, KrObjectOutputStream &stream);
KrIOStatus KrBitmapEffectsRead(KrBitmapEffects *&x_effects, KrObjectInputStream &stream);

// The rectangle grown by the drop shadow and the outer glow, the only
// effects that reach outside the object.
KrRectangle KrBitmapEffectsGrowRect(const KrBitmapEffects *effects, KrRectangle rectangle);
// The part of the object rectangle whose pixels can change what the effects
// show inside the clip.
KrRectangle KrBitmapEffectsGetDrawArea(const KrBitmapEffects *effects, KrRectangle rectangle, KrRectangle clip);
