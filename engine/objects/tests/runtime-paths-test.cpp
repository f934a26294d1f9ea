// The object model's answers to the runtime's path questions: a path beside
// the engine takes the root object's library mapping, and the resources
// folder is the folder of the default stack's file, or of its main stack's.
#include <gtest/gtest.h>

#include "engine/objects/dispatch.h"
#include "engine/objects/runtime-services.h"
#include "engine/objects/stack.h"
#include "engine/objects/tests/object-fixture.h"
#include "engine/runtime/path.h"
#include "engine/runtime/system.h"
#include "engine/runtime/tests/system-fake.h"
#include "foundation/name.h"

namespace {

// The fixture installs the object model's answers as hooks, with a fake system and a root object
// of its own behind them, and the tests then ask only through the runtime's path functions. The
// hooks find their data through the global dispatcher and default stack, so a test sets those up
// before it asks.
class RuntimePathsTest : public KrObjectTest {
 protected:
  void SetUp() override {
    KrObjectTest::SetUp();
    KrObjectsInstallLibraryMappings();
    KrObjectsInstallDefaultStackFile();
    KrTheSystem = &system;
    root = make<KrDispatch>();
    KrTheDispatcher = root;
  }
  void TearDown() override {
    // The globals let go before the root object and the fake system they point to are destroyed.
    KrDefaultStack.clear();
    KrTheDispatcher = nullptr;
    KrTheSystem = KrSystemNone();
    delete root;
    KrObjectTest::TearDown();
  }
  static std::string Text(__KrString *text) {
    std::string result = KrTestText(text);
    // Uses up the caller's reference, so the string must not be touched after this call.
    KrValueRelease(text);
    return result;
  }

  KrFakeNativeSystem system;
  KrDispatch *root;
};

TEST_F(RuntimePathsTest, APathBesideTheEngineTakesTheRootObjectsMapping) {
  // The name ends at the first colon; the one after D belongs to the path. Resolving also folds
  // "libs/..", which leaves D:/shared/y.dll.
  KrAutoValue<__KrString> mapping(KrTestString("mylib:D:/libs/../shared/y.dll"));
  ASSERT_TRUE(root->addLibraryMapping(mapping.get()));
  KrAutoValue<__KrString> mapped(KrTestString("./mylib"));
  __KrString *resolved = nullptr;
  ASSERT_TRUE(KrPathResolveRelative(mapped.get(), resolved));
  EXPECT_EQ(Text(resolved), "D:/shared/y.dll");

  KrAutoValue<__KrString> name(KrTestString("other"));
  __KrString *path = nullptr;
  EXPECT_FALSE(KrPathLibraryMappingHook(name.get(), path));
}

TEST_F(RuntimePathsTest, TheResourcesFolderIsTheDefaultStacksOrItsMainStacks) {
  KrStack *main = make<KrStack>();
  main->setParent(root);
  KrStack *sub = make<KrStack>();
  sub->setParent(main);
  __KrString *folder = nullptr;
  KrSystemGetResourcesFolder(false, folder);
  EXPECT_EQ(Text(folder), "") << "no default stack";

  KrAutoValue<__KrString> file(KrTestString("C:/stacks/main.kr"));
  main->setFileName(file.get());
  // The second round has a stack without a file name of its own, so its answer has to come from
  // the parent.
  for (KrStack *stack : {main, sub}) {
    KrDefaultStack.setObject(stack);
    KrSystemGetResourcesFolder(false, folder);
    EXPECT_EQ(Text(folder), "C:/stacks");
  }
  delete sub;
  delete main;
}

}  // namespace
