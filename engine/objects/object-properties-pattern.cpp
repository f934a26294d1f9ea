// The pattern properties of the eight slots: the image id an object fills a
// slot with, the built-in pattern images 1-164 kept 136 up, the effective
// form the nearest owner's. While the object is open (or is a stack whose
// resources are realised) each pattern holds the image list's shared
// pattern for its image, given back whenever the slot changes.
#include "engine/objects/object-classes.h"
#include "engine/script/exec-context.h"

namespace {

constexpr uint32_t kLastBuiltInPattern = 164;
constexpr uint32_t kLastStoredBuiltInPattern = kKrPatternIdOffset + kLastBuiltInPattern;

uint32_t ShownId(uint32_t stored) {
  return stored >= kKrPatternIdOffset && stored <= kLastStoredBuiltInPattern ? stored - kKrPatternIdOffset : stored;
}

}  // namespace

bool KrObject::getPatternValue(KrExecContext &, uint32_t index, bool effective, uint32_t &r_id) {
  if (index >= kKrColorSlotCount) return false;
  for (KrObject *object = this; object != nullptr;
       object = effective && object->hasLiveParent() ? object->getParent() : nullptr) {
    uint16_t position;
    if (object->getPatternSlot(index, position)) {
      r_id = ShownId(object->m_patterns[position].image_id);
      return true;
    }
  }
  return false;
}

bool KrObject::setPatternValue(uint32_t index, uint32_t id) {
  if (index >= kKrColorSlotCount) return false;
  uint16_t position;
  if (id == 0) {
    if (getPatternSlot(index, position)) removePatternSlot(index, position);
    return true;
  }
  if (!insertPatternSlot(index)) return false;
  getPatternSlot(index, position);
  KrObjectPattern &entry = m_patterns[position];
  if (entry.pattern != nullptr) KrThePatternHooks.free_pattern(entry.pattern);
  entry = {id <= kLastBuiltInPattern ? id + kKrPatternIdOffset : id, nullptr};
  const bool live = isOpen() || (getType() == kKrObjectTypeStack &&
                                 (static_cast<KrStack *>(this)->getStackFlags() & kKrStackFlagsRealised) != 0);
  if (live) entry.pattern = KrThePatternHooks.alloc_pattern(entry.image_id, this);
  if (getColorSlot(index, position)) removeColorSlot(index, position);
  return true;
}

#define KR_PATTERN_SLOT_SETTER(stem, index)                                   \
  void KrObject::set##stem##PatternProp(KrExecContext &context, uint32_t id) { \
    if (setPatternValue(index, id))                                           \
      redrawIfOpenControl();                                                  \
    else                                                                      \
      context.dropErrorAndFail();                                             \
  }
KR_PATTERN_SLOT_SETTER(Fore, kKrColorFore)
KR_PATTERN_SLOT_SETTER(Back, kKrColorBack)
KR_PATTERN_SLOT_SETTER(Hilite, kKrColorHilite)
KR_PATTERN_SLOT_SETTER(Border, kKrColorBorder)
KR_PATTERN_SLOT_SETTER(Top, kKrColorTop)
KR_PATTERN_SLOT_SETTER(Bottom, kKrColorBottom)
KR_PATTERN_SLOT_SETTER(Shadow, kKrColorShadow)
KR_PATTERN_SLOT_SETTER(Focus, kKrColorFocus)
#undef KR_PATTERN_SLOT_SETTER
