// What the display's timed work needs of the object model and of the engine
// around it. The object model installs the one implementation at start-up.
#pragma once

#include <cstdint>

#include "engine/runtime/wiring.h"
#include "foundation/foundation.h"

class KrObject;
class KrObjectProxy;
class KrParameter;

class KrObjectServices {
 public:
  // The object model's start at engine open, before any object is made,
  // and its end when the engine lets go of what open made. An object model
  // with nothing to set up needs neither.
  virtual bool initialize() { return true; }
  virtual void finalize() {}

  // Handles: the display holds one proxy reference for every target it keeps
  // and asks for the object when it needs it, when it may be gone.
  virtual KrObjectProxy *retainProxy(KrObject *object) = 0;
  virtual void releaseProxy(KrObjectProxy *proxy) = 0;
  // The object behind the handle, or null once it was deleted.
  virtual KrObject *getObject(KrObjectProxy *proxy) = 0;

  // Objects.
  virtual uint32_t getType(KrObject *object) = 0;
  virtual bool getLongName(KrObject *object, __KrString *&r_name) = 0;
  virtual void getRectangle(KrObject *object, int16_t &r_x, int16_t &r_y, uint16_t &r_width,
                            uint16_t &r_height) = 0;
  virtual void setRectangle(KrObject *object, int16_t x, int16_t y, uint16_t width, uint16_t height) = 0;
  // The controls' layer-aware rectangle setter (type codes 48 and above).
  virtual void setControlRectangle(KrObject *object, int16_t x, int16_t y, uint16_t width, uint16_t height) = 0;
  // Delivers a due pending message.
  virtual void timer(KrObject *object, __KrName *message, KrParameter *parameters) = 0;
  // Messages along the object's message path; they answer the execution status.
  virtual int32_t message(KrObject *object, __KrName *message) = 0;
  virtual int32_t messageWithString(KrObject *object, __KrName *message, __KrString *text) = 0;
  // The current card of the default stack, or null.
  virtual KrObject *getDefaultCard() = 0;
  // Whether any stack is open: one keeps the main loop going.
  virtual bool hasOpenStacks() = 0;

  // The stacks under the mouse and of the last click (null for none), and
  // the conversions between a stack's window and its own coordinates.
  virtual KrObject *getMouseStack() = 0;
  virtual void setMouseStack(KrObject *stack) = 0;
  virtual KrObject *getClickStack() = 0;
  virtual void setClickStack(KrObject *stack) = 0;
  virtual void windowToStackPoint(KrObject *stack, int16_t &x_x, int16_t &x_y) = 0;
  virtual void stackToWindowPoint(KrObject *stack, int16_t &x_x, int16_t &x_y) = 0;

  // Parameter records: each holds a copy of a value; records chain through next.
  virtual bool createParameter(__KrValue *value, KrParameter *next, KrParameter *&r_parameter) = 0;
  virtual __KrValue *getParameterValue(KrParameter *parameter) = 0;
  // Frees the record and every record after it.
  virtual void freeParameters(KrParameter *parameters) = 0;

  // The engine around the display.
  virtual void pushDeletionPool(bool enabled) = 0;
  virtual void popDeletionPool(bool enabled) = 0;
  // Saves the handler state and resets it for a timer's handler; the
  // answer goes back to restoreHandlerState.
  virtual void *saveAndResetHandlerState() = 0;
  virtual void restoreHandlerState(void *saved) = 0;
  // The open sockets' time-out check at now: answers when it wants to run next.
  virtual double checkSocketTimeouts(double now) = 0;
  // The build flavour's hook, run on every pass of a wait.
  virtual void waitHook() = 0;
  virtual void runPendingUpdates(uint32_t which) = 0;
  // The end of a main-loop pass: the stacks queued for deletion go, and the
  // front and back scripts removed during the pass are unlinked.
  virtual void finishMainLoopPass() {}

 protected:
  ~KrObjectServices() = default;
};

extern KrServicePointer<KrObjectServices> KrTheObjectServices;
