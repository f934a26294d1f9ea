// The stack's own link colours and link underlining: a record that starts
// as a copy of the engine's settings when the stack first takes one, and
// goes as a whole when any of them is set to empty, so the stack follows
// the engine again.
#include "engine/objects/interface-value-types.h"
#include "engine/objects/stack.h"
#include "engine/runtime/engine-globals.h"
#include "engine/script/exec-context.h"
#include "foundation/string.h"

namespace {

// The engine's link colour and its name (null for none).
void EngineLinkColor(uint32_t which, KrColor &r_color, __KrString *&r_name) {
  const KrColor *colors[] = {&KrLinkColor, &KrLinkHiliteColor, &KrLinkVisitedColor};
  __KrString *names[] = {KrLinkColorName, KrLinkHiliteColorName, KrLinkVisitedColorName};
  r_color = *colors[which];
  r_name = names[which] != nullptr && !KrStringIsEmpty(names[which]) ? names[which] : nullptr;
}

// The record's colour slot and name slot of the kind.
void RecordSlots(KrStackLinkColors &colors, uint32_t which, KrObjectColor *&r_color, __KrString **&r_name) {
  KrObjectColor *slots[] = {&colors.link, &colors.hilite, &colors.visited};
  __KrString **names[] = {&colors.link_name, &colors.hilite_name, &colors.visited_name};
  r_color = slots[which];
  r_name = names[which];
}

}  // namespace

void KrStack::getLinkColorProp(KrExecContext &, uint32_t which, bool effective, KrInterfaceNamedColor &r_color) {
  KrInterfaceNamedColorInit(r_color);
  if (which > 2) return;
  if (m_link_colors != nullptr) {
    KrObjectColor *color;
    __KrString **name;
    RecordSlots(*m_link_colors, which, color, name);
    KrInterfaceNamedColorPack({color->red, color->green, color->blue}, *name, r_color);
  } else if (effective) {
    KrColor color;
    __KrString *name;
    EngineLinkColor(which, color, name);
    KrInterfaceNamedColorPack(color, name, r_color);
  } else {
    r_color.name = KrValueRetain(kKrEmptyString);
  }
}

// Made from the engine's settings, so that the other colours stay as the
// stack showed them.
static bool EnsureLinkColors(KrStack *stack) {
  if (stack->getLinkColors() != nullptr) return true;
  KrStackLinkColors colors = {};
  for (uint32_t which = 0; which < 3; ++which) {
    KrObjectColor *slot;
    __KrString **name;
    RecordSlots(colors, which, slot, name);
    KrColor color;
    EngineLinkColor(which, color, *name);
    *slot = {color.red, color.green, color.blue};
  }
  colors.underline_links = KrUnderlineLinks;
  return stack->setLinkColors(&colors);
}

void KrStack::setLinkColorProp(KrExecContext &context, uint32_t which, const KrInterfaceNamedColor &value) {
  if (which > 2) return;
  if (value.name != nullptr && KrStringIsEmpty(value.name)) {
    setLinkColors(nullptr);
  } else {
    if (!EnsureLinkColors(this)) {
      context.dropErrorAndFail();
      return;
    }
    KrObjectColor *slot;
    __KrString **name;
    RecordSlots(*m_link_colors, which, slot, name);
    KrColor color;
    KrInterfaceNamedColorUnpack(value, color, *name);
    *slot = {color.red, color.green, color.blue};
  }
  updateControlLayers();
}

uint32_t KrStack::getUnderlineLinksSetting() const {
  if (m_link_colors == nullptr) return 0;
  return m_link_colors->underline_links != 0 ? 1 : 2;
}

bool KrStack::getEffectiveUnderlineLinks() const {
  return m_link_colors != nullptr ? m_link_colors->underline_links != 0 : KrUnderlineLinks != 0;
}

void KrStack::setUnderlineLinksProp(KrExecContext &context, uint32_t setting) {
  if (setting == 0) {
    setLinkColors(nullptr);
  } else {
    if (!EnsureLinkColors(this)) {
      context.dropErrorAndFail();
      return;
    }
    m_link_colors->underline_links = setting == 1 ? 1 : 0;
  }
  updateControlLayers();
}
