// The text and theme properties every object has: its own text font, size,
// style and height, the text alignment, and the theme and theme class. A
// change works the fonts out again from the owner's and tells the children,
// which inherit what they do not set themselves.
#include "engine/objects/object.h"
#include "engine/objects/property-table.h"
#include "engine/script/exec-context.h"
#include "engine/script/exec-errors.h"
#include "foundation/name.h"
#include "foundation/string.h"

void KrObject::removeFontAttribute(uint8_t which) {
  m_font_flags = uint8_t(m_font_flags & ~which);
  if (!hasFontAttributes()) (void)setFontAttributes(0, nullptr, 0, 0);
}

// Text attributes count for an object that is open, or for a substack,
// whose substacks and cards take their font from it; a theme for every
// object.
void KrObject::refreshFonts(bool force) {
  const bool substack = getType() == kKrObjectTypeStack && getParent() != nullptr &&
                        getParent()->getType() == kKrObjectTypeStack;
  if (!force && !substack && !isOpen()) return;
  KrObject *owner = getParent();
  if (!recomputeFonts(owner != nullptr ? owner->m_font : nullptr, force)) return;
  parentPropertyChanged();
  redrawIfOpenControl();
}

void KrObject::setTextFontProp(KrExecContext &context, __KrString *font) {
  if (font == nullptr || KrStringGetLength(font) == 0) {
    removeFontAttribute(kKrObjectFontOwnFont);
  } else {
    // A font name may be followed by a comma and a language.
    uint32_t length = KrStringGetLength(font);
    for (uint32_t index = 0; index < length; ++index) {
      if (KrStringGetCharAtIndex(font, index) == u',') {
        length = index;
        break;
      }
    }
    KrAutoValue<__KrString> family;
    KrAutoValue<__KrName> name;
    if (!KrStringCopySubstring(font, KrRange{0, length}, family.out()) || !KrNameCreate(family.get(), name.out()) ||
        !setFontAttributes(kKrObjectFontOwnFont, name.get(), 0, 0)) {
      context.dropErrorAndFail();
      return;
    }
  }
  refreshFonts(false);
}

void KrObject::setTextSizeProp(KrExecContext &context, uint32_t size) {
  if (size == 0)
    removeFontAttribute(kKrObjectFontOwnSize);
  else if (!setFontAttributes(kKrObjectFontOwnSize, nullptr, uint16_t(size), 0)) {
    context.dropErrorAndFail();
    return;
  }
  m_text_height = 0;
  refreshFonts(false);
}

void KrObject::setTextStyleProp(KrExecContext &context, uint16_t style) {
  if (style == 0)
    removeFontAttribute(kKrObjectFontOwnStyle);
  else if (!setFontAttributes(kKrObjectFontOwnStyle, nullptr, 0, style)) {
    context.dropErrorAndFail();
    return;
  }
  refreshFonts(false);
}

void KrObject::setTextHeightProp(KrExecContext &, uint32_t height) {
  m_text_height = uint16_t(height);
  parentPropertyChanged();
  redrawIfOpenControl();
}

void KrObject::setTextAlignProp(KrExecContext &, uint32_t align) {
  m_flags = (m_flags & ~kKrObjectFlagTextAlign) | (align & kKrObjectFlagTextAlign);
  redrawIfOpenControl();
}

// Owners are not asked: the attribute is one of the object's own style, or
// of plain when it has none.
void KrObject::getTextStyleAttribute(KrExecContext &context, __KrName *key, bool &r_set) {
  r_set = false;
  KrTextStyleKeyword keyword;
  if (!KrTextStyleKeywordFromName(context, KrNameGetString(key), keyword)) return;
  const uint16_t style = (m_font_flags & kKrObjectFontOwnStyle) != 0 ? m_font_attributes->style : uint16_t(kKrTextStylePlain);
  r_set = KrTextStyleHasKeyword(style, keyword);
}

void KrObject::setTextStyleAttribute(KrExecContext &context, __KrName *key, bool set) {
  KrTextStyleKeyword keyword;
  if (!KrTextStyleKeywordFromName(context, KrNameGetString(key), keyword)) return;
  KrTextStyle style = (m_font_flags & kKrObjectFontOwnStyle) != 0 ? m_font_attributes->style : KrTextStyle(kKrTextStylePlain);
  KrTextStyleSetKeyword(style, keyword, set);
  setTextStyleProp(context, style);
}

uint32_t KrObject::getEffectiveTheme() {
  for (KrObject *object = this; object != nullptr; object = object->getParent()) {
    if (object->m_theme != 0) return object->m_theme;
  }
  return 1;
}

void KrObject::setThemeProp(KrExecContext &, uint32_t theme) {
  m_theme = theme;
  refreshFonts(true);
  redrawIfOpenControl();
}

void KrObject::setThemeClassProp(KrExecContext &, uint32_t theme_class) {
  m_theme_class = theme_class;
  refreshFonts(true);
  redrawIfOpenControl();
}
