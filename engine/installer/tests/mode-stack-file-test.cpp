// Stack files through the installer's stacks, record streams and byte runs:
// what a stack file holds reads back, and the project's main stack, the
// first the engine holds, is then never written over.
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

#include "engine/installer/mode.h"
#include "engine/objects/custom-property.h"
#include "engine/objects/tests/stack-file-io-fixture.h"
#include "engine/objects/tests/stream-bytes.h"
#include "foundation/array.h"

namespace {

// Saves a stack with a script and a custom property set, loads it back, and then tries to save the
// loaded copy over its own file. The installer's hooks go in after the base fixture's set-up, so
// saving and loading both run under them. The same round trip is made for three version values,
// and each pass has to leave the root without stacks, because the refusal depends on the loaded
// stack being the first one.
class InstallerStackFileTest : public KrStackFileIoTest {
 protected:
  void SetUp() override {
    KrStackFileIoTest::SetUp();
    KrModeInstall();
  }
};

TEST_F(InstallerStackFileTest, AStackReadsBackAndIsThenTheProjectsOwn) {
  KrStack *saved = make<KrStack>();
  ASSERT_TRUE(saved->setNameFromCString("Setup"));
  // The parent is set, but the stack does not enter the root's list. It can therefore be saved,
  // and the loaded copy becomes the first stack.
  saved->setParent(root);
  setScript(saved, "on startUp\n  beep\nend startUp\n");
  KrAutoValue<__KrName> set(name("steps")), key(name("first"));
  KrAutoValue<__KrString> value(KrTestString("copy"));
  KrAutoValue<__KrArray> array;
  KrCustomPropertySet *found = nullptr;
  ASSERT_TRUE(KrArrayCreateMutable(array.out()) && KrArrayStoreValue(*array, false, *key, *value));
  ASSERT_TRUE(saved->ensureCustomPropertySet(*set, false, found) && found->setArray(*array));
  for (int32_t version : {-1, 5500, 2400}) {
    SCOPED_TRACE(version);
    ASSERT_EQ(save(saved, path, version), kKrIOStatusSuccess) << result();
    KrStack *loaded = nullptr;
    ASSERT_EQ(load(path, loaded), kKrIOStatusSuccess) << result();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(typeid(*loaded), typeid(KrStack));
    EXPECT_EQ(nameOf(loaded), "Setup");
    EXPECT_EQ(KrTestText(loaded->getScript()), "on startUp\n  beep\nend startUp\n");
    KrCustomPropertySet *read = nullptr;
    ASSERT_TRUE(loaded->findCustomPropertySet(*set, false, read) && read != nullptr && read->getArray() != nullptr);
    __KrValue *copied = nullptr;
    ASSERT_TRUE(KrArrayFetchValue(read->getArray(), false, *key, copied));
    EXPECT_EQ(KrTestText(static_cast<__KrString *>(copied)), "copy");

    // Loaded first, it is the project's main stack.
    ASSERT_EQ(root->getStacks(), loaded);
    // Known text replaces the good file, so a refused save that had already truncated or rewritten
    // it would show.
    KrTestWriteFile(path, "old stack");
    EXPECT_EQ(save(loaded, path, version), kKrIOStatusError);
    EXPECT_EQ(result(), "can't save into installer");
    EXPECT_EQ(KrTestReadFile(path), "old stack");
    // Empties the list again, so that the next version's copy is also loaded first.
    root->destroyStack(loaded, true);
  }
  delete saved;
}

}  // namespace
