// Inherited text attributes: the effective font, size and style of an
// object come from its own attributes, else its owners' (ending at the
// default stack), else the platform theme's font for the object, else
// "Helvetica" 14. The platform font made from them is cached in the object
// while it is open; an object that would make the same font as its owner
// shares the owner's instead.
#include "engine/objects/font.h"
#include "engine/objects/object-classes.h"
#include "foundation/memory.h"
#include "foundation/name.h"

namespace {

constexpr uint16_t kDefaultSize = 14;
constexpr uint32_t kThemeNative = 1;
constexpr uint32_t kThemeLegacy = 2;

// The root dispatcher ends every chain.
__KrName *DefaultFontName() {
  __KrName *name = KrNAME("Helvetica");
  return name != nullptr ? name : kKrEmptyName;
}

bool IsRoot(const KrObject *object) { return dynamic_cast<const KrDispatch *>(object) != nullptr; }

bool ThemeFont(KrObject *object, __KrName *&r_name, uint16_t &r_size, uint16_t &r_style) {
  return KrTheThemeHooks.get_font(object->getThemeControlType(), object->getThemeControlPart(),
                                  object->getThemeControlState(), r_name, r_size, r_style);
}

// The first theme set up the owner chain; native when none is.
uint32_t EffectiveTheme(KrObject *object) {
  for (; object != nullptr; object = object->hasLiveParent() ? object->getParent() : nullptr)
    if (object->getTheme() != 0) return object->getTheme();
  return kThemeNative;
}

// An object whose font may differ from its owner's: own attributes, a
// theme of its own, or an effective theme other than legacy.
bool MakesOwnFont(KrObject *object) {
  return object->hasFontAttributes() || object->getTheme() != 0 || EffectiveTheme(object) != kThemeLegacy;
}

bool IsPrintingStack(KrObject *object) {
  return object->getType() == kKrObjectTypeStack && object->getFlag(kKrStackFlagFormatForPrinting);
}

// The theme's font for the object, else the root's default.
// A new reference; null when memory runs out.
KrFont *ThemeFontFor(KrObject *object) {
  __KrName *name = DefaultFontName();
  uint16_t size = kDefaultSize, style = 0x55;
  ThemeFont(object, name, size, style);
  KrFont *font;
  return KrFontCreate(name, KrTextStyleToFontFlags(style), size, font) ? font : nullptr;
}

}  // namespace

uint8_t KrObject::getFontAttributes(__KrName *&r_name, uint16_t &r_size, uint16_t &r_style) {
  const uint8_t own = m_font_flags & kKrObjectFontOwnAttributes;
  uint8_t bits = 0;
  if (own != kKrObjectFontOwnAttributes) {
    // The root ends the chain: asking the default stack from there would
    // come back to the root through the stack's parent.
    KrObject *owner = IsRoot(this) ? nullptr : hasLiveParent() ? getParent() : KrDefaultStack.getObject();
    if (owner != nullptr && owner != this) bits = owner->getFontAttributes(r_name, r_size, r_style);
    if ((bits & kKrObjectFontOwnAttributes) != kKrObjectFontOwnAttributes) {
      __KrName *name = DefaultFontName();
      uint16_t size = kDefaultSize, style = 0;
      ThemeFont(this, name, size, style);
      if ((bits & kKrObjectFontOwnFont) == 0) r_name = name;
      if ((bits & kKrObjectFontOwnSize) == 0) r_size = size;
      if ((bits & kKrObjectFontOwnStyle) == 0) r_style = style;
    }
  }
  if (m_font_attributes != nullptr) {
    if ((own & kKrObjectFontOwnFont) != 0) r_name = m_font_attributes->name;
    if ((own & kKrObjectFontOwnSize) != 0) r_size = m_font_attributes->size;
    if ((own & kKrObjectFontOwnStyle) != 0) r_style = m_font_attributes->style;
  }
  return bits | own;
}

__KrName *KrObject::getTextFont() {
  __KrName *name;
  uint16_t size, style;
  getFontAttributes(name, size, style);
  return name;
}

uint16_t KrObject::getTextSize() {
  __KrName *name;
  uint16_t size, style;
  getFontAttributes(name, size, style);
  return size;
}

uint16_t KrObject::getTextStyle() {
  __KrName *name;
  uint16_t size, style;
  getFontAttributes(name, size, style);
  return style;
}

uint16_t KrObject::getTextHeight() {
  if (m_text_height != 0) return m_text_height;
  return uint16_t(uint32_t(getTextSize()) * 4 / 3);
}

bool KrObject::setFontAttributes(uint8_t which, __KrName *name, uint16_t size, uint16_t style) {
  which &= kKrObjectFontOwnAttributes;
  if (which == 0) {
    if (m_font_attributes != nullptr) KrValueRelease(m_font_attributes->name);
    KrMemoryDelete(m_font_attributes);
    m_font_attributes = nullptr;
    m_font_flags &= ~kKrObjectFontOwnAttributes;
    return true;
  }
  if (m_font_attributes == nullptr) {
    if (!KrMemoryNew(m_font_attributes)) return false;
    m_font_attributes->name = KrValueRetain(kKrEmptyName);
  }
  if ((which & kKrObjectFontOwnFont) != 0) KrValueAssign(m_font_attributes->name, name != nullptr ? name : kKrEmptyName);
  if ((which & kKrObjectFontOwnSize) != 0) m_font_attributes->size = size;
  if ((which & kKrObjectFontOwnStyle) != 0) m_font_attributes->style = style;
  m_font_flags |= which;
  return true;
}

// The flags are copied as they stand: a record may carry attributes the
// flags do not count.
bool KrObject::copyFontAttributes(const KrObject &other) {
  clearFontAttributes();
  if (other.m_font_attributes != nullptr) {
    const KrObjectFontAttributes &source = *other.m_font_attributes;
    if (!setFontAttributes(kKrObjectFontOwnAttributes, source.name, source.size, source.style)) return false;
  }
  m_font_flags = uint8_t((m_font_flags & ~kKrObjectFontOwnAttributes) | (other.m_font_flags & kKrObjectFontOwnAttributes));
  return true;
}

// An object that already has a font and could make its own keeps it; one
// that only shares its owner's font goes up to see whether the owner's
// font is to be made again.
bool KrObject::computeFont(bool from_child) {
  KrObject *object = this;
  while (object->m_font != nullptr) {
    if (MakesOwnFont(object)) return true;
    if (!object->hasLiveParent()) return false;
    object = object->getParent();
    from_child = true;
  }
  if (object->getType() == kKrObjectTypeImage) return false;
  KrObject *parent = object->hasLiveParent() ? object->getParent() : nullptr;
  // A parent font made only to be looked at is dropped again.
  const bool temporary = parent != nullptr && parent->m_font == nullptr && parent->computeFont(true);
  bool made = true;
  if (MakesOwnFont(object) || IsPrintingStack(object)) {
    __KrName *name;
    uint16_t size, style;
    object->getFontAttributes(name, size, style);
    KrFontFlags flags = KrTextStyleToFontFlags(style);
    if ((KrFontGetFlags(parent != nullptr ? parent->m_font : nullptr) & kKrFontFlagPrinter) != 0 ||
        IsPrintingStack(object))
      flags |= kKrFontFlagPrinter;
    if (KrNameIsEqualToCaseless(name, KrNAME("(Default)"))) {
      if (from_child)
        made = false;
      else
        object->m_font = ThemeFontFor(object);
    } else {
      if (!KrFontCreate(name, flags, size, object->m_font)) object->m_font = nullptr;
    }
  } else if (parent != nullptr && parent->m_font != nullptr) {
    object->m_font = KrFontRetain(parent->m_font);
  } else if (!from_child) {
    object->m_font = ThemeFontFor(object);
  }
  if (temporary) parent->releaseFont();
  return made && object->m_font != nullptr;
}

// Closed objects hold no font: they make theirs when they open.
bool KrObject::recomputeFonts(KrFont *parent_font, bool force) {
  if (!isOpen()) return false;
  if (parent_font == nullptr || MakesOwnFont(this)) {
    KrFont *old = m_font;
    m_font = nullptr;
    computeFont(false);
    const bool changed = m_font != old;
    KrFontRelease(old);
    return changed || force;
  }
  KrFont *old = m_font;
  m_font = KrFontRetain(parent_font);
  KrFontRelease(old);
  return true;
}

void KrObject::measureText(KrRectangle &r_rectangle, __KrString *text) {
  // A closed object has no font: one is made for the measure and dropped.
  const bool temporary = m_font == nullptr && computeFont(false);
  int32_t width = 0, ascent = 0, descent = 0;
  if (m_font != nullptr) KrTheObjectDrawingHooks.measure_text(m_font, text, width, ascent, descent);
  if (temporary) releaseFont();
  r_rectangle = {0, int16_t(-ascent), uint16_t(width), uint16_t(ascent + descent)};
}
