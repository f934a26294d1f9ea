// The bitmap effects block of a control's record in stack files: a length
// and the flags, then each present effect in the order drop shadow, outer
// glow, inner shadow, inner glow, colour overlay, with the packed word laid
// out differently from memory (blend mode at the top, the angle or the range
// and source at the bottom).
#include "engine/render/bitmap-effects.h"

#include "foundation/memory.h"

namespace {

// Byte counts of what the code below writes. The header is two 16-bit values, a shadow is colour
// 4, packed word 4 and distance 2, a glow is colour 4 and packed word 4, and an overlay is colour
// 4 and blend byte 1.
constexpr uint32_t kHeaderSize = 4;
constexpr uint32_t kShadowSize = 10;
constexpr uint32_t kGlowSize = 8;
constexpr uint32_t kOverlaySize = 5;

// The effects carry no tag of their own in the block, so the writer and the reader must both walk
// this one table. Reordering it makes existing blocks read as the wrong effects.
const uint32_t kFileOrder[] = {kKrBitmapEffectTypeDropShadow, kKrBitmapEffectTypeOuterGlow,
                               kKrBitmapEffectTypeInnerShadow, kKrBitmapEffectTypeInnerGlow,
                               kKrBitmapEffectTypeColorOverlay};

// Must agree with the bytes WriteEffect puts out and ReadEffect takes in, as the block's length
// and the reader's bounds check both rest on it.
uint32_t StoredSize(uint32_t type) {
  switch (type) {
    case kKrBitmapEffectTypeDropShadow:
    case kKrBitmapEffectTypeInnerShadow: return kShadowSize;
    case kKrBitmapEffectTypeOuterGlow:
    case kKrBitmapEffectTypeInnerGlow: return kGlowSize;
    default: return kOverlaySize;
  }
}


// The fields both packed words share, at their file positions.
uint32_t FilePackedCommon(const KrBitmapEffect &effect) {
  // Blend mode lands in bits 28 to 31, filter in 25 to 27, size in 17 to 24 and spread in 9 to 16.
  // The low nine bits stay clear for the caller to add the angle, or the range and source.
  return (KrBitmapEffectGetBlendMode(effect) << 28) | (KrBitmapEffectGetFilter(effect) << 25) |
         (KrBitmapEffectGetSize(effect) << 17) | (KrBitmapEffectGetSpread(effect) << 9);
}

// Moves the same four fields to their places in memory, counted from the bottom: a size of 5 is
// 0xA0000 in the file and 0x280 here. Bits 23 to 31 come back zero, ready for the caller to fill.
uint32_t MemoryPackedCommon(uint32_t file) {
  return (file >> 28) | (((file >> 25) & 0x7) << 4) | (((file >> 17) & 0xFF) << 7) | (((file >> 9) & 0xFF) << 15);
}

KrIOStatus WriteEffect(const KrBitmapEffect &effect, uint32_t type, KrObjectOutputStream &stream) {
  KrIOStatus status = stream.writeUInt32(effect.color);
  if (status != kKrIOStatusSuccess) return status;
  if (type == kKrBitmapEffectTypeColorOverlay) return stream.writeUInt8(uint8_t(KrBitmapEffectGetBlendMode(effect) << 4));
  if (KrBitmapEffectTypeIsShadow(type)) {
    status = stream.writeUInt32(FilePackedCommon(effect) | KrBitmapEffectGetAngle(effect));
    if (status != kKrIOStatusSuccess) return status;
    // Knockout shares the distance's word as its lowest bit: distance 20 with knockout set is
    // stored as 41, and ReadEffect splits it again.
    return stream.writeUInt16(uint16_t(KrBitmapEffectGetDistance(effect) * 2 + (effect.knockout & 1)));
  }
  return stream.writeUInt32(FilePackedCommon(effect) | (KrBitmapEffectGetRange(effect) << 1) |
                            KrBitmapEffectGetSource(effect));
}

KrIOStatus ReadEffect(KrBitmapEffect &x_effect, uint32_t type, KrObjectInputStream &stream) {
  KrIOStatus status = stream.readUInt32(x_effect.color);
  if (status != kKrIOStatusSuccess) return status;
  if (type == kKrBitmapEffectTypeColorOverlay) {
    uint8_t blend;
    status = stream.readUInt8(&blend);
    // In memory the blend mode is the lowest four bits of the packed word, so the byte's upper
    // half is the whole word: 0x30 gives 3.
    if (status == kKrIOStatusSuccess) x_effect.packed = blend >> 4;
    return status;
  }
  uint32_t file;
  status = stream.readUInt32(file);
  if (status != kKrIOStatusSuccess) return status;
  // This assigns the whole word, so it has to precede the lines that merge in the type's own nine
  // bits.
  x_effect.packed = MemoryPackedCommon(file);
  if (!KrBitmapEffectTypeIsShadow(type)) {
    x_effect.packed |= (((file >> 1) & 0xFF) << 23) | ((file & 1) << 31);
    return kKrIOStatusSuccess;
  }
  x_effect.packed |= (file & 0x1FF) << 23;
  uint16_t distance;
  status = stream.readUInt16(distance);
  if (status != kKrIOStatusSuccess) return status;
  x_effect.distance = (x_effect.distance & ~0x7FFFu) | (distance >> 1);
  x_effect.knockout = distance & 1;
  return kKrIOStatusSuccess;
}

}  // namespace

// The length counts its own header: null effects give 4, a drop shadow with a colour overlay 4 +
// 10 + 5 = 19.
uint32_t KrBitmapEffectsGetStoredSize(const KrBitmapEffects *effects) {
  uint32_t size = kHeaderSize;
  for (uint32_t type : kFileOrder)
    if (effects != nullptr && (effects->flags & (1u << type)) != 0) size += StoredSize(type);
  return size;
}

KrIOStatus KrBitmapEffectsWrite(const KrBitmapEffects *effects, KrObjectOutputStream &stream) {
  KrIOStatus status = stream.writeUInt16(uint16_t(KrBitmapEffectsGetStoredSize(effects)));
  // Null effects are stored as a bare header with no flags, which KrBitmapEffectsRead turns back
  // into null.
  if (status == kKrIOStatusSuccess) status = stream.writeUInt16(uint16_t(effects != nullptr ? effects->flags : 0));
  for (uint32_t type : kFileOrder) {
    if (status != kKrIOStatusSuccess) break;
    if (effects != nullptr && (effects->flags & (1u << type)) != 0)
      status = WriteEffect(effects->effects[type], type, stream);
  }
  return status;
}

// A block whose length cannot hold the effects its flags name is refused
// rather than read on into the bytes of the record's next block.
KrIOStatus KrBitmapEffectsRead(KrBitmapEffects *&x_effects, KrObjectInputStream &stream) {
  // Everything is read into this local first, so a block that fails partway leaves the caller's
  // effects as they were.
  KrBitmapEffects read = {};
  uint16_t length, flags;
  KrIOStatus status = stream.readUInt16(length);
  if (status == kKrIOStatusSuccess) status = stream.readUInt16(flags);
  if (status != kKrIOStatusSuccess) return status;
  // Without this check the unsigned subtraction below would wrap to a huge count and defeat the
  // bounds checks in the loop.
  if (length < kHeaderSize) return kKrIOStatusError;
  uint32_t remaining = length - kHeaderSize;
  read.flags = flags & kKrBitmapEffectsAll;
  for (uint32_t type : kFileOrder) {
    if ((read.flags & (1u << type)) == 0) continue;
    if (remaining < StoredSize(type)) return kKrIOStatusError;
    status = ReadEffect(read.effects[type], type, stream);
    if (status != kKrIOStatusSuccess) return status;
    remaining -= StoredSize(type);
  }
  // Bytes beyond the known effects are consumed, so that the stream stands at the end of the
  // block: length 20 with only an outer glow leaves 20 - 4 - 8 = 8.
  if (remaining != 0) {
    status = stream.readBytes(nullptr, remaining);
    if (status != kKrIOStatusSuccess) return status;
  }
  if (read.flags == 0) {
    KrBitmapEffectsFree(x_effects);
    x_effects = nullptr;
    return kKrIOStatusSuccess;
  }
  // Existing storage is reused and overwritten; a new block is allocated only when the caller has
  // none.
  if (x_effects == nullptr && !KrMemoryNew(x_effects)) return kKrIOStatusError;
  *x_effects = read;
  return kKrIOStatusSuccess;
}
