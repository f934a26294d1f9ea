// Stand-ins for the display's tests: a system object whose clock moves only
// when told to or when the wait sleeps in its socket poll, and a recording
// object model whose objects are their own proxies.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "engine/runtime/display.h"
#include "engine/runtime/headless-screen.h"
#include "engine/runtime/predefined-names.h"
#include "engine/runtime/program.h"
#include "engine/runtime/system.h"
#include "engine/runtime/tests/upper-layers-stand-in.h"
#include "foundation/name.h"
#include "foundation/string.h"
#include "foundation/tests/foundation-fixture.h"

// Replaces the display's clock and object model with fakes, so that waits, delayed messages and
// moves can be checked without windows or real time passing. The fixture puts the clock and the
// services into the global pointers, creates a screen, and the display then reaches time, objects
// and script delivery through them. What the display does is left behind in `polls` and `calls`
// for a test to compare. Reference and parameter counts are checked at tear-down, after the screen
// is deleted, so a handle that leaks fails the test that leaked it.
class KrFakeClock : public KrSystemInterface {
 public:
  double now = 1000.0;
  // Added on every reading, for a clock that moves by itself.
  double tick = 0.0;
  // The time-outs the display slept with, in order; an empty list proves that a wait never slept.
  std::vector<double> polls;

  double getCurrentTime() override {
    // The tick goes in before the reading is returned: with a tick of 0.001 the first reading
    // after 1000.0 is 1000.001.
    now += tick;
    return now;
  }
  bool pollSockets(double timeout, int32_t descriptor) override {
    polls.push_back(timeout);
    // Time jumps by the whole time-out instead of passing, so a wait of ten seconds ends at once
    // and its end can be compared exactly.
    now += timeout;
    return false;
  }
};

struct KrFakeObject {
  std::string name;
  uint32_t type = 50;
  int16_t x = 0;
  int16_t y = 0;
  uint16_t width = 20;
  uint16_t height = 10;
  // When cleared, getObject answers null for the proxy, as for a deleted object, while the proxy
  // itself can still be released.
  bool alive = true;
  // Proxies retained and not yet released; TearDown expects zero.
  int references = 0;
};

// What a KrParameter pointer really points at here. The record holds its own reference to the
// value, dropped in freeParameters.
struct KrFakeParameter {
  __KrValue *value;
  KrFakeParameter *next;
};

class KrRecordingServices : public KrObjectServices {
 public:
  std::vector<std::string> calls;
  KrFakeObject *default_card = nullptr;
  KrObject *mouse_stack = nullptr;
  KrObject *click_stack = nullptr;
  // Records created and not yet freed, so a message dropped without freeing its parameters shows
  // up as a count above zero.
  int parameters = 0;
  int handler_depth = 0;
  int open_stacks = 0;
  // What the socket time-out check asks for, relative to now.
  double socket_delay = 1.0e9;

  // The pointer is only a disguised KrFakeObject address. It must come back through Fake before
  // anything is read from it.
  static KrObject *Object(KrFakeObject &fake) { return reinterpret_cast<KrObject *>(&fake); }
  static KrFakeObject &Fake(KrObject *object) { return *reinterpret_cast<KrFakeObject *>(object); }

  KrObjectProxy *retainProxy(KrObject *object) override {
    Fake(object).references += 1;
    return reinterpret_cast<KrObjectProxy *>(object);
  }
  void releaseProxy(KrObjectProxy *proxy) override {
    // An extra release is reported at the call that makes it, not only as a wrong total at
    // tear-down.
    EXPECT_GT(Fake(reinterpret_cast<KrObject *>(proxy)).references, 0);
    Fake(reinterpret_cast<KrObject *>(proxy)).references -= 1;
  }
  KrObject *getObject(KrObjectProxy *proxy) override {
    KrObject *object = reinterpret_cast<KrObject *>(proxy);
    return Fake(object).alive ? object : nullptr;
  }
  uint32_t getType(KrObject *object) override { return Fake(object).type; }
  bool getLongName(KrObject *object, __KrString *&r_name) override {
    return KrStringCreateWithCString(Fake(object).name.c_str(), r_name);
  }
  void getRectangle(KrObject *object, int16_t &r_x, int16_t &r_y, uint16_t &r_width, uint16_t &r_height) override {
    KrFakeObject &fake = Fake(object);
    r_x = fake.x;
    r_y = fake.y;
    r_width = fake.width;
    r_height = fake.height;
  }
  // Width and height are ignored: the fake keeps its old size, and only the new position is stored
  // and recorded.
  void setRectangle(KrObject *object, int16_t x, int16_t y, uint16_t width, uint16_t height) override {
    place("rect", object, x, y);
  }
  void setControlRectangle(KrObject *object, int16_t x, int16_t y, uint16_t width, uint16_t height) override {
    place("control", object, x, y);
  }
  void timer(KrObject *object, __KrName *message, KrParameter *parameters) override {
    // A timer message must arrive inside exactly one saved handler state; 0 means the state was
    // not saved first, 2 that deliveries were nested.
    EXPECT_EQ(handler_depth, 1);
    std::string call = "timer " + Fake(object).name + " " + KrTestText(KrNameGetString(message));
    for (auto *parameter = reinterpret_cast<KrFakeParameter *>(parameters); parameter != nullptr;
         parameter = parameter->next) {
      // Values are cast to strings unchecked, so a test may pass only string parameters to a
      // delayed message.
      call += " " + KrTestText(static_cast<__KrString *>(parameter->value));
    }
    calls.push_back(call);
  }
  int32_t message(KrObject *object, __KrName *message) override {
    calls.push_back("message " + Fake(object).name + " " + KrTestText(KrNameGetString(message)));
    return 1;
  }
  int32_t messageWithString(KrObject *object, __KrName *message, __KrString *text) override {
    calls.push_back("message " + Fake(object).name + " " + KrTestText(KrNameGetString(message)) + " " +
                    KrTestText(text));
    return 1;
  }
  KrObject *getDefaultCard() override { return default_card == nullptr ? nullptr : Object(*default_card); }
  bool hasOpenStacks() override { return open_stacks != 0; }
  // Stacks' windows start at their x, y on the screen.
  KrObject *getMouseStack() override { return mouse_stack; }
  void setMouseStack(KrObject *stack) override { mouse_stack = stack; }
  KrObject *getClickStack() override { return click_stack; }
  void setClickStack(KrObject *stack) override { click_stack = stack; }
  // The exact inverse of stackToWindowPoint: with a stack at 100,50 this turns 5,7 into 105,57,
  // and the other turns it back.
  void windowToStackPoint(KrObject *stack, int16_t &x_x, int16_t &x_y) override {
    x_x = int16_t(x_x + Fake(stack).x);
    x_y = int16_t(x_y + Fake(stack).y);
  }
  void stackToWindowPoint(KrObject *stack, int16_t &x_x, int16_t &x_y) override {
    x_x = int16_t(x_x - Fake(stack).x);
    x_y = int16_t(x_y - Fake(stack).y);
  }
  bool createParameter(__KrValue *value, KrParameter *next, KrParameter *&r_parameter) override {
    parameters += 1;
    // The new record becomes the head of the chain and takes over `next`, so freeing the head
    // frees the rest.
    r_parameter = reinterpret_cast<KrParameter *>(
        new KrFakeParameter{KrValueRetain(value), reinterpret_cast<KrFakeParameter *>(next)});
    return true;
  }
  __KrValue *getParameterValue(KrParameter *parameter) override {
    return reinterpret_cast<KrFakeParameter *>(parameter)->value;
  }
  void freeParameters(KrParameter *parameters_to_free) override {
    auto *parameter = reinterpret_cast<KrFakeParameter *>(parameters_to_free);
    while (parameter != nullptr) {
      // The link is read before the record is deleted, as it is gone afterwards.
      KrFakeParameter *next = parameter->next;
      KrValueRelease(parameter->value);
      delete parameter;
      parameters -= 1;
      parameter = next;
    }
  }
  void pushDeletionPool(bool enabled) override { calls.push_back(enabled ? "push pool" : "push pool off"); }
  void popDeletionPool(bool enabled) override { calls.push_back(enabled ? "pop pool" : "pop pool off"); }
  void *saveAndResetHandlerState() override {
    handler_depth += 1;
    // The counter's address doubles as the token that restoreHandlerState expects back.
    return &handler_depth;
  }
  void restoreHandlerState(void *saved) override {
    EXPECT_EQ(saved, &handler_depth);
    handler_depth -= 1;
  }
  double checkSocketTimeouts(double now) override { return now + socket_delay; }
  void waitHook() override {}
  void runPendingUpdates(uint32_t which) override { calls.push_back("updates " + std::to_string(which)); }

 private:
  void place(const char *how, KrObject *object, int16_t x, int16_t y) {
    KrFakeObject &fake = Fake(object);
    fake.x = x;
    fake.y = y;
    calls.push_back(std::string(how) + " " + fake.name + " " + std::to_string(x) + "," + std::to_string(y));
  }
};

// A display with the fake clock and the recording model in place.
class KrDisplayTest : public ::testing::Test {
 protected:
  KrFakeClock clock;
  KrRecordingServices services;
  KrScreen *screen = nullptr;

  static void SetUpTestSuite() { KrNamesInitialize(); }
  static void TearDownTestSuite() { KrNamesFinalize(); }

  void SetUp() override {
    KrTestInstallUpperLayerStandIns();
    KrTheSystem = &clock;
    KrTheObjectServices = &services;
    screen = new KrScreen;
    KrTheScreen = screen;
  }
  void TearDown() override {
    // The screen goes first, while the fake services are still installed, because deleting it
    // releases its handles through them.
    delete screen;
    KrTheScreen = KrHeadlessScreenGet();
    KrTheObjectServices = nullptr;
    KrTheSystem = KrSystemNone();
    // These globals outlive the test: a KrQuitting left at 1, for instance, would reach the waits
    // of the next one.
    KrLockMessages = 0;
    KrPendingUpdates = 0;
    KrQuitting = 0;
    EXPECT_EQ(services.parameters, 0) << "parameter records left";
    for (const KrFakeObject &object : objects) EXPECT_EQ(object.references, 0) << object.name << " still held";
  }

  static KrObject *Object(KrFakeObject &fake) { return KrRecordingServices::Object(fake); }

  // Objects outlive the display, which releases its handles when deleted.
  KrFakeObject &Make(const char *name, uint32_t type = 50) {
    // A deque does not move its elements when it grows at the end, so references from earlier
    // calls stay valid.
    objects.push_back(KrFakeObject{name, type});
    return objects.back();
  }

  // Names live as long as the test.
  __KrName *Name(const char *text) {
    __KrString *string = nullptr;
    EXPECT_TRUE(KrStringCreateWithCString(text, string));
    __KrName *name = nullptr;
    EXPECT_TRUE(KrNameCreateAndRelease(string, name));
    names.emplace_back(name);
    return name;
  }

 private:
  std::deque<KrFakeObject> objects;
  std::deque<KrAutoValue<__KrName>> names;
};
