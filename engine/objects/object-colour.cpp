// Inherited colours and patterns: an object that sets no colour of its own
// shows its owner's, up to the stack; above it the platform theme and then
// the look's fixed defaults answer. The object stores only the slots it
// sets, in slot order, so a slot's entry is found by counting the set slots
// below it. Also the images patterns name, and moving an object against a
// rectangle.
#include <bit>

#include "engine/objects/dispatch.h"
#include "engine/objects/object-classes.h"
#include "engine/objects/behaviour-registry.h"
#include "engine/runtime/display.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/interface.h"
#include "engine/script/exec-context.h"
#include "engine/script/exec-errors.h"
#include "foundation/memory.h"
#include "foundation/string.h"

// Both hook tables are called without a null test, so they must be filled before the first theme
// lookup or pattern removal.
KrThemeHooks KrTheThemeHooks;
KR_WIRING_TABLE(KrTheThemeHooks, KrThemeHooks);
KrPatternHooks KrThePatternHooks;
KR_WIRING_TABLE(KrThePatternHooks, KrPatternHooks);

// Hooks that answer false to every question and leave the results untouched, so a colour lookup
// falls through to FixedDefault and a font lookup keeps the name and size it started with.
KrThemeHooks KrObjectsThemeHooksNone() {
  return {[](uint32_t, uint32_t, uint32_t, uint32_t, bool, KrColor &) { return false; },
          [](uint32_t, uint32_t, uint32_t, __KrName *&, uint16_t &, uint16_t &) { return false; }};
}

namespace {

constexpr uint32_t kColorIndexLast = kKrColorSelectedBack;
constexpr KrColor kBlack = {0, 0, 0};
constexpr KrColor kWhite = {0xFFFF, 0xFFFF, 0xFFFF};
constexpr KrColor kNavy = {0, 0, 0x8080};

// What each index stands for: its slot, the theme colour id asked, and
// whether the theme is asked for the selected variant.
struct ColorIndex {
  uint8_t slot;
  uint16_t theme_id;
  bool selected;
};
// Indexes 0 to 7 have a slot each; 8 to 14 borrow slot 0, 1 or 2, some with a different question
// for the theme. Index 11 reads slot 1, so an object that sets slot 1 answers it, but the theme is
// asked for id 239, selected, and not for slot 1's own 240.
constexpr ColorIndex kColorIndexes[] = {
    {0, 239, false}, {1, 240, false}, {2, 241, false}, {3, 242, false}, {4, 243, false},
    {5, 244, false}, {6, 245, false}, {7, 246, false}, {0, 239, false}, {1, 240, false},
    {0, 239, true},  {1, 239, true},  {2, 241, false}, {0, 239, false}, {1, 239, true},
};
// getColorOrPattern tests an index against kColorIndexLast alone before it reads the table, so the
// two must grow together.
static_assert(sizeof(kColorIndexes) / sizeof(kColorIndexes[0]) == kColorIndexLast + 1);

// The number of set bits under the given one, which is the entry's place in the packed array. With
// mask 0x29 (bits 0, 3 and 5) and bit 5, the mask under it is 0x1F, two bits remain, and the entry
// is at position 2.
uint16_t CountBitsBelow(uint16_t mask, uint32_t bit) { return uint16_t(std::popcount(uint32_t(mask) & ((1u << bit) - 1))); }

int16_t Clamp16(int32_t value) { return int16_t(value < INT16_MIN ? INT16_MIN : value > INT16_MAX ? INT16_MAX : value); }

// The root dispatcher ends every chain.
bool IsRoot(const KrObject *object) { return dynamic_cast<const KrDispatch *>(object) != nullptr; }

// The screen's fixed colours.
KrColor ScreenColor(KrColor KrScreen::*member) { return (*KrTheScreen).*member; }

// The last answer, when neither an object nor the theme gave one. Inverting swaps black and white
// for fore, top and bottom only. The asker is the object the lookup began with, so a button gets
// the accent hilite even though the chain ended at its stack.
KrColor FixedDefault(uint32_t slot, bool inverted, const KrObject *asker) {
  switch (slot) {
    case kKrColorFore:
      return inverted ? kWhite : kBlack;
    case kKrColorBack:
      return ScreenColor(&KrScreen::background);
    case kKrColorHilite:
      return asker->getType() == kKrObjectTypeButton ? KrAccentColor : kNavy;
    case kKrColorTop:
      return inverted ? kBlack : kWhite;
    case kKrColorBottom:
      return inverted ? kWhite : kBlack;
    case kKrColorFocus:
      return KrAccentColor;
    default:
      return kBlack;
  }
}

bool ThemeColor(KrObject *theme_object, uint32_t theme_id, bool selected, KrColor &r_color) {
  return KrTheThemeHooks.get_system_color(theme_object->getThemeControlType(), theme_object->getThemeControlPart(),
                                          theme_object->getThemeControlState(), theme_id, selected, r_color);
}

// Packs the high byte of each 16-bit channel under a full alpha byte: navy {0, 0, 0x8080} gives
// 0xFF000080. Black gives 0xFF000000, so it stays distinct from the plain 0 getColorComponents
// returns for an index it does not serve.
uint32_t ComponentsOf(const KrObjectColor &color) {
  return 0xFF000000u | uint32_t(color.red >> 8) << 16 | uint32_t(color.green >> 8) << 8 | uint32_t(color.blue >> 8);
}

// The live owner an object inherits from: none for the root, nor for an
// object whose owner is the root.
KrObject *InheritingOwner(KrObject *object) {
  if (!object->hasLiveParent()) return nullptr;
  KrObject *parent = object->getParent();
  return IsRoot(parent) ? nullptr : parent;
}

}  // namespace

// The low byte of the mask marks the colours set, the high byte the patterns. With a low byte of
// 0x05, index 2 is at position 1 and index 1 answers false, leaving r_position as it was.
bool KrObject::getColorSlot(uint32_t index, uint16_t &r_position) const {
  if (index >= kKrColorSlotCount || (m_color_pattern_mask & (1u << index)) == 0) return false;
  r_position = CountBitsBelow(m_color_pattern_mask & 0xFF, index);
  return true;
}

bool KrObject::getPatternSlot(uint32_t index, uint16_t &r_position) const {
  if (index >= kKrColorSlotCount || (m_color_pattern_mask & (0x100u << index)) == 0) return false;
  r_position = CountBitsBelow(m_color_pattern_mask >> 8, index);
  return true;
}

// False means only that memory ran out, with the object unchanged. An index out of range also
// answers true and adds nothing, so true alone does not promise a slot. The new entry is black and
// unnamed until the caller fills it.
bool KrObject::insertColorSlot(uint32_t index) {
  uint16_t position;
  if (index >= kKrColorSlotCount || getColorSlot(index, position)) return true;
  position = CountBitsBelow(m_color_pattern_mask & 0xFF, index);
  KrObjectColor *colors;
  __KrString **names;
  if (!KrMemoryNewArray(m_color_count + 1u, colors)) return false;
  // Both arrays are allocated before anything is touched, so a failure here has just the first one
  // to undo.
  if (!KrMemoryNewArray(m_color_count + 1u, names)) {
    KrMemoryDeleteArray(colors);
    return false;
  }
  for (uint16_t from = 0, to = 0; from < m_color_count; ++from, ++to) {
    // Skips the gap left for the new entry. With slots 0 and 3 set and 1 to be added, position is
    // 1: entry 0 stays at 0 and entry 1 moves to 2.
    if (to == position) ++to;
    colors[to] = m_colors[from];
    // The name references move to the new array without a retain, which is why the old array is
    // deleted below without releasing them.
    names[to] = m_color_names != nullptr ? m_color_names[from] : nullptr;
  }
  colors[position] = {0, 0, 0};
  names[position] = nullptr;
  KrMemoryDeleteArray(m_colors);
  KrMemoryDeleteArray(m_color_names);
  m_colors = colors;
  m_color_names = names;
  m_color_count += 1;
  m_color_pattern_mask |= uint16_t(1u << index);
  return true;
}

// The position must be the one getColorSlot gave for this index. The array entry and the mask bit
// go together; if they named different slots, every later position count would be off.
void KrObject::removeColorSlot(uint32_t index, uint16_t position) {
  if (index >= kKrColorSlotCount || position >= m_color_count) return;
  if (m_color_names != nullptr) {
    KrValueRelease(m_color_names[position]);
    for (uint16_t at = position; at + 1 < m_color_count; ++at) m_color_names[at] = m_color_names[at + 1];
  }
  for (uint16_t at = position; at + 1 < m_color_count; ++at) m_colors[at] = m_colors[at + 1];
  m_color_count -= 1;
  m_color_pattern_mask &= uint16_t(~(1u << index));
  if (m_color_count == 0) freeColors();
}

// Works like insertColorSlot on the high byte of the mask, with one array. The new entry has id 0
// and no pattern.
bool KrObject::insertPatternSlot(uint32_t index) {
  uint16_t position;
  if (index >= kKrColorSlotCount || getPatternSlot(index, position)) return true;
  position = CountBitsBelow(m_color_pattern_mask >> 8, index);
  KrObjectPattern *patterns;
  if (!KrMemoryNewArray(m_pattern_count + 1u, patterns)) return false;
  for (uint16_t from = 0, to = 0; from < m_pattern_count; ++from, ++to) {
    if (to == position) ++to;
    patterns[to] = m_patterns[from];
  }
  patterns[position] = {0, nullptr};
  KrMemoryDeleteArray(m_patterns);
  m_patterns = patterns;
  m_pattern_count += 1;
  m_color_pattern_mask |= uint16_t(0x100u << index);
  return true;
}

// The shared pattern of the entry goes back to the image list first.
void KrObject::removePatternSlot(uint32_t index, uint16_t position) {
  if (index >= kKrColorSlotCount || position >= m_pattern_count) return;
  if (m_patterns[position].pattern != nullptr) KrThePatternHooks.free_pattern(m_patterns[position].pattern);
  for (uint16_t at = position; at + 1 < m_pattern_count; ++at) m_patterns[at] = m_patterns[at + 1];
  m_pattern_count -= 1;
  m_color_pattern_mask &= uint16_t(~(0x100u << index));
  if (m_pattern_count == 0) freePatterns();
}

// True means r_color holds the answer. False with a pattern set means paint that pattern from the
// given origin; false with a null pattern means there is nothing to paint with. The object's own
// colour is tried first, then its own pattern, then the disabled and Motif rules, then the owner,
// and last the theme and the fixed default.
bool KrObject::getColorOrPattern(uint32_t index, bool inverted, bool motif_rule, KrColor &r_color,
                                 KrPattern *&r_pattern, int16_t &r_origin_x, int16_t &r_origin_y,
                                 KrObject *theme_object, bool selected) {
  r_pattern = nullptr;
  if (index > kColorIndexLast) return false;
  if (theme_object == nullptr) theme_object = this;
  const uint32_t slot = kColorIndexes[index].slot;
  uint16_t position;
  if (getColorSlot(slot, position)) {
    const KrObjectColor &color = m_colors[position];
    r_color = {color.red, color.green, color.blue};
    return true;
  }
  if (getPatternSlot(slot, position)) {
    r_pattern = m_patterns[position].pattern;
    const bool stack = getType() == kKrObjectTypeStack;
    // The origin belongs to the object that sets the pattern, not to the one that asked, so
    // children showing an inherited pattern line up with their owner. A stack starts at 0, 0.
    r_origin_x = stack ? 0 : m_rectangle.x;
    r_origin_y = stack ? 0 : m_rectangle.y;
    return false;
  }
  // Tested at each level of the climb, so a disabled owner also gives gray to an enabled child
  // with no fore of its own.
  if (slot == kKrColorFore && getFlag(kKrObjectFlagDisabled)) {
    r_color = ScreenColor(&KrScreen::gray);
    return true;
  }
  // Under Motif an opaque, enabled object asked for the Motif rule shows a
  // white (or the theme's) back whatever its owners set.
  if (KrLookAndFeel == kKrLookAndFeelMotif && motif_rule && slot == kKrColorBack && getFlag(kKrObjectFlagOpaque) &&
      !getFlag(kKrObjectFlagDisabled)) {
    // Asks with the back entry's theme id, even when the index asked for only borrows the back
    // slot.
    if (!ThemeColor(theme_object, kColorIndexes[kKrColorBack].theme_id, selected, r_color)) r_color = kWhite;
    return true;
  }
  // The first object is passed along as theme_object, so the theme and the defaults answer for its
  // type, part and state. Only the topmost object, whose owner is the root or gone, gets past this
  // call.
  if (KrObject *owner = InheritingOwner(this))
    return owner->getColorOrPattern(index, inverted, motif_rule, r_color, r_pattern, r_origin_x, r_origin_y,
                                    theme_object, selected);
  if (ThemeColor(theme_object, kColorIndexes[index].theme_id, kColorIndexes[index].selected || selected, r_color))
    return true;
  r_color = FixedDefault(slot, inverted, theme_object);
  return true;
}

// A simpler lookup than getColorOrPattern: it serves only back, hilite and focus, looks at colours
// set along the owner chain, and passes over patterns, the disabled and Motif rules and the theme.
uint32_t KrObject::getColorComponents(uint32_t index) {
  KrColor fallback;
  switch (index) {
    case kKrColorBack:
      fallback = ScreenColor(&KrScreen::background);
      break;
    case kKrColorHilite:
      fallback = kNavy;
      break;
    case kKrColorFocus:
      fallback = KrAccentColor;
      break;
    default:
      return 0;
  }
  for (KrObject *object = this; object != nullptr && !IsRoot(object);
       object = object->hasLiveParent() ? object->getParent() : nullptr) {
    uint16_t position;
    if (object->getColorSlot(index, position)) return ComponentsOf(object->m_colors[position]);
  }
  return ComponentsOf({fallback.red, fallback.green, fallback.blue});
}

bool KrObject::setPatternFromString(KrExecContext &context, uint32_t index, __KrString *text) {
  if (index >= kKrColorSlotCount) return false;
  // Empty text is not an error: it sets pattern id 0.
  if (KrStringIsEmpty(text)) return setPatternValue(index, 0);
  uint32_t id;
  bool converted;
  if (!context.tryConvertToUInt32(text, converted, id) || !converted) {
    context.throwError(kKrExecErrorPatternNotANumber, text);
    return false;
  }
  return setPatternValue(index, id);
}

// Line n sets slot n, and slots beyond the last line keep their patterns. "5", an empty line and
// "7" give slot 0 id 5, slot 1 id 0 and slot 2 id 7. A bad line stops the run, but the slots
// before it stay changed.
bool KrObject::setPatternsFromLines(KrExecContext &context, __KrString *text) {
  const uint32_t length = KrStringGetLength(text);
  uint32_t start = 0;
  // start may equal length, so empty text still counts as one empty line, and a final newline sets
  // one more slot to 0.
  for (uint32_t index = 0; index < kKrColorSlotCount && start <= length; ++index) {
    uint32_t end;
    if (!KrStringFirstIndexOfChar(text, '\n', start, kKrStringOptionCompareExact, end)) end = length;
    __KrString *line;
    if (!KrStringCopySubstring(text, KrRange{start, end - start}, line)) return false;
    const bool set = setPatternFromString(context, index, line);
    KrValueRelease(line);
    if (!set) return false;
    start = end + 1;
  }
  return true;
}

// Each behaviour's stack is searched by itself first: an image there wins
// over one of the same name in the object's own stack.
KrImage *KrObject::resolveImage(__KrString *name, uint32_t id) {
  KrStack *own_stack = getStack();
  const auto find_in = [&](KrStack *stack, bool own) -> KrImage * {
    if (stack == nullptr) return nullptr;
    KrObject *found;
    // A name, when given, takes precedence and the id is ignored.
    if (name != nullptr)
      found = stack->getObjectByName(kKrObjectTypeImage, name);
    else if (own)
      found = stack->getObjectById(kKrObjectTypeImage, id);
    else
      found = stack->getControlById(kKrObjectTypeImage, id);
    return found != nullptr && found->getType() == kKrObjectTypeImage ? static_cast<KrImage *>(found) : nullptr;
  };
  for (KrObject *object = this; object != nullptr; object = object->hasLiveParent() ? object->getParent() : nullptr) {
    for (KrParentScriptUse *use = object->getParentScriptUse(); use != nullptr; use = use->getNext()) {
      KrObject *behaviour = use->getParentScript() != nullptr ? use->getParentScript()->getObject() : nullptr;
      // A use without a live behaviour ends the search of this object's list; the climb goes on
      // with its owner.
      if (behaviour == nullptr) break;
      if (KrImage *image = find_in(behaviour->getStack(), false)) return image;
    }
    // Behaviours of the first stack reached are still searched, those of its owners are not.
    if (object->getType() == kKrObjectTypeStack) break;
  }
  return find_in(own_stack, true);
}

void KrObject::alignToRect(KrRectangle rectangle, uint32_t horizontal, uint32_t vertical) {
  // The new left (top) for placements 1-5 of an extent against a span.
  const auto place = [](uint32_t placement, int32_t start, int32_t span, int32_t extent, int32_t current) {
    // For a span of 50 from 100 and an extent of 20, placements 1 to 5 give 80, 100, 115, 130 and
    // 150: before, at the start, centred, at the end and after. Any other value keeps the current
    // place.
    switch (placement) {
      case 1:
        return start - extent;
      case 2:
        return start;
      case 3:
        return start + (span - extent) / 2;
      case 4:
        return start + span - extent;
      case 5:
        return start + span;
      default:
        return current;
    }
  };
  KrRectangle moved = m_rectangle;
  // Worked out in 32 bits and then clamped, since start plus span can pass the 16-bit range.
  moved.x = Clamp16(place(horizontal, rectangle.x, rectangle.width, m_rectangle.width, m_rectangle.x));
  // Vertical placements are numbered 6 to 10 and brought down to 1 to 5; anything below 6 becomes
  // 0, which leaves the top alone.
  moved.y = Clamp16(
      place(vertical >= 6 ? vertical - 5 : 0, rectangle.y, rectangle.height, m_rectangle.height, m_rectangle.y));
  setRectangle(moved);
}
