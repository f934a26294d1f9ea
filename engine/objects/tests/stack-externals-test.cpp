// A stack's externals: the libraries its externals text names are loaded
// through the platform's loader, those that do not load skipped, only while
// the security settings allow it, and let go again; their handler lists;
// and the idle hook an external asks for.
#include <string>
#include <vector>

#include "engine/objects/external-handlers.h"
#include "engine/objects/tests/input-fixture.h"
#include "engine/runtime/secure-mode.h"

namespace {

// A loader of the libraries whose path holds no "missing": each library
// is its path, and it has one command and one function named after it.
std::vector<std::string> s_libraries;

void *Load(__KrString *path) {
  const std::string text = KrTestText(path);
  if (text.find("missing") != std::string::npos) return nullptr;
  s_libraries.push_back("load " + text);
  return new std::string(text);
}
void Unload(void *library) {
  auto *path = static_cast<std::string *>(library);
  s_libraries.push_back("unload " + *path);
  delete path;
}
bool List(void *library, uint32_t kind, __KrString *&r_names) {
  const std::string names = (kind == 1 ? "cmd_" : "fn_") + *static_cast<std::string *>(library);
  r_names = KrTestString(names.c_str());
  return true;
}

class StackExternalsTest : public KrInputTest {
 protected:
  void SetUp() override {
    KrInputTest::SetUp();
    // The libraries declare no handler: the plain answer, not handled.
    KrTheExternalHooks = KrObjectsNoExternals();
    KrTheExternalHooks.load = Load;
    KrTheExternalHooks.unload = Unload;
    KrTheExternalHooks.list = List;
    s_libraries.clear();
  }
  void TearDown() override {
    stack->unloadExternals();
    KrTheExternalHooks = KrObjectsNoExternals();
    KrSecurityRestrictions = 0;
    KrInputTest::TearDown();
  }
  void setExternals(const char *text) {
    KrAutoValue<__KrString> externals(KrTestString(text));
    stack->setExternals(externals.get());
  }
  std::string listed(uint32_t kind) {
    KrAutoValue<__KrString> text;
    EXPECT_TRUE(kind == 0 ? stack->listExternalPackages(text.out()) : stack->listExternalHandlers(kind, text.out()));
    return KrTestText(text.get());
  }
  static std::string libraries() {
    std::string text;
    for (const std::string &entry : s_libraries) text += (text.empty() ? "" : ", ") + entry;
    return text;
  }
};

TEST_F(StackExternalsTest, TheLibrariesThatLoadAreKeptInOrder) {
  setExternals("a.dll\nmissing.dll\n\nb.dll");
  EXPECT_EQ(listed(0), "");
  stack->loadExternals();
  stack->loadExternals();
  EXPECT_EQ(libraries(), "load a.dll, load b.dll") << "once, the missing one skipped";
  EXPECT_EQ(listed(0), "a.dll\nb.dll");
  EXPECT_EQ(listed(1), "cmd_a.dll\ncmd_b.dll");
  EXPECT_EQ(listed(2), "fn_a.dll\nfn_b.dll");
  stack->unloadExternals();
  EXPECT_EQ(libraries(), "load a.dll, load b.dll, unload a.dll, unload b.dll");
  EXPECT_EQ(stack->getExternalHandlers(), nullptr);
  EXPECT_EQ(listed(1), "");
}

TEST_F(StackExternalsTest, NothingLoadsWhenNothingCanOrMay) {
  struct Case {
    const char *externals;
    uint32_t restrictions;
  };
  const Case kCases[] = {{"", 0}, {"missing.dll\nmissing2.dll", 0}, {"a.dll", kKrSecurityExternal}};
  for (const Case &item : kCases) {
    setExternals(item.externals);
    KrSecurityRestrictions = item.restrictions;
    stack->loadExternals();
    EXPECT_EQ(stack->getExternalHandlers(), nullptr) << item.externals;
  }
  EXPECT_EQ(libraries(), "");
}

// The window loads them: a closed stack gets one for any message but
// "startUp".
TEST_F(StackExternalsTest, SettingUpTheWindowLoadsThem) {
  class WindowScreen : public QueueScreen {
   public:
    bool createWindow(KrObject *, KrRectangle, bool, KrWindow &r_window) override {
      r_window = reinterpret_cast<KrWindow>(uintptr_t(1));
      return true;
    }
  } windows;
  setExternals("a.dll");
  KrTheScreen = &windows;
  ASSERT_TRUE(stack->ensureWindow());
  stack->destroyWindow();
  EXPECT_EQ(libraries(), "load a.dll");

  KrTestStack *closed = makeStack("Closed");
  KrAutoValue<__KrString> externals(KrTestString("b.dll"));
  closed->setExternals(externals.get());
  send(closed, "startUp");
  EXPECT_FALSE(closed->hasWindow());
  send(closed, "hello");
  EXPECT_TRUE(closed->hasWindow());
  EXPECT_EQ(libraries(), "load a.dll, load b.dll");
  closed->unloadExternals();
  closed->destroyWindow();
  KrTheScreen = &screen;
}

// The hook runs before each idle message, and keeps the idles coming for a
// stack whose script has no idle handler.
TEST_F(StackExternalsTest, TheIdleHookRunsBeforeEachIdle) {
  static KrStack *s_hooked;
  s_hooked = nullptr;
  for (const char *script : {"on idle\n  note \"idle\"\nend idle\n", ""}) {
    SCOPED_TRACE(script);
    setScript(stack, script);
    s_log.clear();
    screen.cancelMessages(stack, nullptr, nullptr);
    stack->setExtraFlag(true, kKrStackStateFocused);
    stack->requestExternalIdle([](void *hooked) {
      s_hooked = static_cast<KrStack *>(hooked);
      s_log.push_back("hook");
    });
    EXPECT_EQ(pendingCount(stack, "idle"), 1u);
    EXPECT_EQ(pendingDelay(stack, "idle"), long(KrIdleRate));
    screen.cancelMessages(stack, nullptr, nullptr);
    stack->timer(KrNameIdle, nullptr);
    EXPECT_EQ(s_hooked, stack);
    EXPECT_EQ(joined(), *script != '\0' ? "hook, idle" : "hook");
    EXPECT_EQ(pendingCount(stack, "idle"), 1u);
  }
}

}  // namespace
