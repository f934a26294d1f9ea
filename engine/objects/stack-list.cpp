// The lists of stacks: the open windows in screen order with the top stack,
// the windows a modal dialog disables, the accelerators and mnemonics of
// buttons, the walks over every open stack, and the stacks waiting to be
// destroyed.
#include "engine/objects/stack-list.h"

#include <new>

#include "engine/objects/deletion-pool.h"
#include "engine/objects/object-classes.h"
#include "engine/objects/redraw-hooks.h"
#include "engine/objects/stack-menu.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/event-queue.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/predefined-names.h"
#include "engine/script/exec-context.h"
#include "foundation/list.h"
#include "foundation/memory.h"
#include "foundation/string.h"

KrStackListHooks KrTheStackListHooks = {nullptr, KrStackGetMenubarInForce};
KR_WIRING_TABLE(KrTheStackListHooks, KrStackListHooks);

void KrStackListNoButtonActivation(KrButton *, uint32_t) {}

KrStackList KrOpenStacks(true);
KrStackList KrStacksToDestroy(false);

namespace {

constexpr uint32_t kModifiersWithShift = 7;
constexpr uint32_t kModifiersWithoutShift = 6;
constexpr uint32_t kKeyCodeCharacter = 0x1000000;

bool IsVisibleStack(KrStack *stack) { return stack->getFlag(kKrObjectFlagVisible); }

bool RanksAbove(uint32_t a, uint32_t b) {
  if (a == kKrStackModeSheet && b == kKrStackModeModal) return false;
  if (a == kKrStackModeModal && b == kKrStackModeSheet) return true;
  return a > b;
}

void EnableStackWindow(KrStack *stack, bool enable) {
  stack->setStackFlag(!enable, kKrStackFlagsDisabledForModal);
  if (KrTheScreen != nullptr) KrTheScreen->enableWindow(stack->getWindowIfOpen(), enable);
}

// Whether following the owners from the stack reaches the other one.
bool IsAttachedTo(KrStack *stack, KrStack *other) {
  for (KrStack *owner = stack->getOwner(); owner != nullptr; owner = owner->getOwner()) {
    if (owner == other) return true;
    if (owner == stack) break;
  }
  return false;
}

// The character a key stands for: the key itself below 127, the character
// of a character key, else 0.
uint32_t KeyCharacter(uint32_t key) {
  if (key < 127) return key;
  if ((key & 0xFF000000) == kKeyCodeCharacter) return key & 0xFFFFFF;
  return 0;
}

}  // namespace

bool KrStackListRanksAbove(KrStack *a, KrStack *b) { return RanksAbove(a->getMode(), b->getMode()); }

KrStackList::KrStackList(bool ordered) : m_ordered(ordered ? 1 : 0) {}

KrStackList::~KrStackList() {
  clear();
  KrMemoryDeleteArray(m_mnemonics);
  KrMemoryDeleteArray(m_accelerators);
}

void KrStackList::clear() {
  while (m_nodes != nullptr) delete m_nodes->removeFrom(m_nodes);
}

KrStackListNode *KrStackList::findNode(KrStack *stack) const {
  KrStackListNode *node = m_nodes;
  if (node == nullptr) return nullptr;
  do {
    if (node->getStack() == stack) return node;
    node = node->next();
  } while (node != m_nodes);
  return nullptr;
}

uint32_t KrStackList::getCount() const {
  uint32_t count = 0;
  KrStackListNode *node = m_nodes;
  if (node == nullptr) return 0;
  do {
    count += 1;
    node = node->next();
  } while (node != m_nodes);
  return count;
}

KrStack *KrStackList::getFront() const { return m_nodes != nullptr ? m_nodes->getStack() : nullptr; }

bool KrStackList::add(KrStack *stack) {
  if (findNode(stack) == nullptr) {
    KrStackListNode *node = new (std::nothrow) KrStackListNode(stack);
    if (node == nullptr) return KrErrorThrowOutOfMemory();
    node->appendTo(m_nodes);
  }
  top(stack);
  return true;
}

void KrStackList::remove(KrStack *stack) {
  if (KrStackListNode *node = findNode(stack)) delete node->removeFrom(m_nodes);
  if (m_ordered != 0) recomputeTopStack();
  m_changed = 1;
}

void KrStackList::top(KrStack *stack) {
  if (m_ordered == 0 || m_nodes == nullptr) return;
  if (stack != nullptr) {
    KrStackListNode *own = nullptr;
    KrStackListNode *behind = nullptr;
    const uint32_t floor = KrRaisePalettes != 0 ? kKrStackModePalette : kKrStackModeModal;
    KrStackListNode *node = m_nodes;
    do {
      KrStack *each = node->getStack();
      if (each == stack)
        own = node;
      else if (each->getMode() >= floor && KrStackListRanksAbove(each, stack))
        behind = node;
      node = node->next();
    } while (node != m_nodes);
    if (own != nullptr) {
      if (behind != nullptr) {
        own->removeFrom(m_nodes);
        own->insertBefore(behind->next());
      } else {
        own->moveToFront(m_nodes);
      }
    }
  }
  recomputeTopStack();
}

void KrStackList::recomputeTopStack() {
  KrTopStack.clear();
  if (m_nodes == nullptr) return;
  for (uint32_t mode = kKrStackModeTopLevel; mode <= kKrStackModeModalCentred; ++mode) {
    KrStackListNode *node = m_nodes;
    do {
      KrStack *stack = node->getStack();
      if (stack->getMode() == mode && !stack->isBeingDeleted()) {
        KrTopStack.set(stack);
        return;
      }
      node = node->next();
    } while (node != m_nodes);
  }
}

KrWindow KrStackList::raisePalettes(KrStack *activated) {
  if (m_nodes == nullptr || KrRaisePalettes == 0) return nullptr;
  const uint32_t mode = activated != nullptr ? activated->getMode() : kKrStackModeTopLevel;
  if (mode > kKrStackModeModeless) return nullptr;
  KrStackListNode *front = m_nodes;
  KrStackListNode *remembered = nullptr;
  // From the back towards the front, stopping before the front node: each
  // visible palette, dialog or menu goes to the front, their order kept.
  KrStackListNode *node = front->previous();
  KrStackListNode *stop = front;
  while (node != stop) {
    KrStackListNode *before = node->previous();
    KrStack *stack = node->getStack();
    if (IsVisibleStack(stack) && stack->getMode() > kKrStackModeModeless) {
      node->moveToFront(m_nodes);
      if (remembered == nullptr) remembered = node;
      // Moved in front of the others, the nodes still to walk are behind it.
    }
    node = before;
  }
  KrStack *old_front = front->getStack();
  if (IsVisibleStack(old_front) && old_front->getMode() == kKrStackModePalette) front->moveToFront(m_nodes);
  if (remembered == nullptr) {
    KrStack *first = m_nodes->getStack();
    if (IsVisibleStack(first) && first->getMode() == kKrStackModePalette) remembered = m_nodes;
  }
  return remembered != nullptr ? remembered->getStack()->getWindowIfOpen() : nullptr;
}

void KrStackList::enableWindowsForModal(KrStack *stack, bool closing) {
  KrStackListNode *node = m_nodes;
  if (node == nullptr) return;
  do {
    KrStack *r = node->getStack();
    if (IsVisibleStack(r) && r->getWindowIfOpen() != nullptr) {
      bool enable = true;
      if (node != m_nodes) {
        KrStackListNode *each = node;
        do {
          each = each->previous();
          KrStack *s = each->getStack();
          if ((s == stack && closing) || s->getWindowIfOpen() == nullptr || !IsVisibleStack(s)) continue;
          KrStack *owner = s->getOwner();
          const uint32_t mode = s->getMode();
          if ((owner != nullptr && owner->getMode() == kKrStackModeModal) || mode == kKrStackModeModal ||
              (mode == kKrStackModeSheet && IsAttachedTo(s, r))) {
            enable = false;
            break;
          }
        } while (each != m_nodes);
      }
      EnableStackWindow(r, enable);
    }
    node = node->next();
  } while (node != m_nodes);
}

bool KrStackList::isExcluded(KrStack *stack) const {
  KrObject *parent = stack->getParent();
  if (parent != nullptr && parent->getType() == kKrObjectTypeButton) return true;
  return KrTheDispatcher != nullptr && KrTheDispatcher->isPanelStack(stack);
}

KrStack *KrStackList::getStackAt(uint32_t position) {
  KrStackListNode *node = m_nodes;
  if (node == nullptr || position == 0) return nullptr;
  uint32_t index = 0;
  do {
    KrStack *stack = node->getStack();
    if (!isExcluded(stack) && ++index == position) return stack;
    node = node->next();
  } while (node != m_nodes);
  return nullptr;
}

bool KrStackList::listProperty(KrExecContext &context, uint32_t property, __KrString *&r_list) {
  if (m_nodes == nullptr) {
    r_list = KrValueRetain(kKrEmptyString);
    return true;
  }
  KrAutoValue<__KrList> list;
  if (!KrListCreateMutable('\n', list.out())) return false;
  KrStackListNode *node = m_nodes;
  do {
    KrStack *stack = node->getStack();
    if (!isExcluded(stack)) {
      KrAutoValue<__KrString> text;
      if (!stack->getStringProp(context, 0, property, false, text.out())) return false;
      if (!KrListAppend(list.get(), text.get())) return false;
    }
    node = node->next();
  } while (node != m_nodes);
  return KrListCopyAsString(list.get(), r_list);
}

bool KrStackList::handleAccelerator(uint32_t key) {
  key = KrKeysymFoldCase(key);
  const uint32_t character = KeyCharacter(key);
  const uint32_t mask = (character >= 'a' && character <= 'z') || character == 0 ? kModifiersWithShift
                                                                                  : kModifiersWithoutShift;
  const uint32_t modifiers = KrModifierState & mask;
  auto matches = [&](const KrStackListAccelerator &entry) {
    return entry.key == key && (entry.modifiers & mask) == modifiers;
  };
  auto activate = [&](KrButton *button) {
    KrModifierState = uint16_t(KrModifierState & mask);
    if (KrTheStackListHooks.activate_button != nullptr) KrTheStackListHooks.activate_button(button, key);
  };
  KrGroup *menubar = KrTheStackListHooks.get_menubar_group != nullptr ? KrTheStackListHooks.get_menubar_group()
                                                                       : nullptr;
  if (menubar != nullptr) {
    auto find = [&]() -> KrButton * {
      for (uint16_t index = 0; index < m_accelerator_count; ++index) {
        const KrStackListAccelerator &entry = m_accelerators[index];
        if (matches(entry) && entry.button->getParent() == menubar) return entry.button;
      }
      return nullptr;
    };
    KrObjectHandleOf<KrGroup> held(menubar);
    KrTheRedrawHooks.lock_screen();
    if (find() != nullptr) {
      // The menus may update themselves before one of their items runs.
      menubar->messageWithString(KrNameMouseDown, kKrEmptyString);
      KrButton *button = held.isValid() ? find() : nullptr;
      if (button != nullptr) {
        KrTheRedrawHooks.unlock_screen();
        activate(button);
        return true;
      }
    }
    KrTheRedrawHooks.unlock_screen();
    return false;
  }
  for (uint16_t index = 0; index < m_accelerator_count; ++index) {
    const KrStackListAccelerator &entry = m_accelerators[index];
    if (matches(entry) && KrOpenStacks.contains(entry.stack)) {
      activate(entry.button);
      return true;
    }
  }
  return false;
}

bool KrStackList::addAccelerator(KrButton *button, KrStack *stack, uint32_t key, uint8_t modifiers) {
  uint32_t count = m_accelerator_count;
  if (count == UINT16_MAX) return KrErrorThrowOutOfMemory();
  if (!KrMemoryResizeArray(count + 1, m_accelerators, count)) return false;
  m_accelerators[m_accelerator_count++] = {KrKeysymFoldCase(key), modifiers, button, stack};
  return true;
}

void KrStackList::removeAccelerator(KrButton *button, KrStack *stack) {
  uint16_t kept = 0;
  for (uint16_t index = 0; index < m_accelerator_count; ++index) {
    const KrStackListAccelerator &entry = m_accelerators[index];
    if (entry.button == button && (stack == nullptr || entry.stack == stack)) continue;
    m_accelerators[kept++] = entry;
  }
  m_accelerator_count = kept;
}

bool KrStackList::changeAccelerator(KrButton *button, uint32_t key, uint8_t modifiers) {
  for (uint16_t index = 0; index < m_accelerator_count; ++index) {
    if (m_accelerators[index].button != button) continue;
    m_accelerators[index].key = KrKeysymFoldCase(key);
    m_accelerators[index].modifiers = modifiers;
    return true;
  }
  return addAccelerator(button, button->getStack(), key, modifiers);
}

bool KrStackList::addMnemonic(KrButton *button, uint32_t key) {
  uint32_t count = m_mnemonic_count;
  if (count == UINT16_MAX) return KrErrorThrowOutOfMemory();
  if (!KrMemoryResizeArray(count + 1, m_mnemonics, count)) return false;
  m_mnemonics[m_mnemonic_count++] = {KrKeysymFoldCase(key), button};
  return true;
}

void KrStackList::removeMnemonic(KrButton *button) {
  for (uint16_t index = 0; index < m_mnemonic_count; ++index) {
    if (m_mnemonics[index].button != button) continue;
    for (uint16_t each = index; each + 1 < m_mnemonic_count; ++each) m_mnemonics[each] = m_mnemonics[each + 1];
    m_mnemonic_count -= 1;
    return;
  }
}

KrButton *KrStackList::findMnemonic(uint32_t key) {
  key = KrKeysymFoldCase(key);
  KrStackListNode *node = m_nodes;
  if (node == nullptr) return nullptr;
  do {
    KrStack *stack = node->getStack();
    for (uint16_t index = 0; index < m_mnemonic_count; ++index) {
      const KrStackListMnemonic &entry = m_mnemonics[index];
      if (entry.key == key && entry.button->getStack() == stack) return entry.button;
    }
    node = node->next();
  } while (node != m_nodes);
  return nullptr;
}

void KrStackList::restartIdleMessages() {
  KrStackListNode *node = m_nodes;
  if (node == nullptr || KrTheScreen == nullptr) return;
  do {
    KrStack *stack = node->getStack();
    stack->scheduleIdle();
    if (KrCard *card = stack->getCurrentCard()) card->scheduleIdle();
    node = node->next();
  } while (node != m_nodes);
}

void KrStackList::refreshFonts() {
  if (m_nodes == nullptr) return;
  if (KrTheDispatcher != nullptr) KrTheDispatcher->recomputeFonts(nullptr, true);
  KrStackListNode *node = m_nodes;
  do {
    node->getStack()->updateControlLayers();
    node = node->next();
  } while (node != m_nodes);
}

void KrStackList::closeAll() {
  while (m_nodes != nullptr) {
    KrStackListNode *front = m_nodes;
    KrStack *stack = front->getStack();
    stack->close();
    // A stack that did not leave the list on closing leaves it now.
    if (m_nodes == front && front->getStack() == stack) remove(stack);
  }
}

void KrStackList::destroyQueued() {
  if (m_nodes == nullptr) return;
  const uint8_t locked = KrLockErrorDialogs;
  KrLockErrorDialogs = 1;
  while (m_nodes != nullptr) {
    KrStackListNode *node = m_nodes->removeFrom(m_nodes);
    KrStack *stack = node->getStack();
    delete node;
    if (stack->deleteObject(false)) stack->queueForDeletion(false);
  }
  KrLockErrorDialogs = locked;
}
