// The object model behind the runtime's object services: the root object,
// handles, objects, parameter records, deletion pools, the image list of
// shared patterns, message sending and the handler state of timers. Stack
// coordinates and sockets answer as an engine without them does: stack
// points are window points and no socket asks to be woken. The stacks'
// lookups that behaviours resolve through come with them, and the end of
// each main-loop pass deletes the stacks queued for it and unlinks the front
// and back scripts removed during it; the stacks' editing keys edit the
// selection, and the list finds accelerators in the menu bar in force.
#include "engine/objects/runtime-services.h"

#include <cmath>
#include <new>

#include "engine/objects/deletion-pool.h"
#include "engine/objects/image-cache.h"
#include "engine/objects/image-edit-paint.h"
#include "engine/objects/object-classes.h"
#include "engine/objects/pattern-image-list.h"
#include "engine/objects/recent-cards.h"
#include "engine/objects/redraw-hooks.h"
#include "engine/objects/script-lists.h"
#include "engine/objects/selected-objects.h"
#include "engine/objects/stack-list.h"
#include "engine/objects/stack-menu.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/runtime/net-sockets-hooks.h"
#include "engine/runtime/object-services.h"
#include "engine/script/parameter.h"
#include "foundation/memory.h"
#include "foundation/name.h"
#include "foundation/string.h"

namespace {

class ObjectModelServices final : public KrObjectServices {
 public:
  // The root object is made once the pools exist and goes, with every
  // stack it holds, before them.
  bool initialize() override {
    KrFrontBackScriptsFree();
    if (!KrDeletionPoolsInitialize()) return false;
    delete KrTheDispatcher;
    KrTheDispatcher = new (std::nothrow) KrDispatch;
    return KrTheDispatcher != nullptr || KrErrorThrowOutOfMemory();
  }
  void finalize() override {
    m_mouse_stack.clear();
    m_click_stack.clear();
    KrStacksToDestroy.clear();
    KrOpenStacks.clear();
    KrRecentCards.clear();
    KrPushedCards.clear();
    // The paint tools let go of their images' pixels and patterns while
    // the image list still holds the patterns.
    KrPaintShapesFinalize();
    KrPaintSettingsFinalize();
    delete KrTheDispatcher;
    KrTheDispatcher = nullptr;
    KrTheImageList.clear();
    KrFrontBackScriptsFree();
    KrDeletionPoolsFinalize();
  }

  KrObjectProxy *retainProxy(KrObject *object) override {
    KrObjectProxy *proxy = object->getProxy();
    if (proxy != nullptr) proxy->retain();
    return proxy;
  }
  void releaseProxy(KrObjectProxy *proxy) override {
    if (proxy != nullptr) proxy->release();
  }
  KrObject *getObject(KrObjectProxy *proxy) override { return proxy != nullptr ? proxy->getObject() : nullptr; }

  uint32_t getType(KrObject *object) override { return object->getType(); }
  bool getLongName(KrObject *object, __KrString *&r_name) override {
    return object->formatName(kKrNameFormLongName, 0, r_name);
  }
  void getRectangle(KrObject *object, int16_t &r_x, int16_t &r_y, uint16_t &r_width, uint16_t &r_height) override {
    KrRectangle rectangle = object->getRectangle();
    r_x = rectangle.x;
    r_y = rectangle.y;
    r_width = rectangle.width;
    r_height = rectangle.height;
  }
  void setRectangle(KrObject *object, int16_t x, int16_t y, uint16_t width, uint16_t height) override {
    object->setRectangle({x, y, width, height});
  }
  void setControlRectangle(KrObject *object, int16_t x, int16_t y, uint16_t width, uint16_t height) override {
    object->setRectangle({x, y, width, height});
  }
  void timer(KrObject *object, __KrName *message, KrParameter *parameters) override {
    object->timer(message, parameters);
  }
  int32_t message(KrObject *object, __KrName *message) override {
    return object->message(message, nullptr, true, false, false);
  }
  int32_t messageWithString(KrObject *object, __KrName *message, __KrString *text) override {
    return object->messageWithString(message, text);
  }
  KrObject *getDefaultCard() override {
    KrStack *stack = KrDefaultStack.getObject();
    return stack != nullptr ? stack->findCardById(0) : nullptr;
  }
  bool hasOpenStacks() override { return !KrOpenStacks.isEmpty(); }

  KrObject *getMouseStack() override { return m_mouse_stack.getObject(); }
  void setMouseStack(KrObject *stack) override { m_mouse_stack.setObject(stack); }
  KrObject *getClickStack() override { return m_click_stack.getObject(); }
  void setClickStack(KrObject *stack) override { m_click_stack.setObject(stack); }
  void windowToStackPoint(KrObject *stack, int16_t &x_x, int16_t &x_y) override {
    if (stack->getType() == kKrObjectTypeStack) static_cast<KrStack *>(stack)->windowToStackPoint(x_x, x_y);
  }
  void stackToWindowPoint(KrObject *stack, int16_t &x_x, int16_t &x_y) override {
    if (stack->getType() == kKrObjectTypeStack) static_cast<KrStack *>(stack)->stackToWindowPoint(x_x, x_y);
  }

  bool createParameter(__KrValue *value, KrParameter *next, KrParameter *&r_parameter) override {
    KrParameter *parameter = new (std::nothrow) KrParameter;
    if (parameter == nullptr) return KrErrorThrowOutOfMemory();
    parameter->setValue(value);
    parameter->setNext(next);
    r_parameter = parameter;
    return true;
  }
  __KrValue *getParameterValue(KrParameter *parameter) override { return parameter->getValue(); }
  void freeParameters(KrParameter *parameters) override {
    while (parameters != nullptr) {
      KrParameter *next = parameters->getNext();
      delete parameters;
      parameters = next;
    }
  }

  void pushDeletionPool(bool enabled) override { KrDeletionPoolPush(enabled); }
  void popDeletionPool(bool enabled) override { KrDeletionPoolPop(enabled); }
  // A timer's handler starts from the defaults and leaves the state of the
  // handler it interrupted as it was.
  void *saveAndResetHandlerState() override {
    KrHandlerState *saved = new (std::nothrow) KrHandlerState{};
    if (saved == nullptr) return nullptr;
    KrHandlerStateSave(*saved);
    KrHandlerStateReset(false);
    return saved;
  }
  void restoreHandlerState(void *saved) override {
    if (saved == nullptr) return;
    auto *state = static_cast<KrHandlerState *>(saved);
    KrHandlerStateRestore(*state);
    delete state;
  }
  double checkSocketTimeouts(double now) override {
    return KrTheSocketHooks.checkTimeouts(now);
  }
  void waitHook() override { KrModeWaitHook(); }
  void runPendingUpdates(uint32_t which) override {
    if ((which & kKrPendingUpdateDeletionPool) != 0) KrDeletionPoolDrain();
    if ((which & kKrPendingUpdateRedraw) != 0) KrTheRedrawHooks.update_screen();
  }
  void finishMainLoopPass() override {
    KrStacksToDestroy.destroyQueued();
    KrFrontBackScriptsPurge();
  }

 private:
  KrObjectHandle m_mouse_stack;
  KrObjectHandle m_click_stack;
};

ObjectModelServices TheServices;

}  // namespace

void KrObjectsInstallRuntimeServices() {
  KrTheObjectServices = &TheServices;
  KrStacksInstallBehaviourLookups();
  KrTheStackListHooks.get_menubar_group = KrStackGetMenubarInForce;
  KrStacksInstallScriptOnlyFiles();
  KrSelectionInstallEditKeys();
  KrThePatternHooks = KrImageListPatternHooks();
}
