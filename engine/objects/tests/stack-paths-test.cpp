// The paths a stack resolves: its file name kept normalised, paths taken
// beside its file (or its main stack's) and paths taken in the current
// folder.
#include "engine/objects/tests/card-fixture.h"
#include "engine/runtime/system-interface.h"

namespace {

// Checks how a stack turns a path into a full one. The fixture puts a FolderSystem in place of the
// engine's system interface, so the current folder is a fixed path, native paths pass through
// unchanged and the results do not depend on the machine. RelativePathsAreTakenBesideTheFile works
// from the stack's file name, while KrPathAgainstCurrentFolder uses no stack, just the folder the
// interface reports.
class FolderSystem : public KrSystemInterface {
 public:
  bool getCurrentFolder(__KrString *&r_path) override {
    r_path = KrTestString("/work/here");
    return true;
  }
  bool pathFromNative(__KrString *native, __KrString *&r_path) override {
    r_path = KrValueRetain(native);
    return true;
  }
};

class StackPathsTest : public KrCardTest {
 protected:
  void SetUp() override {
    KrCardTest::SetUp();
    main_stack = makeStack("Main");
    KrTheSystem = &folders;
  }
  static void setFileName(KrStack *stack, const char *path) {
    KrAutoValue<__KrString> text(KrTestString(path));
    stack->setFileName(text.get());
  }

  FolderSystem folders;
  KrTestStack *main_stack = nullptr;
};

TEST_F(StackPathsTest, TheFileNameIsKeptNormalised) {
  // The double slash becomes one, "." is dropped and "c/.." cancels out, which leaves /a/b/Main.x.
  setFileName(main_stack, "/a//b/./c/../Main.x");
  EXPECT_EQ(KrTestText(main_stack->getFileName()), "/a/b/Main.x");
  main_stack->setFileName(nullptr);
  EXPECT_EQ(KrTestText(main_stack->getFileName()), "");
}

TEST_F(StackPathsTest, RelativePathsAreTakenBesideTheFile) {
  KrStack *sub = make<KrStack>();
  main_stack->appendSubstack(sub);
  struct Case {
    KrStack *stack;
    const char *file_name;
    const char *path;
    bool resolved;
    const char *result;
  };
  // Only a leading "./" or ".\" is removed; a backslash further on stays as it is. An empty path
  // fails, and so does a file name without a folder, as there is nothing to put the path beside.
  const Case kCases[] = {
      {main_stack, "/a/b/Main.x", "./lib/Lib.x", true, "/a/b/lib/Lib.x"},
      {main_stack, "/a/b/Main.x", ".\\lib\\Lib.x", true, "/a/b/lib\\Lib.x"},
      {main_stack, "/a/b/Main.x", "lib/Lib.x", true, "/a/b/lib/Lib.x"},
      {main_stack, "/a/b/Main.x", "", false, ""},
      {main_stack, "", "lib/Lib.x", false, nullptr},
      {main_stack, "Main.x", "lib/Lib.x", false, nullptr},
      // A substack without a file of its own takes its main stack's.
      {sub, "/m/Main.x", "Lib.x", true, "/m/Lib.x"},
  };
  for (const Case &item : kCases) {
    SCOPED_TRACE(std::string(item.file_name) + " " + item.path);
    setFileName(main_stack, item.file_name);
    KrAutoValue<__KrString> path(KrTestString(item.path));
    KrAutoValue<__KrString> result;
    EXPECT_EQ(item.stack->resolveRelativePath(path.get(), result.out()), item.resolved);
    // A null result in the table means the output is not checked for that case.
    if (item.result != nullptr) { EXPECT_EQ(KrTestText(result.get()), item.result); }
  }
  // The main stack still has /m/Main.x from the last case, so the answer shows which file name
  // wins.
  setFileName(sub, "/s/Sub.x");
  KrAutoValue<__KrString> path(KrTestString("Lib.x")), result;
  ASSERT_TRUE(sub->resolveRelativePath(path.get(), result.out()));
  EXPECT_EQ(KrTestText(result.get()), "/s/Lib.x") << "its own file first";
}

TEST_F(StackPathsTest, PathsAreTakenInTheCurrentFolder) {
  for (const char *path : {"./x/y.txt", "x/y.txt"}) {
    KrAutoValue<__KrString> text(KrTestString(path)), result;
    ASSERT_TRUE(KrPathAgainstCurrentFolder(text.get(), result.out()));
    EXPECT_EQ(KrTestText(result.get()), "/work/here/x/y.txt");
  }
  KrAutoValue<__KrString> result;
  // An empty path is refused rather than resolved to the folder itself.
  EXPECT_FALSE(KrPathAgainstCurrentFolder(kKrEmptyString, result.out()));
}

}  // namespace
