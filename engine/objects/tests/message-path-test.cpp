// Message sending over a small tree of objects with scripts compiled by the
// real compiler: which handlers hear a message and in which order (front
// scripts, behaviours' before and after handlers, a behaviour chain, pass,
// the parents), what stops a message, and the one report of an error that no
// handler caught. Handlers say that they ran by calling "note", a handler
// provider that writes into the test's log.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/objects/behaviour-registry.h"
#include "engine/objects/script-services.h"
#include "engine/objects/tests/object-fixture.h"
#include "engine/runtime/predefined-names.h"
#include "engine/runtime/program.h"
#include "engine/runtime/tests/interface-fake.h"
#include "engine/script/handler-list.h"
#include "engine/script/handler.h"
#include "engine/script/statement-nodes.h"
#include "foundation/name.h"
#include "foundation/string.h"

namespace {

std::vector<std::string> s_log;
std::string ErrText(KrErrorList *list) {
  KrAutoValue<__KrString> t;
  EXPECT_TRUE(list->copyAsString(t.out()));
  return KrTestText(t.get());
}
std::vector<KrObject *> s_deleted;

// "note text" logs the text; "drop" takes the target's references away, as
// deleting it does.
bool ClaimProvided(__KrName *name) {
  const std::string text = KrTestText(KrNameGetString(name));
  return text == "note" || text == "drop";
}

bool HandleProvided(KrExecContext &context, __KrName *name, KrParameter *arguments, KrExecStatus &r_status) {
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

// Front scripts are offered the message without a path behind them.
class FrontScriptServices : public KrFakeInterfaceServices {
 public:
  KrExecStatus handleMessage(KrObject *object, uint32_t kind, __KrName *message, KrParameter *parameters) override {
    return object->handleMessage(kind, message, parameters, nullptr);
  }
};

// The runtime's held objects reach the real objects through their proxies.
class ProxyServices : public KrRecordingServices {
 public:
  KrObjectProxy *retainProxy(KrObject *object) override {
    KrObjectProxy *proxy = object->getProxy();
    if (proxy != nullptr) proxy->retain();
    return proxy;
  }
  void releaseProxy(KrObjectProxy *proxy) override {
    if (proxy != nullptr) proxy->release();
  }
  KrObject *getObject(KrObjectProxy *proxy) override { return proxy != nullptr ? proxy->getObject() : nullptr; }
};

// Records the messages queued for later, "errorDialog" among them.
class QueueScreen : public KrScreen {
 public:
  struct Queued {
    KrObject *target;
    std::string message;
    std::string first;
    std::string second;
  };
  std::vector<Queued> queued;
  bool addMessage(KrObject *target, __KrName *message, __KrValue *first, __KrValue *second) override {
    queued.push_back({target, KrTestText(KrNameGetString(message)), Text(first), Text(second)});
    return true;
  }

 private:
  static std::string Text(__KrValue *value) {
    if (value == nullptr) return "";
    return KrTestText(static_cast<__KrString *>(value));
  }
};

// The stacks' lookups for behaviours: the stacks and buttons of the tree.
std::vector<KrStack *> s_stacks;
std::vector<KrObject *> s_buttons;

KrStack *FindStack(KrStack *, __KrName *name) {
  for (KrStack *stack : s_stacks)
    if (stack->hasName(name)) return stack;
  return nullptr;
}

KrObject *FindButton(KrStack *stack, uint32_t, uint32_t id) {
  for (KrObject *button : s_buttons)
    if (button->getStack() == stack && button->getId() == id) return button;
  return nullptr;
}

class MessagePathTest : public KrObjectTest {
 protected:
  static void SetUpTestSuite() { KrNamesInitialize(); }
  static void TearDownTestSuite() { KrNamesFinalize(); }

  void SetUp() override {
    KrObjectTest::SetUp();
    ASSERT_TRUE(KrVariableCreate(Krresult));
    KrObjectsInstallScriptServices();
    KrTheInterfaceServices = &interface;
    KrTheObjectServices = &proxies;
    KrTheHandlerProviders = {ClaimProvided, HandleProvided};
    KrTheBehaviourStackHooks = {FindStack, FindButton};
    KrTheScreen = &screen;
    s_log.clear();
    build();
  }
  void TearDown() override {
    destroy();
    KrParentScriptFinalize();
    KrTheScreen = nullptr;
    KrTheBehaviourStackHooks = {};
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
    s_buttons = {behaviour, second_behaviour};
  }
  // Owners go after what they hold.
  void destroy() {
    while (KrScriptListRemoveMarked(KrFrontScripts) || KrFrontScripts != nullptr) {
      if (KrFrontScripts != nullptr) KrFrontScripts->marked = 1;
    }
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) delete *it;
    objects.clear();
    s_stacks.clear();
    s_buttons.clear();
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

  ProxyServices proxies;
  FrontScriptServices interface;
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

struct Case {
  const char *what;
  const char *front;
  const char *button;
  const char *group;
  const char *stack;
  const char *behaviour;         // the script of behaviour button 1
  const char *second_behaviour;  // the script of behaviour button 2
  int behaviours;                // 0 none, 1 the button uses 1, 2 and 1 uses 2
  bool by_script;
  bool disabled;
  bool locked;
  KrExecStatus status;
  const char *log;
};

const Case kCases[] = {
    {"own handler", nullptr, NOTE("button"), NOTE("group"), nullptr, nullptr, nullptr, 0, false, false, false,
     kKrExecStatusNormal, "button"},
    {"pass to the parent", nullptr, PASS("button"), NOTE("group"), NOTE("stack"), nullptr, nullptr, 0, false, false,
     false, kKrExecStatusNormal, "button group"},
    {"nobody handles it", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, false, false, false,
     kKrExecStatusNotHandled, ""},
    {"passed to the end", nullptr, PASS("button"), nullptr, PASS("stack"), nullptr, nullptr, 0, false, false, false,
     kKrExecStatusPass, "button stack"},
    {"front script takes it", NOTE("front"), NOTE("button"), nullptr, nullptr, nullptr, nullptr, 0, false, false,
     false, kKrExecStatusNormal, "front"},
    {"front script passes", PASS("front"), NOTE("button"), nullptr, nullptr, nullptr, nullptr, 0, false, false, false,
     kKrExecStatusNormal, "front button"},
    {"front script passes to nobody", PASS("front"), nullptr, nullptr, nullptr, nullptr, nullptr, 0, false, false,
     false, kKrExecStatusPass, "front"},
    {"behaviour in place of the object", nullptr, nullptr, NOTE("group"), nullptr, NOTE("behaviour"), nullptr, 1,
     false, false, false, kKrExecStatusNormal, "behaviour"},
    {"own handler before the behaviour", nullptr, NOTE("button"), nullptr, nullptr, NOTE("behaviour"), nullptr, 1,
     false, false, false, kKrExecStatusNormal, "button"},
    {"own handler passes to the behaviour", nullptr, PASS("button"), NOTE("group"), nullptr, NOTE("behaviour"),
     nullptr, 1, false, false, false, kKrExecStatusNormal, "button behaviour"},
    {"behaviour passes to the parent", nullptr, nullptr, NOTE("group"), nullptr, PASS("behaviour"), nullptr, 1, false,
     false, false, kKrExecStatusNormal, "behaviour group"},
    {"before and after around a handler that does not pass", nullptr, NOTE("button"), NOTE("group"), nullptr,
     "before mouseUp\n  note \"before\"\nend mouseUp\nafter mouseUp\n  note \"after\"\nend mouseUp\n", nullptr, 1,
     false, false, false, kKrExecStatusNormal, "before button after"},
    {"chain: first behaviour passes to the second", nullptr, nullptr, NOTE("group"), nullptr, PASS("first"),
     NOTE("second"), 2, false, false, false, kKrExecStatusNormal, "first second"},
    {"chain: before handlers first behaviour first", nullptr, NOTE("button"), nullptr, nullptr,
     "before mouseUp\n  note \"before 1\"\n  pass mouseUp\nend mouseUp\n", "before mouseUp\n  note \"before 2\"\nend mouseUp\n", 2,
     false, false, false, kKrExecStatusNormal, "before 1 before 2 button"},
    {"messages locked", NOTE("front"), NOTE("button"), NOTE("group"), nullptr, nullptr, nullptr, 0, false, false, true,
     kKrExecStatusNotHandled, ""},
    {"disabled target, engine's send", nullptr, NOTE("button"), NOTE("group"), nullptr, nullptr, nullptr, 0, false,
     true, false, kKrExecStatusNotHandled, ""},
    {"disabled target, script's send", nullptr, NOTE("button"), NOTE("group"), nullptr, nullptr, nullptr, 0, true,
     true, false, kKrExecStatusNormal, "button"},
};

TEST_F(MessagePathTest, HandlersHearTheMessageInPathOrder) {
  for (const Case &test : kCases) {
    SCOPED_TRACE(test.what);
    s_log.clear();
    setScript(front, test.front);
    setScript(button, test.button);
    setScript(group, test.group);
    setScript(stack, test.stack);
    setScript(behaviour, test.behaviour);
    setScript(second_behaviour, test.second_behaviour);
    if (test.behaviours >= 2) useBehaviour(behaviour, 2);
    if (test.behaviours >= 1) useBehaviour(button, 1);
    if (test.front != nullptr) {
      ASSERT_TRUE(KrScriptListAppend(KrFrontScripts, front));
    }
    button->setFlag(test.disabled, kKrObjectFlagDisabled);
    KrLockMessages = test.locked;

    EXPECT_EQ(send(button, "mouseUp", test.by_script), test.status);
    EXPECT_EQ(log(), test.log);
    EXPECT_EQ(KrExecErrors->getCount(), 0);
    EXPECT_TRUE(screen.queued.empty());
    EXPECT_EQ(button->getRunningHandlerCount(), 0);
    EXPECT_EQ(KrTarget.getObject(), nullptr) << "the target comes back";

    KrLockMessages = 0;
    destroy();
    build();
  }
}

TEST_F(MessagePathTest, ObjectsThatHearNoMessagesAnswerNotHandled) {
  setScript(button, NOTE("button"));
  button->setMessagesAllowed(false);
  EXPECT_EQ(send(button, "mouseUp", true), kKrExecStatusNotHandled);
  button->setMessagesAllowed(true);
  button->setParent(nullptr);
  EXPECT_EQ(send(button, "mouseUp", true), kKrExecStatusNotHandled);
  EXPECT_EQ(log(), "");
}

TEST_F(MessagePathTest, AHandlerThatDeletesItsTargetEndsTheMessage) {
  setScript(button, "on mouseUp\n  drop\n  pass mouseUp\nend mouseUp\n");
  setScript(group, NOTE("group"));
  EXPECT_EQ(send(button, "mouseUp"), kKrExecStatusNormal);
  EXPECT_EQ(log(), "");
}

TEST_F(MessagePathTest, AnUncaughtErrorIsReportedOnceWithItsNumberLineAndColumn) {
  setScript(button, "on mouseUp\n  nosuch\nend mouseUp\n");
  setScript(group, NOTE("group"));
  EXPECT_EQ(send(button, "mouseUp"), kKrExecStatusError);
  EXPECT_EQ(log(), "");
  ASSERT_EQ(screen.queued.size(), 1u);
  EXPECT_EQ(screen.queued[0].message, "errorDialog");
  EXPECT_EQ(screen.queued[0].target, button);
  const std::string &errors = screen.queued[0].first;
  EXPECT_EQ(errors.substr(0, errors.find('\n')), "573,2,3,nosuch");
  EXPECT_EQ(errors.find("353,0,0,button id "), errors.rfind('\n', errors.size() - 2) + 1) << errors;
  EXPECT_EQ(KrExecErrors->getCount(), 0);
  EXPECT_EQ(KrErrorObject.get(), nullptr);

  // A script's send leaves the report to the send that no script made.
  screen.queued.clear();
  EXPECT_EQ(send(button, "mouseUp", true), kKrExecStatusError);
  EXPECT_TRUE(screen.queued.empty());
  EXPECT_NE(KrExecErrors->getCount(), 0);
  EXPECT_EQ(KrErrorObject.get(), button);
}

TEST_F(MessagePathTest, WithoutAUserInterfaceTheErrorIsOneLineOnStandardError) {
  KrNoUserInterface = 1;
  KrAutoValue<__KrString> path(KrTestString("C:\\kr.exe"));
  __KrString *saved_path = KrEnginePath;
  KrEnginePath = path.get();
  setScript(button, "on mouseUp\n  if true then\n    nosuch\n  end if\nend mouseUp\n");
  testing::internal::CaptureStderr();
  EXPECT_EQ(send(button, "mouseUp"), kKrExecStatusError);
  const std::string written = testing::internal::GetCapturedStderr();
  KrEnginePath = saved_path;
  EXPECT_EQ(written, "C:\\kr.exe: Script execution error at line 3, column 5 in button \"OK\"\n");
  EXPECT_TRUE(screen.queued.empty());
  EXPECT_EQ(KrExecErrors->getCount(), 0);
}

TEST_F(MessagePathTest, DeepRecursionStopsWithError2) {
  setScript(button, "on mouseUp\n  mouseUp\nend mouseUp\n");
  char base;
  void *const saved_base = KrStackBase;
  const uint32_t saved_limit = KrRecursionLimit;
  KrStackBase = &base;
  KrRecursionLimit = 200000;
  EXPECT_EQ(send(button, "mouseUp"), kKrExecStatusError);
  KrStackBase = saved_base;
  KrRecursionLimit = saved_limit;
  ASSERT_EQ(screen.queued.size(), 1u);
  EXPECT_EQ(screen.queued[0].first.substr(0, 2), "2,");
  EXPECT_EQ(button->getRunningHandlerCount(), 0);
}

TEST_F(MessagePathTest, TheWrappersSendTheirValuesAsParameters) {
  setScript(button,
            "on mouseDown a, b\n  note a & \"+\" & b\nend mouseDown\n"
            "on openField pText\n  note pText\nend openField\n");
  KrAutoValue<__KrName> mouse_down(name("mouseDown")), open_field(name("openField"));
  KrAutoValue<__KrString> text(KrTestString("hello"));
  EXPECT_EQ(button->messageWithTwoIntegers(mouse_down.get(), 3, -4), kKrExecStatusNormal);
  EXPECT_EQ(button->messageWithString(open_field.get(), text.get()), kKrExecStatusNormal);
  EXPECT_EQ(log(), "3+-4 hello");
}

TEST_F(MessagePathTest, TimersRunUnhandledMessagesAsStatementsUnlessAPrivateHandlerHasTheName) {
  setScript(button, "private on secret\n  note \"private ran\"\nend secret\n");
  KrAutoValue<__KrName> note_name(name("note")), secret(name("secret"));
  KrAutoValue<__KrString> text(KrTestString("hello"));
  KrParameter *parameter = new (std::nothrow) KrParameter;
  parameter->setValue(text.get());
  button->timer(note_name.get(), parameter);
  KrParameterListDelete(parameter);
  button->timer(secret.get(), nullptr);
  EXPECT_EQ(log(), "hello");
  EXPECT_TRUE(screen.queued.empty());
}

TEST_F(MessagePathTest, SendIfHandledSendsOnlyWhatTheScriptOrABehaviourHandles) {
  setScript(button, NOTE("button"));
  KrAutoValue<__KrName> open_control(name("openControl"));
  EXPECT_EQ(button->sendIfHandled(kKrObjectHandlesOpenControl, open_control.get()), kKrExecStatusNormal);
  EXPECT_EQ(log(), "");
  setScript(behaviour, "on openControl\n  note \"open\"\n  pass openControl\nend openControl\n");
  useBehaviour(button, 1);
  EXPECT_EQ(button->sendIfHandled(kKrObjectHandlesOpenControl, open_control.get()), kKrExecStatusPass);
  EXPECT_EQ(log(), "open");
}

}  // namespace
