// The root object: the main stacks and the window events.
#include "engine/objects/dispatch.h"

#include "engine/objects/stack.h"

KrObjectHandleOf<KrStack> KrStaticDefaultStack;
KrStack **KrStacksInUse = nullptr;
uint16_t KrStacksInUseCount = 0;

KrDispatch::KrDispatch() {
  setNameFromCString("dispatch");
  m_flags = 0;
}

KrDispatch::~KrDispatch() {
  while (m_stacks != nullptr) delete m_stacks->removeFrom(m_stacks);
}

void KrDispatch::addStack(KrStack *stack) { stack->appendTo(m_stacks); }

void KrDispatch::removeStack(KrStack *stack) { stack->removeFrom(m_stacks); }

bool KrDispatch::isMainStack(KrStack *stack) {
  KrStack *each = m_stacks;
  if (each == nullptr) return false;
  do {
    if (each == stack) return true;
    each = static_cast<KrStack *>(each->nextNode());
  } while (each != m_stacks);
  return false;
}

KrStack *KrDispatch::findStackByName(__KrName *name) { return nullptr; }

KrStack *KrDispatch::findStackById(uint32_t id) { return nullptr; }

KrStack *KrDispatch::findStackByWindow(KrWindow window) { return nullptr; }

bool KrDispatch::isPanelStack(KrStack *stack) { return false; }

void KrDispatch::removePanelStack(KrStack *stack) {}

void KrDispatch::configure(KrWindow window) {}
void KrDispatch::closeRequest(KrWindow window) {}
void KrDispatch::windowFocusIn(KrWindow window) {}
void KrDispatch::windowFocusOut(KrWindow window) {}
bool KrDispatch::windowKeyDown(KrWindow window, __KrString *text, uint32_t key) { return false; }
void KrDispatch::windowKeyUp(KrWindow window, __KrString *text, uint32_t key) {}
void KrDispatch::windowMouseMove(KrWindow window, int16_t x, int16_t y) {}
void KrDispatch::windowMouseDown(KrWindow window, uint16_t button) {}
void KrDispatch::windowMouseUp(KrWindow window, uint16_t button) {}
void KrDispatch::windowDoubleDown(KrWindow window, uint16_t button) {}
void KrDispatch::windowDoubleUp(KrWindow window, uint16_t button) {}
void KrDispatch::windowDragStart(KrWindow window, uint16_t button) {}
