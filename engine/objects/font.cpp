// The global font list: one shared record for each name, flags and size in
// use, found again by those three or by the platform font they resolve to,
// and freed by its last release.
#include "engine/objects/font.h"

#include <cmath>
#include <new>

#include "engine/objects/dispatch.h"
#include "engine/objects/font-platform.h"
#include "engine/runtime/engine-globals.h"
#include "foundation/name.h"
#include "graphics/text.h"

// Keeps shared font records in a singly linked list headed by s_fonts and counted by references.
// KrFontCreate looks for an equal record, then asks the dispatcher for a platform font, and adds a
// record only when neither leads to one already listed. The measuring and drawing code reads a
// record through KrFontPlatformDescriptor. Platform fonts can be dropped and requested again while
// the records stay in place, so pointers held to them remain good.
KrPlatformFontTableHooks KrThePlatformFontTableHooks = {};
KR_WIRING_TABLE(KrThePlatformFontTableHooks, KrPlatformFontTableHooks);

namespace {

KrFont *s_fonts = nullptr;

// Names are compared by pointer, so equal names have to be the same name object.
KrFont *Find(__KrName *name, KrFontFlags flags, uint32_t size) {
  for (KrFont *font = s_fonts; font != nullptr; font = font->next)
    if (font->name == name && font->flags == flags && font->size == size) return font;
  return nullptr;
}

// Must not be called with null, which would match the first record that has no platform font.
KrFont *FindByPlatformFont(const KrPlatformFont *platform) {
  for (KrFont *font = s_fonts; font != nullptr; font = font->next)
    if (font->platform == platform) return font;
  return nullptr;
}

float MeasureUnits(const KrGFont &descriptor, const char16_t *units, uint32_t count) {
  // The length is passed in bytes, two for each UTF-16 unit.
  return KrGContextMeasurePlatformText(nullptr, units, count * 2, descriptor, KrGAffineTransformMakeIdentity());
}

// The width every character has in a monospaced font: the space's, when
// "i", "l", "m" and "w" all match it; else 0.
uint32_t FixedAdvance(KrFont *font) {
  // The record's fixed_advance is still 0 here, so the probes are measured with a descriptor that
  // claims no fixed width.
  const KrGFont descriptor = KrFontPlatformDescriptor(font);
  const char16_t space = u' ';
  float width = MeasureUnits(descriptor, &space, 1);
  if (width < 0) width = 0;
  if (width != 0) {
    for (char16_t probe : {u'i', u'l', u'm', u'w'}) {
      // Widths are compared exactly, before rounding: 7.25 against 7.5 already counts as
      // proportional.
      if (MeasureUnits(descriptor, &probe, 1) != width) return 0;
    }
  }
  // Rounds to the nearest whole unit, a half going up: 7.5 gives 8, 7.25 gives 7.
  return uint32_t(std::floor(width + 0.5f));
}

}  // namespace

KrGFont KrFontPlatformDescriptor(KrFont *font) {
  const KrPlatformFont *platform = font != nullptr ? font->platform : nullptr;
  // An empty descriptor stands for a null font or one without a platform font.
  if (platform == nullptr) return {};
  return {platform->handle,         platform->size,           uint16_t(font->fixed_advance),
          int32_t(platform->ascent), int32_t(platform->descent), int32_t(platform->leading),
          uint8_t(platform->printer == 1 ? 1 : 0)};
}

void KrFontFlushPlatformFonts() {
  if (KrTheDispatcher != nullptr) KrTheDispatcher->flushPlatformFonts();
}

KrPlatformFont *KrFontRequestPlatformFont(__KrName *name, KrFontFlags flags, uint32_t size) {
  if (KrTheDispatcher == nullptr) return nullptr;
  uint16_t platform_size = uint16_t(size);
  return KrTheDispatcher->findPlatformFont(name, platform_size, KrFontFlagsToTextStyle(flags),
                                           (flags & kKrFontFlagPrinter) != 0);
}

// The caller owns one reference to r_font. That record may carry another name, flags or size than
// requested, when both resolve to the same platform font.
bool KrFontCreate(__KrName *name, KrFontFlags flags, uint32_t size, KrFont *&r_font) {
  if (KrFont *found = Find(name, flags, size); found != nullptr) {
    r_font = KrFontRetain(found);
    return true;
  }
  KrPlatformFont *platform = KrFontRequestPlatformFont(name, flags, size);
  if (platform != nullptr) {
    if (KrFont *shared = FindByPlatformFont(platform); shared != nullptr) {
      r_font = KrFontRetain(shared);
      return true;
    }
  }
  // Also reached with a null platform, giving a record that can be remapped later. If allocation
  // fails the initializer is not run, so the name is not retained.
  KrFont *font = new (std::nothrow) KrFont{1, nullptr, KrValueRetain(name), flags, size, 0, platform};
  if (font == nullptr) return false;
  font->fixed_advance = FixedAdvance(font);
  font->next = s_fonts;
  s_fonts = font;
  r_font = font;
  return true;
}

KrFont *KrFontRetain(KrFont *font) {
  if (font != nullptr) ++font->references;
  return font;
}

void KrFontRelease(KrFont *font) {
  if (font == nullptr || --font->references > 0) return;
  // Walks the links rather than the records, so unlinking the head needs no special case. A record
  // no longer listed is still freed below.
  for (KrFont **link = &s_fonts; *link != nullptr; link = &(*link)->next) {
    if (*link != font) continue;
    *link = font->next;
    break;
  }
  KrValueRelease(font->name);
  delete font;
}

KrFont *KrFontListGetFirst() { return s_fonts; }

// Frees nothing: records still held stay usable and go with their last release.
void KrFontListReset() { s_fonts = nullptr; }

// Until a remap, the metrics read 0 and text measures as 0 and is not drawn.
void KrFontListForgetPlatformFonts() {
  for (KrFont *font = s_fonts; font != nullptr; font = font->next) font->platform = nullptr;
}

void KrFontListRemapAll() {
  for (KrFont *font = s_fonts; font != nullptr; font = font->next)
    font->platform = KrFontRequestPlatformFont(font->name, font->flags, font->size);
}

float KrFontGetAscent(KrFont *font) { return font != nullptr && font->platform != nullptr ? font->platform->ascent : 0; }

float KrFontGetDescent(KrFont *font) {
  return font != nullptr && font->platform != nullptr ? font->platform->descent : 0;
}

float KrFontGetLeading(KrFont *font) {
  return font != nullptr && font->platform != nullptr ? font->platform->leading : 0;
}

float KrFontGetAverageCharWidth(KrFont *font) {
  return font != nullptr && font->platform != nullptr ? font->platform->average_width : 0;
}

__KrName *KrFontGetName(KrFont *font) { return font != nullptr ? font->name : nullptr; }

KrFontFlags KrFontGetFlags(KrFont *font) { return font != nullptr ? font->flags : 0; }

uint32_t KrFontGetSize(KrFont *font) { return font != nullptr ? font->size : 0; }

uint32_t KrFontGetFixedAdvance(KrFont *font) { return font != nullptr ? font->fixed_advance : 0; }

KrPlatformFont *KrFontGetPlatformFont(KrFont *font) { return font != nullptr ? font->platform : nullptr; }

void *KrFontGetPlatformHandle(KrFont *font) {
  return font != nullptr && font->platform != nullptr ? font->platform->handle : nullptr;
}

// Goes by the requested flag, whereas the descriptor takes its printer mark from the platform
// font.
bool KrFontIsForPrinting(KrFont *font) {
  return font != nullptr && font->platform != nullptr && (font->flags & kKrFontFlagPrinter) != 0;
}
