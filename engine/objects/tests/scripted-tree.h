// A small tree of objects with scripts for the message and script tests:
// root / stack "Main" / card / group / button "OK", and beside it the stack
// "Library" with the behaviour buttons 1 and 2 and a front script. Handlers
// say that they ran by calling "note", a handler provider that writes into
// the test's log; "drop" takes the target's references away, as deleting it
// does.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/objects/behaviour-registry.h"
#include "engine/objects/dispatch.h"
#include "engine/objects/runtime-services.h"
#include "engine/objects/script-lists.h"
#include "engine/objects/script-services.h"
#include "engine/objects/tests/behaviour-stacks.h"
#include "engine/objects/tests/object-fixture.h"
#include "engine/runtime/headless-screen.h"
#include "engine/runtime/predefined-names.h"
#include "engine/runtime/program.h"
#include "engine/runtime/system.h"
#include "engine/runtime/tests/interface-fake.h"
#include "engine/script/handler-list.h"
#include "engine/script/handler.h"
#include "engine/script/statement-nodes.h"
#include "foundation/name.h"
#include "foundation/string.h"


inline std::vector<std::string> s_log;
inline std::string KrTestErrorListText(KrErrorList *list) {
  KrAutoValue<__KrString> t;
  EXPECT_TRUE(list->copyAsString(t.out()));
  return KrTestText(t.get());
}

// "note text" logs the text; "where" logs the default stack's name; "drop" takes the target's references away, as
// deleting it does.
inline bool ClaimProvided(__KrName *name) {
  const std::string text = KrTestText(KrNameGetString(name));
  return text == "note" || text == "drop" || text == "where";
}

inline bool HandleProvided(KrExecContext &context, __KrName *name, KrParameter *arguments, KrExecStatus &r_status) {
  if (KrTestText(KrNameGetString(name)) == "where") {
    KrStack *stack = KrDefaultStack.getObject();
    s_log.push_back(stack != nullptr ? KrTestText(KrNameGetString(stack->getName())) : "<none>");
    r_status = kKrExecStatusNormal;
    return true;
  }
  if (KrTestText(KrNameGetString(name)) == "drop") {
    KrObject *target = KrTarget.getObject();
    if (target != nullptr) target->removeReferences();
    r_status = kKrExecStatusNormal;
    return true;
  }
  KrAutoValue<> value;
  KrAutoValue<__KrString> text;
  EXPECT_TRUE(arguments != nullptr && arguments->eval(context, value.out()) &&
              context.convertToString(value.get(), text.out()));
  s_log.push_back(KrTestText(text.get()));
  r_status = kKrExecStatusNormal;
  return true;
}

// Records the messages queued for later, "errorDialog" among them; with
// pending, every other one is queued for delivery as well.
class QueueScreen : public KrScreen {
 public:
  struct Queued {
    KrObject *target;
    std::string message;
    std::string first;
    std::string second;
  };
  std::vector<Queued> queued;
  bool pending = false;
  bool addMessage(KrObject *target, __KrName *message, __KrValue *first, __KrValue *second,
                  bool from_send) override {
    queued.push_back({target, KrTestText(KrNameGetString(message)), Text(first), Text(second)});
    if (pending && !KrNameIsEqualToCaseless(message, KrNameErrorDialog))
      return KrScreen::addMessage(target, message, first, second, from_send);
    return true;
  }
  // Delivers every pending message that is due.
  void deliver() {
    double now = KrSystemGetCurrentTime(), next = INFINITY;
    while (handlePendingMessages(now, next, true)) {
    }
  }

 private:
  static std::string Text(__KrValue *value) {
    if (value == nullptr) return "";
    return KrTestText(static_cast<__KrString *>(value));
  }
};

class KrScriptedTreeTest : public KrObjectTest {
 protected:
  static void SetUpTestSuite() { KrNamesInitialize(); }
  static void TearDownTestSuite() { KrNamesFinalize(); }

  void SetUp() override {
    KrObjectTest::SetUp();
    ASSERT_TRUE(KrVariableCreate(Krresult));
    KrObjectsInstallScriptServices();
    KrTheInterfaceServices = &interface;
    KrObjectsInstallRuntimeServices();
    KrTheHandlerProviders = {ClaimProvided, HandleProvided};
    KrTheBehaviourStackHooks = {KrTestFindStack, KrTestFindControl};
    KrTheScreen = &screen;
    KrTheSystem = &clock;
    InstallNoDispatchHooks();
    s_log.clear();
    build();
  }
  void TearDown() override {
    destroy();
    KrParentScriptFinalize();
    KrTheScreen = KrHeadlessScreenGet();
    KrTheSystem = KrSystemNone();
    KrTestInstallStackAnswers();
    InstallNoDispatchHooks();
    KrTheHandlerProviders = {nullptr, nullptr};
    KrErrorObject.clear();
    KrTheInterfaceServices = nullptr;
    KrTheObjectServices = nullptr;
    KrTheScriptObjectServices = nullptr;
    KrVariableDestroy(Krresult);
    Krresult = nullptr;
    KrLockMessages = 0;
    KrNoUserInterface = 0;
    KrErrorObject.clear();
    KrTarget.clear();
    KrObjectTest::TearDown();
  }

  // The root's hooks as the plain engine has them; a test puts its own in
  // place of the ones it follows.
  static void InstallNoDispatchHooks() {
    KrObjectsInstallNoDragAndDrop();
    KrTheDispatchHooks.handle_module_message = KrDispatchNoModuleHandler;
    KrTheDispatchHooks.handle_relaunch = KrDispatchNoRelaunchHandOver;
    KrTheDispatchHooks.activate_mnemonic = KrDispatchNoMnemonicButton;
  }

  void build() {
    // root / stack "Main" / card / group / button "OK"; beside it the stack
    // "Library" holding the behaviour buttons 1 and 2 and the front script.
    root = add<KrDispatch>(nullptr, nullptr);
    stack = add<KrStack>("Main", root);
    card = add<KrCard>(nullptr, stack);
    group = add<KrGroup>(nullptr, card);
    button = add<KrButton>("OK", group);
    library = add<KrStack>("Library", root);
    KrCard *library_card = add<KrCard>(nullptr, library);
    behaviour = add<KrButton>("B1", library_card);
    behaviour->setId(1);
    second_behaviour = add<KrButton>("B2", library_card);
    second_behaviour->setId(2);
    front = add<KrButton>("Front", library_card);
    s_stacks = {stack, library};
    s_controls = {behaviour, second_behaviour};
  }
  // Owners go after what they hold.
  void destroy() {
    while (KrScriptListRemoveMarked(KrFrontScripts) || KrFrontScripts != nullptr) {
      if (KrFrontScripts != nullptr) KrFrontScripts->marked = 1;
    }
    for (KrObject *object : objects) screen.cancelMessages(object, nullptr, nullptr);
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) delete *it;
    objects.clear();
    s_stacks.clear();
    s_controls.clear();
  }

  template <typename T>
  T *add(const char *name, KrObject *owner) {
    T *object = make<T>();
    if (name != nullptr) {
      EXPECT_TRUE(object->setNameFromCString(name));
    }
    if (owner != nullptr) object->setParent(owner);
    object->open();
    objects.push_back(object);
    return object;
  }

  static void setScript(KrObject *object, const char *text) {
    KrAutoValue<__KrString> script(KrTestString(text != nullptr ? text : ""));
    object->setScriptText(script.get());
  }
  static __KrName *name(const char *text) {
    __KrName *made = nullptr;
    EXPECT_TRUE(KrNameCreateWithNativeChars(text, uint32_t(std::strlen(text)), made));
    return made;
  }
  // Gives the object the behaviour button with the id and resolves it.
  void useBehaviour(KrObject *object, uint32_t id) {
    KrAutoValue<__KrName> library_name(name("Library"));
    ASSERT_TRUE(object->setParentScriptReference(id, library_name.get()));
    ASSERT_TRUE(object->resolveParentScript());
  }
  KrExecStatus send(KrObject *target, const char *message, bool by_script = false) {
    KrAutoValue<__KrName> message_name(name(message));
    return target->message(message_name.get(), nullptr, true, by_script, false);
  }
  static std::string log() {
    std::string text;
    for (const std::string &entry : s_log) text += (text.empty() ? "" : " ") + entry;
    return text;
  }

  KrFakeClock clock;
  KrFakeInterfaceServices interface;
  QueueScreen screen;
  std::vector<KrObject *> objects;
  KrDispatch *root;
  KrStack *stack;
  KrCard *card;
  KrGroup *group;
  KrButton *button;
  KrStack *library;
  KrButton *behaviour;
  KrButton *second_behaviour;
  KrButton *front;
};

// A handler that notes its object's word and passes, or only notes.
#define NOTE(word) "on mouseUp\n  note \"" word "\"\nend mouseUp\n"
#define PASS(word) "on mouseUp\n  note \"" word "\"\n  pass mouseUp\nend mouseUp\n"
