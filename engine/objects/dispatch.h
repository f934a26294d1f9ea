// The root object: above every main stack, at the end of every message
// path, and the entry point of the window events.
#pragma once

#include <cstdint>

#include "engine/objects/object.h"

class KrDispatch : public KrObject {
 public:
  KrDispatch();
  ~KrDispatch() override;

  bool visitSelf(uint32_t part, KrObjectVisitor *visitor) override { return visitor->onObject(this); }

  // The main stacks.
  void addStack(KrStack *stack);
  void removeStack(KrStack *stack);
  KrStack *getStacks() const { return m_stacks; }
  bool isMainStack(KrStack *stack);
  // The main stack or substack of the name, caselessly; null for none.
  KrStack *findStackByName(__KrName *name);
  KrStack *findStackById(uint32_t id);
  KrStack *findStackByWindow(KrWindow window);
  // The stack shown as an open popup menu, or null.
  KrStack *getMenuStack() const { return m_menu_stack; }
  bool isPanelStack(KrStack *stack);
  void removePanelStack(KrStack *stack);

  // Window events from the platform's window procedure.
  void configure(KrWindow window);
  void closeRequest(KrWindow window);
  void windowFocusIn(KrWindow window);
  void windowFocusOut(KrWindow window);
  bool windowKeyDown(KrWindow window, __KrString *text, uint32_t key);
  void windowKeyUp(KrWindow window, __KrString *text, uint32_t key);
  void windowMouseMove(KrWindow window, int16_t x, int16_t y);
  void windowMouseDown(KrWindow window, uint16_t button);
  void windowMouseUp(KrWindow window, uint16_t button);
  void windowDoubleDown(KrWindow window, uint16_t button);
  void windowDoubleUp(KrWindow window, uint16_t button);
  void windowDragStart(KrWindow window, uint16_t button);

 protected:
  KrStack *m_stacks = nullptr;
  KrStack *m_panel_stacks = nullptr;
  KrStack *m_menu_stack = nullptr;
};

// The default stack scripts fall back to, and the stacks in use as
// libraries (stacksinuse), searched by the root from the last to the first.
extern KrObjectHandleOf<KrStack> KrStaticDefaultStack;
extern KrStack **KrStacksInUse;
extern uint16_t KrStacksInUseCount;
