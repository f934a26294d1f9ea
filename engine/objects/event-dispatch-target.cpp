// The object model behind the engine event queue: each of the queue's
// operations is one of the object model's own. Handles, messages, the
// default card and the mouse and click stacks are the runtime services'
// (the display keeps the same state), the menu stack is the root
// dispatcher's, and input goes to the objects' own input operations.
#include "engine/objects/event-dispatch-target.h"

#include "engine/objects/card.h"
#include "engine/objects/dispatch.h"
#include "engine/objects/stack.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/event-queue.h"
#include "engine/runtime/object-services.h"
#include "engine/runtime/program.h"
#include "engine/script/debug.h"

namespace {

// The queue's stack input may come from code outside the engine; an object
// that is no stack has no window or card for the stack operations.
KrStack *AsStack(KrObject *object) {
  return object->getType() == kKrObjectTypeStack ? static_cast<KrStack *>(object) : nullptr;
}

class ObjectModelDispatchTarget final : public KrEventDispatchTarget {
 public:
  KrObjectProxy *retainProxy(KrObject *object) override { return KrTheObjectServices->retainProxy(object); }
  void releaseProxy(KrObjectProxy *proxy) override { KrTheObjectServices->releaseProxy(proxy); }
  KrObject *getObject(KrObjectProxy *proxy) override { return KrTheObjectServices->getObject(proxy); }

  // Without a root there is no popup menu open.
  KrObject *getMenuStack() override { return KrTheDispatcher != nullptr ? KrTheDispatcher->getMenuStack() : nullptr; }
  KrObject *getDefaultCard() override { return KrTheObjectServices->getDefaultCard(); }
  KrObject *getMouseStack() override { return KrTheObjectServices->getMouseStack(); }
  void setMouseStack(KrObject *stack) override { KrTheObjectServices->setMouseStack(stack); }
  void setClickStack(KrObject *stack) override { KrTheObjectServices->setClickStack(stack); }
  uint32_t getDoubleClickInterval() override { return KrDoubleClickInterval; }
  uint32_t getDoubleClickDelta() override { return KrDoubleClickDelta; }
  bool setLockMessages(bool locked) override {
    const bool was = KrLockMessages != 0;
    KrLockMessages = locked;
    return was;
  }
  void quit() override {
    KrQuitting = 1;
    KrExitAllRequested = 1;
    KrDebugQuit();
  }

  int32_t message(KrObject *object, __KrName *message) override {
    return KrTheObjectServices->message(object, message);
  }
  int32_t messageWithString(KrObject *object, __KrName *message, __KrString *text) override {
    return KrTheObjectServices->messageWithString(object, message, text);
  }
  int32_t messageWithInteger(KrObject *object, __KrName *message, int32_t value) override {
    return object->messageWithInteger(message, value);
  }

  void setScaleFactor(KrObject *stack, float scale) override {
    if (KrStack *shown = AsStack(stack)) shown->setScaleFactor(scale);
  }
  void syncWindowRect(KrObject *stack, bool force) override {
    if (KrStack *shown = AsStack(stack)) shown->syncWindowRect(force);
  }
  void enter(KrObject *stack) override {
    if (KrStack *shown = AsStack(stack)) shown->enter();
  }
  void windowToStackPoint(KrObject *stack, int16_t &x_x, int16_t &x_y) override {
    KrTheObjectServices->windowToStackPoint(stack, x_x, x_y);
  }
  KrObject *getCurrentCard(KrObject *stack) override {
    KrStack *shown = AsStack(stack);
    return shown != nullptr ? shown->getCurrentCard() : nullptr;
  }
  KrObject *getMouseControl(KrObject *card) override { return static_cast<KrCard *>(card)->getMouseControl(); }

  void mouseMove(KrObject *object, int16_t x, int16_t y) override { object->mouseMove(x, y); }
  void mouseLeave(KrObject *object) override { object->mouseLeave(); }
  void mouseDown(KrObject *object, uint32_t button) override { object->mouseDown(uint16_t(button)); }
  void mouseUp(KrObject *object, uint32_t button, bool released_elsewhere) override {
    object->mouseUp(uint16_t(button), released_elsewhere);
  }
  void mouseDoubleDown(KrObject *object, uint32_t button) override { object->mouseDoubleDown(uint16_t(button)); }
  void mouseDoubleUp(KrObject *object, uint32_t button) override { object->mouseDoubleUp(uint16_t(button)); }
  void keyDown(KrObject *object, __KrString *text, uint32_t key_code) override { object->keyDown(text, key_code); }
  void keyUp(KrObject *object, __KrString *text, uint32_t key_code) override { object->keyUp(text, key_code); }
  void focusIn(KrObject *object) override { object->focusIn(); }
  void focusOut(KrObject *object) override { object->focusOut(); }
};

ObjectModelDispatchTarget TheTarget;

}  // namespace

void KrObjectsInstallEventDispatchTarget() { KrTheEventDispatchTarget = &TheTarget; }
