// The resource-extension wrappers and the resources folder: "not supported"
// without the extension, native paths handed to it when it is there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/system.h"
#include "engine/runtime/tests/system-fake.h"
#include "engine/runtime/tests/system-result-fixture.h"
#include "foundation/data.h"
#include "foundation/tests/foundation-fixture.h"

namespace {

// The special folder "resources" is C:\app\res.
class FakeSystem : public KrFakeNativeSystem {
 public:
  // Any other folder name fails and leaves r_path untouched, which the special = false cases do
  // not depend on.
  bool getSpecialFolder(__KrString *name, __KrString *&r_path) override {
    return KrStringIsEqualToCString(name, "resources", kKrStringOptionCompareExact) &&
           KrStringCreateWithCString("C:\\app\\res", r_path);
  }
};

// Records the native paths each operation is given.
class ResourceSystem : public FakeSystem, public KrResourceSystemExtension {
 public:
  std::vector<std::string> calls;
  void *getExtension(uint32_t kind) override {
    // The pointer travels as void *, which loses its type. With two bases the extension part may
    // lie at another address than the object, so the cast must come before the conversion. Other
    // kinds get null.
    return kind == kKrSystemResourceExtension ? static_cast<KrResourceSystemExtension *>(this) : nullptr;
  }
  bool getResources(__KrString *path, __KrString *type, __KrString *&r_list, __KrString *&r_error) override {
    calls.push_back("getResources " + KrTestText(path) + " " + KrTestText(type));
    // Both outputs carry a reference of their own to the shared empty string, so the caller can
    // release them like newly made strings.
    r_list = KrValueRetain(kKrEmptyString);
    r_error = KrValueRetain(kKrEmptyString);
    return true;
  }
  void copyResourceFork(__KrString *source, __KrString *destination) override {
    calls.push_back("copyResourceFork " + KrTestText(source) + " " + KrTestText(destination));
  }
  bool setProcessType(__KrString *type) override {
    calls.push_back("setProcessType " + KrTestText(type));
    return true;
  }
};

// FakeSystem offers no resource extension, so tests that use the fixture's own system object take
// the "not supported" path.
class ResourcesTest : public KrSystemResultTest<FakeSystem> {};

// Each error output and value output is set, and released here.
TEST_F(ResourcesTest, ErrorOutputsSayNotSupported) {
  __KrString *file = KrTestString("a.rsrc"), *type = KrTestString("ICON"), *id = KrTestString("128");
  __KrString *error = nullptr, *list = nullptr;
  __KrData *value = nullptr;
  std::vector<std::string> errors;
  // The five calls share one error variable, so its text is copied and its reference released
  // before the next call overwrites it.
  auto take = [&](bool answer) {
    EXPECT_TRUE(answer);
    errors.push_back(KrTestText(error));
    KrValueRelease(error);
  };
  take(KrSystemSetResource(file, type, id, id, type, kKrEmptyData, error));
  take(KrSystemGetResource(file, type, id, value, error));
  // The missing resource comes back as an empty data value and not as null, and the caller still
  // has to release it.
  EXPECT_EQ(KrDataGetLength(value), 0u);
  KrValueRelease(value);
  take(KrSystemGetResources(file, type, list, error));
  EXPECT_EQ(KrTestText(list), "");
  KrValueRelease(list);
  take(KrSystemCopyResource(file, file, type, id, id, error));
  take(KrSystemDeleteResource(file, type, id, error));
  EXPECT_EQ(errors, std::vector<std::string>(5, "not supported"));
  // These operations report through their error output alone; nothing may reach the result hook as
  // well.
  EXPECT_TRUE(Results().empty());
  KrValueRelease(file);
  KrValueRelease(type);
  KrValueRelease(id);
}

TEST_F(ResourcesTest, OtherOperationsLeaveNotSupportedAsTheResult) {
  __KrString *file = KrTestString("a"), *text = KrTestString("t"), *out = nullptr;
  __KrData *data = nullptr;
  // Copying a fork is silent without the extension, so this is checked before the calls that do
  // leave a result.
  KrSystemCopyResourceFork(file, file);
  EXPECT_TRUE(Results().empty());
  // The two fork operations return false besides leaving the message, while the process type calls
  // below return true.
  EXPECT_FALSE(KrFileLoadResourceFork(file, data));
  EXPECT_FALSE(KrFileSaveResourceFork(file, kKrEmptyData));
  EXPECT_TRUE(KrSystemGetProcessType(out));
  EXPECT_EQ(KrTestText(out), "");
  KrValueRelease(out);
  EXPECT_TRUE(KrSystemSetProcessType(text));
  KrSystemSendToProgram(text, text, text, true);
  // A null second argument is accepted here.
  KrSystemReply(text, nullptr, false);
  KrSystemRequestEvent(text, 1, out);
  EXPECT_EQ(KrTestText(out), "");
  KrValueRelease(out);
  EXPECT_TRUE(KrSystemRequestFromProgram(text, text, out));
  EXPECT_EQ(KrTestText(out), "");
  KrValueRelease(out);
  // Eight messages match the eight calls after the silent copy: load, save, get type, set type,
  // send, reply, request event and request from program. A wrapper that reported twice or not at
  // all would change the count.
  EXPECT_EQ(Results(), std::vector<std::string>(8, "not supported"));
  KrValueRelease(file);
  KrValueRelease(text);
}

TEST_F(ResourcesTest, TheExtensionGetsNativePaths) {
  ResourceSystem system;
  // This object replaces the fixture's m_system for the rest of the test; TearDown puts
  // KrSystemNone() back.
  KrTheSystem = &system;
  __KrString *file = KrTestString("x/../a.rsrc"), *other = KrTestString("D:/b"), *type = KrTestString("ICON");
  __KrString *list = nullptr, *error = nullptr;
  ASSERT_TRUE(KrSystemGetResources(file, type, list, error));
  KrValueRelease(list);
  KrValueRelease(error);
  KrSystemCopyResourceFork(file, other);
  EXPECT_TRUE(KrSystemSetProcessType(type));
  // From here pathToNative fails. The list call reports false and the fork copy does nothing, so
  // neither adds to the recorded calls.
  system.refuse_native = true;
  EXPECT_FALSE(KrSystemGetResources(file, type, list, error));
  KrSystemCopyResourceFork(file, other);
  // The relative path loses "x/.." and gains the current folder, while "D:/b" keeps its drive and
  // only has its slash swapped. The process type is no path and arrives unchanged.
  const std::vector<std::string> expected = {
      "getResources C:\\cwd\\a.rsrc ICON",
      "copyResourceFork C:\\cwd\\a.rsrc D:\\b",
      "setProcessType ICON",
  };
  EXPECT_EQ(system.calls, expected);
  EXPECT_TRUE(Results().empty());
  KrValueRelease(file);
  KrValueRelease(other);
  KrValueRelease(type);
}

// The hook is a plain function pointer that cannot capture anything, so each case passes its stack
// path to AnswerStackFile through this variable.
const char *s_stack_file = nullptr;

bool NoStackFile(__KrString *&) { return false; }

bool AnswerStackFile(__KrString *&r_path) {
  // Null stands for a hook that has no answer: it returns false and leaves r_path alone. An empty
  // string is a successful answer with an empty path.
  return s_stack_file != nullptr && KrStringCreateWithCString(s_stack_file, r_path);
}

TEST_F(ResourcesTest, ResourcesFolderIsTheSpecialFolderOrTheStacksFolder) {
  struct Case {
    bool special;
    bool (*hook)(__KrString *&);
    const char *stack_file;
    const char *folder;
  };
  // The stack's folder is what precedes the last slash: "C:/stacks/main.kr" gives "C:/stacks". A
  // name without a slash comes back whole, so "main.kr" stays "main.kr". A failed hook gives an
  // empty folder.
  const Case kCases[] = {
      {true, NoStackFile, nullptr, "C:/app/res"},
      {false, NoStackFile, nullptr, ""},
      {false, AnswerStackFile, nullptr, ""},
      {false, AnswerStackFile, "C:/stacks/main.kr", "C:/stacks"},
      {false, AnswerStackFile, "main.kr", "main.kr"},
      {false, AnswerStackFile, "", ""},
  };
  for (const Case &c : kCases) {
    // The loop variable is a reference into the array, so subtracting the array's start gives the
    // case index; a copy would break this.
    SCOPED_TRACE(testing::Message() << "case " << (&c - kCases));
    KrSystemDefaultStackFileHook = c.hook;
    s_stack_file = c.stack_file;
    __KrString *folder = nullptr;
    KrSystemGetResourcesFolder(c.special, folder);
    EXPECT_EQ(KrTestText(folder), c.folder);
    // The folder is set in every case, even when it is empty, so it is released without a check.
    KrValueRelease(folder);
  }
}

}  // namespace
