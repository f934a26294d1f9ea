// The controls of a group by position, id or name, as object references
// inside a group name them: the group itself does not count.
#include "engine/objects/group.h"

#include "engine/runtime/number-format.h"
#include "engine/script/chunk.h"
#include "foundation/string.h"

namespace {

// Returns the first non-null result in ring order; an empty ring gives null. A visitor that
// returns null throughout sees every child.
template <typename Find>
KrControl *FindInChildren(KrControl *ring, Find find) {
  KrControl *child = ring;
  if (child == nullptr) return nullptr;
  do {
    if (KrControl *found = find(child)) return found;
    child = static_cast<KrControl *>(child->nextNode());
  } while (child != ring);
  return nullptr;
}

}  // namespace

KrControl *KrGroup::getChild(uint32_t selector, __KrString *value, uint32_t type) {
  // The index-th (0-based) control of the type among the children.
  auto nth = [&](uint32_t index) -> KrControl * {
    if (index > UINT16_MAX) return nullptr;
    // One counter is shared by the calls on successive children, so the index runs on from one
    // child to the next.
    uint16_t count = uint16_t(index);
    return FindInChildren(m_controls, [&](KrControl *child) { return child->findByNumber(type, count); });
  };
  // The tenth is index 9, which relies on the selector codes running on from the first.
  if (selector >= kKrChunkSelectorFirst && selector <= kKrChunkSelectorTenth) return nth(selector - kKrChunkSelectorFirst);
  if (selector == kKrChunkSelectorLast || selector == kKrChunkSelectorMiddle || selector == kKrChunkSelectorAny) {
    uint16_t count = 0;
    FindInChildren(m_controls, [&](KrControl *child) -> KrControl * {
      child->countControls(type, nullptr, count);
      return nullptr;
    });
    if (count == 0) return nullptr;
    if (selector == kKrChunkSelectorLast) return nth(count - 1u);
    // With five matches the middle is index 2, the third; with four it is also index 2.
    return nth(selector == kKrChunkSelectorMiddle ? count / 2u : KrRandomInteger(count));
  }
  uint32_t number;
  if (selector == kKrChunkSelectorById)
    return value != nullptr && KrStringToInt32(value, number) ? getChildById(number, type) : nullptr;
  if (selector != kKrChunkSelectorByExpression || value == nullptr) return nullptr;
  // Text that parses as a number is a 1-based position, so "3" means index 2 and 0 finds nothing;
  // other text is looked up as a name.
  if (KrStringToInt32(value, number)) return number != 0 ? nth(number - 1) : nullptr;
  return FindInChildren(m_controls, [&](KrControl *child) { return child->findByName(type, value); });
}

KrControl *KrGroup::getChildById(uint32_t id, uint32_t type) {
  return FindInChildren(m_controls, [&](KrControl *child) { return child->findById(type, id, true); });
}
