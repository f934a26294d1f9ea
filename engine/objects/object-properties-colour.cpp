// The colour and pixel properties of the eight slots: an object's own
// colour of a slot, kept with the name it was given by, or in the effective
// form the nearest owner's, the platform theme's, and last the default
// names. A colour set drops the slot's pattern; a pixel is the colour's
// 8-bit components and keeps both the pattern and no name.
#include "engine/objects/dispatch.h"
#include "engine/objects/interface-value-types.h"
#include "engine/objects/object.h"
#include "engine/script/exec-context.h"
#include "foundation/string.h"

namespace {

constexpr KrColor kBlack = {0, 0, 0};
constexpr KrColor kWhite = {0xFFFF, 0xFFFF, 0xFFFF};

// The default of a slot no owner and no theme sets: the back and hilite
// colours are white, the others black.
bool IsWhiteByDefault(uint32_t index) { return index == kKrColorBack || index == kKrColorHilite; }

uint32_t PixelOf(const KrColor &color) {
  return uint32_t(color.red >> 8) << 16 | uint32_t(color.green >> 8) << 8 | uint32_t(color.blue >> 8);
}

// The owner asked for what an object does not set: none once the owner is
// gone.
KrObject *OwnerOf(KrObject *object) { return object->hasLiveParent() ? object->getParent() : nullptr; }

}  // namespace

bool KrObject::getColorValue(KrExecContext &context, uint32_t index, bool effective, KrInterfaceNamedColor &r_color,
                             bool asked_by_child) {
  KrInterfaceNamedColorInit(r_color);
  if (index >= kKrColorSlotCount) return false;
  uint16_t position;
  if (getColorSlot(index, position)) {
    const KrObjectColor &own = m_colors[position];
    __KrString *name = m_color_names != nullptr ? m_color_names[position] : nullptr;
    KrInterfaceNamedColorPack({own.red, own.green, own.blue}, name, r_color);
    return true;
  }
  if (!effective) {
    r_color.name = KrValueRetain(kKrEmptyString);
    return true;
  }
  if (KrObject *owner = OwnerOf(this); owner != nullptr && owner->getColorValue(context, index, true, r_color, true))
    return true;
  if (asked_by_child) return false;
  // The hilite colour is the theme's background in its selected state.
  const uint32_t theme_id = kKrThemeFirstColorId + (index == kKrColorHilite ? kKrColorBack : index);
  if (KrTheThemeHooks.get_system_color(getThemeControlType(), getThemeControlPart(), getThemeControlState(), theme_id,
                                       index == kKrColorHilite, r_color.color))
    return true;
  const bool white = IsWhiteByDefault(index);
  __KrString *name;
  if (!KrStringCreateWithCString(white ? "white" : "black", name)) {
    context.dropErrorAndFail();
    return false;
  }
  r_color = {name, white ? kWhite : kBlack};
  return true;
}

bool KrObject::setColorValue(KrExecContext &context, uint32_t index, const KrInterfaceNamedColor &color) {
  if (index >= kKrColorSlotCount) return false;
  uint16_t position;
  if (color.name != nullptr && KrStringIsEmpty(color.name)) {
    if (getColorSlot(index, position)) removeColorSlot(index, position);
    return true;
  }
  if (m_color_names == nullptr && m_color_count != 0) {
    // Colours read from a file may come without names: make room for them.
    if (!KrMemoryNewArray(m_color_count, m_color_names)) {
      context.dropErrorAndFail();
      return false;
    }
  }
  if (!insertColorSlot(index)) {
    context.dropErrorAndFail();
    return false;
  }
  getColorSlot(index, position);
  m_colors[position] = {color.color.red, color.color.green, color.color.blue};
  __KrString *previous = m_color_names[position];
  m_color_names[position] = color.name != nullptr ? KrValueRetain(color.name) : nullptr;
  KrValueRelease(previous);
  if (getPatternSlot(index, position)) removePatternSlot(index, position);
  return true;
}

bool KrObject::getPixelValue(KrExecContext &context, uint32_t index, bool effective, uint32_t &r_pixel) {
  KrInterfaceNamedColor color;
  if (!getColorValue(context, index, effective, color, false)) return false;
  const bool none = color.name != nullptr && KrStringIsEmpty(color.name);
  r_pixel = PixelOf(color.color);
  KrInterfaceNamedColorFree(context, &color);
  return !none;
}

bool KrObject::setPixelValue(uint32_t index, uint32_t pixel) {
  if (index >= kKrColorSlotCount || !insertColorSlot(index)) return false;
  uint16_t position;
  getColorSlot(index, position);
  const auto component = [pixel](uint32_t shift) { return uint16_t(((pixel >> shift) & 0xFF) * 257); };
  m_colors[position] = {component(16), component(8), component(0)};
  if (m_color_names != nullptr) {
    KrValueRelease(m_color_names[position]);
    m_color_names[position] = nullptr;
  }
  return true;
}

#define KR_COLOR_SLOT_SETTERS(stem, index)                                                   \
  void KrObject::set##stem##ColorProp(KrExecContext &context, const KrInterfaceNamedColor &color) { \
    if (setColorValue(context, index, color)) redrawIfOpenControl();                         \
  }                                                                                          \
  void KrObject::set##stem##PixelProp(KrExecContext &context, uint32_t pixel) {              \
    if (setPixelValue(index, pixel))                                         \
      redrawIfOpenControl();                                                                 \
    else                                                                                     \
      context.dropErrorAndFail();                                                                         \
  }
KR_COLOR_SLOT_SETTERS(Fore, kKrColorFore)
KR_COLOR_SLOT_SETTERS(Back, kKrColorBack)
KR_COLOR_SLOT_SETTERS(Hilite, kKrColorHilite)
KR_COLOR_SLOT_SETTERS(Border, kKrColorBorder)
KR_COLOR_SLOT_SETTERS(Top, kKrColorTop)
KR_COLOR_SLOT_SETTERS(Bottom, kKrColorBottom)
KR_COLOR_SLOT_SETTERS(Shadow, kKrColorShadow)
KR_COLOR_SLOT_SETTERS(Focus, kKrColorFocus)
#undef KR_COLOR_SLOT_SETTERS
