// Lists of stacks: the open stack windows in their screen order, front
// first, and the stacks closed for good that wait for the main loop to
// destroy them. The order follows the window modes, so that palettes, modal
// dialogs and menus stay in front of ordinary windows; the open list also
// answers which stack is the top stack, which windows a modal dialog or
// sheet disables, and which open stack owns a keyboard accelerator or
// mnemonic.
#pragma once

#include <cstdint>

#include "engine/objects/list-node.h"
#include "engine/runtime/display.h"
#include "engine/runtime/wiring.h"
#include "foundation/foundation.h"

class KrButton;
class KrExecContext;
class KrGroup;
class KrStack;

// A node of a stack list; the list owns it, the stack is only pointed at
// (a stack leaves its lists when it closes and when it is destroyed).
class KrStackListNode : public KrListNode {
 public:
  explicit KrStackListNode(KrStack *stack) : m_stack(stack) {}
  KrStack *getStack() const { return m_stack; }
  KrStackListNode *next() const { return static_cast<KrStackListNode *>(nextNode()); }
  KrStackListNode *previous() const { return static_cast<KrStackListNode *>(previousNode()); }

 private:
  KrStack *m_stack;
};

struct KrStackListMnemonic {
  uint32_t key;
  KrButton *button;
};

struct KrStackListAccelerator {
  uint32_t key;
  uint8_t modifiers;
  KrButton *button;
  KrStack *stack;
};

// What the list asks of the controls, which install it.
struct KrStackListHooks {
  // Acts as if the button were clicked, from the keyboard with the key.
  KrHook<void(KrButton *button, uint32_t key)> activate_button;
  // The menu bar group in force: the current one, else the default one.
  KrHook<KrGroup *()> get_menubar_group;
};
KR_HOOK_TABLE_MEMBERS(KrStackListHooks, "activate_button", "get_menubar_group");
extern KrStackListHooks KrTheStackListHooks;
// The answer while a button cannot be clicked from the keyboard: its
// accelerator or mnemonic is found and does nothing.
void KrStackListNoButtonActivation(KrButton *button, uint32_t key);

// Whether the window of stack a stays in front of stack b's: the higher
// mode does, except that a modal dialog stays in front of a sheet.
bool KrStackListRanksAbove(KrStack *a, KrStack *b);

class KrStackList {
 public:
  // An ordered list keeps the window order and the top stack; an unordered
  // one is a plain ring.
  explicit KrStackList(bool ordered);
  KrStackList(const KrStackList &) = delete;
  KrStackList &operator=(const KrStackList &) = delete;
  ~KrStackList();

  // Appends the stack and puts it in its place (a stack already listed
  // keeps its node); false, with the error pending, when memory runs out.
  bool add(KrStack *stack);
  // Drops the stack's node, if it has one, and recomputes the top stack.
  void remove(KrStack *stack);
  bool isEmpty() const { return m_nodes == nullptr; }
  // The front node of the ring, null when the list is empty.
  KrStackListNode *getFirstNode() const { return m_nodes; }
  bool contains(KrStack *stack) const { return findNode(stack) != nullptr; }
  uint32_t getCount() const;
  KrStack *getFront() const;
  // Moves the stack (when given) to its place in front, behind the
  // windows that stay in front of it, and recomputes KrTopStack.
  void top(KrStack *stack);
  // On activation of a window: moves the visible palettes, dialogs and menus
  // back in front; answers the window the activated one goes behind, or
  // null.
  KrWindow raisePalettes(KrStack *activated);
  // Disables every visible window that a modal dialog or an attached sheet
  // in front of it blocks, and enables the others; the given stack is left
  // out while closing.
  void enableWindowsForModal(KrStack *stack, bool closing);
  // The stack at the 1-based position among those scripts see (menus of
  // buttons and the engine's panel stacks are left out); null past the end.
  KrStack *getStackAt(uint32_t position);
  // The property of each stack scripts see, front first, one a line.
  bool listProperty(KrExecContext &context, uint32_t property, __KrString *&r_list);

  // Accelerators and mnemonics of buttons.
  bool handleAccelerator(uint32_t key);
  bool addAccelerator(KrButton *button, KrStack *stack, uint32_t key, uint8_t modifiers);
  // The button's entries; only the one for the stack when one is given.
  void removeAccelerator(KrButton *button, KrStack *stack);
  bool changeAccelerator(KrButton *button, uint32_t key, uint8_t modifiers);
  bool addMnemonic(KrButton *button, uint32_t key);
  void removeMnemonic(KrButton *button);
  KrButton *findMnemonic(uint32_t key);
  uint16_t getAcceleratorCount() const { return m_accelerator_count; }
  uint16_t getMnemonicCount() const { return m_mnemonic_count; }

  // "idle" again for every open stack and its current card.
  void restartIdleMessages();
  // The open stacks map their fonts again and redraw.
  void refreshFonts();
  // A stack window opened, or a stack's card or focus changed.
  void stackChanged(KrStack *stack) {}
  // Closes the front stack until none is left (shutdown).
  void closeAll();
  // Destroys every stack waiting in the list.
  void destroyQueued();
  // Drops every node without touching the stacks.
  void clear();

  bool hasChanged() const { return m_changed != 0; }
  void setChanged(bool changed) { m_changed = changed ? 1 : 0; }

 private:
  KrStackListNode *findNode(KrStack *stack) const;
  void recomputeTopStack();
  bool isExcluded(KrStack *stack) const;

  KrStackListNode *m_nodes = nullptr;
  KrStackListMnemonic *m_mnemonics = nullptr;
  uint16_t m_mnemonic_count = 0;
  KrStackListAccelerator *m_accelerators = nullptr;
  uint16_t m_accelerator_count = 0;
  uint8_t m_changed = 1;
  uint8_t m_ordered;
};

// The open stack windows, front first, and the stacks closed for good that
// the main loop destroys at the end of its pass.
extern KrStackList KrOpenStacks;
extern KrStackList KrStacksToDestroy;
