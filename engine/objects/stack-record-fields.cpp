// The stack's fields that its record stores behind flags: the size limits,
// the menubar and the link colours.
#include "engine/objects/stack.h"
#include "foundation/memory.h"
#include "foundation/name.h"
#include "foundation/string.h"

namespace {

// Null stands for a colour without a name and is passed through as null.
__KrString *RetainOrNull(__KrString *text) { return text != nullptr ? KrValueRetain(text) : nullptr; }

}  // namespace

void KrStack::setSizeLimits(uint16_t min_width, uint16_t min_height, uint16_t max_width, uint16_t max_height) {
  m_min_width = min_width;
  m_min_height = min_height;
  m_max_width = max_width;
  m_max_height = max_height;
}

void KrStack::setMenubar(__KrName *name) {
  if (name == nullptr) name = kKrEmptyName;
  // The flag follows the name, so the record carries a menubar only when there is one to store.
  KrValueAssign(m_menubar, name);
  setFlag(!KrNameIsEmpty(name), kKrStackFlagMenubarRecord);
}

bool KrStack::setLinkColors(const KrStackLinkColors *colors) {
  KrStackLinkColors *copy = nullptr;
  if (colors != nullptr) {
    // The copy is made before the old colours are freed: without memory the stack keeps its
    // colours and its flag. The names are retained for the copy, so the caller still releases its
    // own.
    if (!KrMemoryNew(copy)) return false;
    *copy = *colors;
    copy->link_name = RetainOrNull(colors->link_name);
    copy->hilite_name = RetainOrNull(colors->hilite_name);
    copy->visited_name = RetainOrNull(colors->visited_name);
  }
  freeLinkColors();
  m_link_colors = copy;
  setFlag(copy != nullptr, kKrStackFlagLinkColorsRecord);
  return true;
}
