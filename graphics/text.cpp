// The portable half of platform text: the hooks' dispatch and the width
// cache in front of the platform's measuring. A width is keyed by the text's
// bytes, its length, the font handle, its size with the monospaced and
// printer flags, and the bit patterns of the transform's linear part, in the
// machine's byte order: n + 30 bytes for a text of n bytes.
#include "graphics/text.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "foundation/memory.h"
#include "graphics/cache.h"

namespace {

constexpr uint32_t kCacheSlots = 65535, kCacheEntries = 32767, kCacheBytes = 16776960;
constexpr uint32_t kLongestCachedText = 65535, kKeyTail = 30;

const KrGTextPlatform *s_platform = nullptr;
KrGCache *s_cache = nullptr;

const KrGTextPlatform kNoPlatform = {};

const KrGTextPlatform &Platform() { return s_platform != nullptr ? *s_platform : kNoPlatform; }

// Texts arrive as bytes; a copy is made only when they are not aligned for
// UTF-16 units.
struct Units {
  const char16_t *units = nullptr;
  char16_t *copy = nullptr;
  uint32_t count = 0;
  bool made = true;

  Units(const void *text, uint32_t byte_length) : count(byte_length / 2) {
    if (text == nullptr) {
      count = 0;
    } else if (reinterpret_cast<uintptr_t>(text) % alignof(char16_t) == 0) {
      units = static_cast<const char16_t *>(text);
    } else if ((made = KrMemoryNewArray(count, copy))) {
      std::memcpy(copy, text, size_t(count) * 2);
      units = copy;
    }
  }
  ~Units() {
    if (copy != nullptr) KrMemoryDeleteArray(copy);
  }
};

float MeasureUnits(const char16_t *units, uint32_t count, const KrGFont &font) {
  float width = 0;
  if (Platform().measure == nullptr || !Platform().measure(units, count, font, width)) return 0;
  return width;
}

float MeasureUncached(const void *text, uint32_t byte_length, const KrGFont &font) {
  if (reinterpret_cast<uintptr_t>(text) % alignof(char16_t) == 0)
    return MeasureUnits(static_cast<const char16_t *>(text), byte_length / 2, font);
  Units units(text, byte_length);
  return units.made ? MeasureUnits(units.units, units.count, font) : 0;
}

struct __attribute__((packed)) KeyTail {
  uint32_t length;
  uint64_t handle;
  uint16_t size;
  float transform[4];
};
static_assert(sizeof(KeyTail) == kKeyTail);

}  // namespace

void KrGTextSetPlatform(const KrGTextPlatform *platform) { s_platform = platform; }

const KrGTextPlatform *KrGTextNoPlatform() { return &kNoPlatform; }

bool KrGTextInitialize() {
  if (Platform().initialize != nullptr && !Platform().initialize()) return false;
  std::srand(unsigned(std::time(nullptr)));
  if (s_cache == nullptr && !KrGCacheCreate(kCacheSlots, kCacheEntries, kCacheBytes, s_cache)) s_cache = nullptr;
  return true;
}

void KrGTextFinalize() {
  if (Platform().finalize != nullptr) Platform().finalize();
  KrGCacheDestroy(s_cache);
  s_cache = nullptr;
}

void KrGTextCacheFlush() { KrGCacheFlush(s_cache); }

bool KrGFontAddPrivateFile(__KrString *path) {
  return Platform().add_private_file != nullptr && Platform().add_private_file(path);
}

bool KrGFontRemovePrivateFile(__KrString *path) {
  return Platform().remove_private_file != nullptr && Platform().remove_private_file(path);
}

bool KrGFontListFamilies(__KrProperList *&r_families) {
  return Platform().list_families != nullptr && Platform().list_families(r_families);
}

void KrGContextDrawPlatformText(KrGContext *context, const void *text, uint32_t byte_length, KrGPoint origin,
                                const KrGFont &font, bool right_to_left) {
  if (!KrGContextIsValid(context) || Platform().draw == nullptr) return;
  Units units(text, byte_length);
  if (units.made && units.count > 0) Platform().draw(context, units.units, units.count, origin, font, right_to_left);
}

namespace {

KeyTail MakeTail(uint32_t byte_length, const KrGFont &font, const KrGAffineTransform &transform) {
  const uint16_t size =
      uint16_t((font.size & 0x3FFF) | (font.fixed_advance != 0 ? 0x4000 : 0) | (font.printer ? 0x8000 : 0));
  return {byte_length, uint64_t(reinterpret_cast<uintptr_t>(font.handle)), size,
          {transform.a, transform.b, transform.c, transform.d}};
}

// The font's part of the key's hash: its handle, size and flags, and the
// transform's linear part. The fields are hashed as they are, not read back
// from a tail just written, where each load would wait for the narrow
// stores it spans.
uint64_t HashFontPart(uint64_t handle, uint16_t size, const uint64_t (&linear)[2]) {
  return KrGCacheHashWords(KrGCacheHashWords(0, handle, size), linear[0], linear[1]);
}

// The font part of the last measuring outside a measurer, kept for a run
// of measurings in one font.
struct FontPart {
  uint64_t handle = 0;
  uint16_t size = 0;
  uint64_t linear[2] = {};
  uint64_t state = 0;
  bool made = false;
};
FontPart s_font_part;

uint64_t FontState(uint64_t handle, uint16_t size, const uint64_t (&linear)[2]) {
  FontPart &part = s_font_part;
  if (!part.made || part.handle != handle || part.size != size || part.linear[0] != linear[0] ||
      part.linear[1] != linear[1]) {
    part = {handle, size, {linear[0], linear[1]}, HashFontPart(handle, size, linear), true};
  }
  return part.state;
}

// A text of 1 to kLongestCachedText bytes through the cache: its key is
// the text's bytes and the tail, whose length is written here, hashed from
// the font part's state. A miss measures through uncached().
template <typename Uncached>
[[gnu::always_inline]] inline float MeasureCached(const void *text, uint32_t byte_length, uint8_t *x_tail,
                                                  uint64_t font_state, Uncached uncached) {
  std::memcpy(x_tail + offsetof(KeyTail, length), &byte_length, 4);
  const uint32_t hash =
      KrGCacheHashFinish(KrGCacheHashBytes(font_state, static_cast<const uint8_t *>(text), byte_length));
  const KrGCacheKey key = {static_cast<const uint8_t *>(text), byte_length, x_tail, kKeyTail};
  float width;
  uint32_t slot;
  if (const uint8_t *found = KrGCacheFetchOrPlace(s_cache, key, hash, slot)) {
    std::memcpy(&width, found, 4);
    return width;
  }
  width = uncached();
  KrGCacheSetValue(s_cache, slot, hash, &width, 4);
  return width;
}
static_assert(offsetof(KrGAffineTransform, d) == offsetof(KrGAffineTransform, a) + 12);

uint64_t Linear(const KrGAffineTransform &transform, int half) {
  uint64_t word;
  std::memcpy(&word, &transform.a + 2 * half, 8);
  return word;
}

}  // namespace

float KrGContextMeasurePlatformText(KrGContext *, const void *text, uint32_t byte_length, const KrGFont &font,
                                    KrGAffineTransform transform) {
  if (text == nullptr || byte_length == 0) return 0;
  if (byte_length > kLongestCachedText || s_cache == nullptr) return MeasureUncached(text, byte_length, font);
  KeyTail tail = MakeTail(byte_length, font, transform);
  const uint64_t linear[2] = {Linear(transform, 0), Linear(transform, 1)};
  return MeasureCached(text, byte_length, reinterpret_cast<uint8_t *>(&tail),
                       FontState(tail.handle, tail.size, linear),
                       [&] { return MeasureUncached(text, byte_length, font); });
}

KrGTextMeasurer::KrGTextMeasurer(const KrGFont &font, KrGAffineTransform transform) : m_font(font) {
  const KeyTail tail = MakeTail(0, font, transform);
  static_assert(sizeof m_tail == kKeyTail);
  std::memcpy(m_tail, &tail, kKeyTail);
  const uint64_t linear[2] = {Linear(transform, 0), Linear(transform, 1)};
  m_font_state = HashFontPart(tail.handle, tail.size, linear);
}

float KrGTextMeasurer::measure(const char16_t *units, uint32_t count) const {
  if (units == nullptr || count == 0) return 0;
  if (count > kLongestCachedText / 2 || s_cache == nullptr) return MeasureUnits(units, count, m_font);
  return MeasureCached(units, count * 2, m_tail, m_font_state, [&] { return MeasureUnits(units, count, m_font); });
}

bool KrGContextMeasurePlatformTextImageBounds(KrGContext *, const void *text, uint32_t byte_length,
                                              const KrGFont &font, KrGAffineTransform, KrGRectangle &r_bounds) {
  Units units(text, byte_length);
  return units.made && Platform().measure_image_bounds != nullptr &&
         Platform().measure_image_bounds(units.units, units.count, font, r_bounds);
}
