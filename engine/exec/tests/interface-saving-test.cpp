// save and revert over real files: the format version each save form
// writes, the refusals that write nothing, and a revert that throws the
// stack away and loads its file again, or keeps it when there is no file
// to load.
#include "engine/exec/interface-saving.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/objects/deletion-pool.h"
#include "engine/objects/io.h"
#include "engine/objects/tests/stack-file-io-fixture.h"
#include "engine/runtime/secure-mode.h"
#include "engine/script/exec-errors.h"

namespace {

// Points at the fixture's count of live stacks. It is a global because the createStack hook takes
// no arguments; SetUp sets it before the first stack is made, and TearDown clears it.
int *s_alive = nullptr;

// A stack whose whole record is its name: a length byte and the bytes.
class NamedStack : public KrProbe<KrStack> {
 public:
  using KrProbe<KrStack>::KrProbe;
  // Writes a byte 3, the name's length and its bytes, so "Doc" becomes 3, 3, D, o, c. The version
  // is ignored, so the record is the same in each format and only the file's header differs.
  KrIOStatus save(KrStream *stream, uint32_t, bool, uint32_t) override {
    const std::string name = KrTestText(KrNameGetString(getName()));
    if (KrIOWriteUInt8(3, stream) != kKrIOStatusSuccess ||
        KrIOWriteUInt8(uint8_t(name.size()), stream) != kKrIOStatusSuccess)
      return kKrIOStatusError;
    return KrIOWriteBytes(name.data(), 1, uint32_t(name.size()), stream);
  }
  // Starts at the length byte, so the leading 3 that save writes must already have been read by
  // the caller.
  KrIOStatus loadStackRecord(KrStream *stream, uint32_t, uint8_t) override {
    uint8_t length;
    // A length byte is at most 255, so at least one of the 256 zeroed bytes stays zero and ends
    // the C string.
    char name[256] = {};
    if (KrIOReadUInt8(length, stream) != kKrIOStatusSuccess ||
        KrIOReadBytes(name, length, stream) != kKrIOStatusSuccess)
      return kKrIOStatusError;
    return setNameFromCString(name) ? kKrIOStatusSuccess : kKrIOStatusError;
  }
  // save writes no substacks, so there is nothing to read; an error here would make the load fail.
  KrIOStatus loadSubstacks(KrStream *, uint32_t) override { return kKrIOStatusSuccess; }
};

KrStack *MakeNamedStack() { return new NamedStack(s_alive); }

class InterfaceSavingTest : public KrStackFileIoTest {
 protected:
  // The count pointer must be set before made runs, because MakeNamedStack reads it. The hook
  // makes stacks loaded from a file NamedStacks too, able to read the record that save wrote.
  void SetUp() override {
    KrStackFileIoTest::SetUp();
    s_alive = &alive;
    KrTheModeHooks.createStack = MakeNamedStack;
    home = made("Home");
  }
  // The restrictions and the file version are globals that tests change; left alone, they would
  // alter the saves of the next test.
  void TearDown() override {
    KrSecurityRestrictions = 0;
    KrStackFileVersion = 8100;
    s_alive = nullptr;
    KrStackFileIoTest::TearDown();
  }
  KrStack *made(const char *stack_name) {
    KrStack *stack = MakeNamedStack();
    EXPECT_TRUE(stack->setNameFromCString(stack_name));
    stack->setParent(root);
    root->addStack(stack);
    return stack;
  }
  // The stacks form a ring, so the walk ends on coming back to the first one; the null test covers
  // a root without stacks.
  KrStack *find(const char *stack_name) {
    KrStack *first = root->getStacks();
    KrStack *each = first;
    while (each != nullptr) {
      if (nameOf(each) == stack_name) return each;
      each = static_cast<KrStack *>(each->nextNode());
      if (each == first) break;
    }
    return nullptr;
  }
  // The header is "QIVO" and four version digits, eight bytes in all.
  std::string header() { return KrTestReadFile(path).substr(0, 8); }
  // The error text begins with the number of its first error, and stoul stops at the comma after
  // it: "748,0,0" gives 748. An empty list gives 0.
  static uint32_t firstError() {
    const std::string text = KrTestErrorListText(KrExecErrors);
    return text.empty() ? 0 : uint32_t(std::stoul(text));
  }

  KrStack *home;
};

TEST_F(InterfaceSavingTest, EachFormSavesInItsVersion) {
  KrStack *doc = made("Doc");
  KrAutoValue<__KrString> file(KrTestString(path.c_str()));
  KrAutoValue<__KrString> old(KrTestString("5.5"));
  KrExecContext context(nullptr, nullptr, nullptr);
  // The setting's version, lowered to 7.0 for a stack that needs nothing
  // newer; the newest format, lowered the same way; a version text.
  KrInterfaceExecSaveStackAs(context, doc, file.get());
  EXPECT_EQ(header(), "QIVO7000");
  // From here the setting is 2700, which tells apart the forms that follow the setting from those
  // that bring their own version.
  KrStackFileVersion = 2700;
  KrInterfaceExecSaveStack(context, doc);
  EXPECT_EQ(header(), "QIVO2700") << "saved again to its own file";
  KrInterfaceExecSaveStackWithNewest(context, doc);
  EXPECT_EQ(header(), "QIVO7000");
  KrInterfaceExecSaveStackWithVersion(context, doc, old.get());
  EXPECT_EQ(header(), "QIVO5500");
  // The old file is removed so that a save that writes nothing cannot pass on an earlier header.
  std::remove(path.c_str());
  KrInterfaceExecSaveStackAsWithNewest(context, doc, file.get());
  EXPECT_EQ(header(), "QIVO7000");
  std::remove(path.c_str());
  KrInterfaceExecSaveStackAsWithVersion(context, doc, file.get(), old.get());
  EXPECT_EQ(header(), "QIVO5500");
  EXPECT_EQ(context.getStatus(), kKrExecStatusNormal);
  EXPECT_EQ(KrTestErrorListText(KrExecErrors), "");
}

TEST_F(InterfaceSavingTest, RefusedSavesWriteNothing) {
  KrStack *doc = made("Doc");
  KrAutoValue<__KrString> file(KrTestString(path.c_str()));
  KrAutoValue<__KrString> bad(KrTestString("9.9"));
  KrExecContext context(nullptr, nullptr, nullptr);
  KrInterfaceExecSaveStackAsWithVersion(context, doc, file.get(), bad.get());
  EXPECT_EQ(firstError(), uint32_t(kKrExecErrorPropertyStackFileVersion));
  EXPECT_FALSE(KrTestFileExists(path));

  KrExecErrors->clear();
  // An old result is planted to show that the refused save empties it.
  context.setTheResultToCString("earlier");
  KrSecurityRestrictions = kKrSecurityDisk;
  // A fresh context, since the first one carries the status of the refusal above.
  KrExecContext restricted(nullptr, nullptr, nullptr);
  KrInterfaceExecSaveStackAs(restricted, doc, file.get());
  EXPECT_EQ(firstError(), uint32_t(kKrExecErrorSecureDisk));
  EXPECT_EQ(result(), "");
  EXPECT_FALSE(KrTestFileExists(path));

  // The writer's message stays in the result.
  KrSecurityRestrictions = 0;
  // doc still has no file name, because both attempts to save it under one were refused.
  KrExecContext unnamed(nullptr, nullptr, nullptr);
  KrInterfaceExecSaveStack(unnamed, doc);
  EXPECT_EQ(result(), "stack does not have a filename");
}

TEST_F(InterfaceSavingTest, RevertLoadsTheStackAgainFromItsFile) {
  KrStack *doc = made("Doc");
  KrAutoValue<__KrString> file(KrTestString(path.c_str()));
  KrExecContext context(nullptr, nullptr, nullptr);
  KrInterfaceExecSaveStackAs(context, doc, file.get());
  // Changed only in memory; the file still says "Doc", so the name tells which of the two stacks
  // is found afterwards.
  ASSERT_TRUE(doc->setNameFromCString("Changed"));
  const int before = alive;
  KrInterfaceExecRevertStack(context, doc);
  EXPECT_EQ(context.getStatus(), kKrExecStatusNormal) << KrTestErrorListText(KrExecErrors);
  EXPECT_EQ(find("Changed"), nullptr);
  KrStack *again = find("Doc");
  ASSERT_NE(again, nullptr);
  // A reliable comparison, because the old stack has not been freed yet and its address cannot
  // have been reused. doc is only compared here, not followed.
  EXPECT_NE(again, doc);
  EXPECT_FALSE(again->isOpen()) << "it was not open, so it is not opened";
  // The loaded stack adds one to the count while the old one is still in it; draining the pool
  // brings the count back to where it was.
  EXPECT_EQ(alive, before + 1) << "the old stack waits in its deletion pool";
  KrDeletionPoolDrain();
  EXPECT_EQ(alive, before);
}

TEST_F(InterfaceSavingTest, RevertRefusals) {
  KrStack *doc = made("Doc");
  KrExecContext context(nullptr, nullptr, nullptr);
  KrInterfaceExecRevertStack(context, home);
  EXPECT_EQ(firstError(), uint32_t(kKrExecErrorRevertHomeStack));

  KrExecErrors->clear();
  KrExecContext card_context(nullptr, nullptr, nullptr);
  // The card comes from the base fixture and is refused for its type, not for lacking a file.
  KrInterfaceExecRevertStack(card_context, card);
  EXPECT_EQ(firstError(), uint32_t(kKrExecErrorRevertNotStack));

  // With no file, or a file that has gone, the stack is all there is.
  for (const char *file_name : {"", "/nonexistent/Doc.kr"}) {
    KrAutoValue<__KrString> gone(KrTestString(file_name));
    doc->setFileName(gone.get());
    KrExecContext kept(nullptr, nullptr, nullptr);
    KrInterfaceExecRevertStack(kept, doc);
    EXPECT_EQ(kept.getStatus(), kKrExecStatusError) << file_name;
    // The same pointer must come back: the stack may be thrown away only when there is a file to
    // load in its place.
    EXPECT_EQ(find("Doc"), doc) << file_name;
  }

  // Nothing is the top stack: nothing to revert.
  KrTopStack.clear();
  KrExecContext none(nullptr, nullptr, nullptr);
  KrInterfaceExecRevert(none);
  // Unlike the refusals above, a revert without a target ends normally.
  EXPECT_EQ(none.getStatus(), kKrExecStatusNormal);
}

}  // namespace
