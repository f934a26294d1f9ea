// The raw and converted clipboard data through the Windows clipboard, as
// another program sees it: a format a script sets under a lock is there
// for plain clipboard calls after the unlock, and text those calls put
// there reads as the clipboard's text.
#include "engine/nodes/tests/nodes-script-fixture.h"

#include "engine/exec/clipboard.h"

// After the engine's headers, whose names Windows' macros would change.
#include "engine/exec/tests/plain-clipboard-win32.h"

#include <ole2.h>

namespace {

class ClipboardPropertiesWin32Test : public KrNodesScriptTest {
 protected:
  void SetUp() override {
    KrNodesScriptTest::SetUp();
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
    KrClipboardInstallWin32();
    ASSERT_TRUE(KrClipboardsOpen());
  }
  void TearDown() override {
    KrClipboardsClose();
    KrClipboardInstallPrivatePlatform();
    OleSetClipboard(nullptr);
    OleUninitialize();
    KrNodesScriptTest::TearDown();
  }
};

TEST_F(ClipboardPropertiesWin32Test, ARawFormatReachesOtherPrograms) {
  // What the lock finds on the clipboard is another program's, even when
  // it holds nothing, and is not written into: the script empties it first.
  const std::string hi = "numToByte(104) & numToByte(0) & numToByte(105) & numToByte(0)";
  EXPECT_EQ(run("lock clipboard\n"
                "try\n"
                "set the rawClipboardData[\"CF_UNICODETEXT\"] to " +
                hi +
                "\n"
                "catch failure\n"
                "end try\n"
                "unlock clipboard\n"
                "return item 1 of line 1 of failure"),
            "878");
  EXPECT_EQ(run("lock clipboard\n"
                "set the rawClipboardData to empty\n"
                "set the rawClipboardData[\"CF_UNICODETEXT\"] to " +
                hi +
                "\n"
                "put the keys of the rawClipboardData into r\n"
                "unlock clipboard\n"
                "return r"),
            "CF_UNICODETEXT");

  // The clipboard gives text its terminator.
  EXPECT_EQ(KrTestPlainClipboardBytes(CF_UNICODETEXT), std::string("h\0i\0\0\0", 6));
}

TEST_F(ClipboardPropertiesWin32Test, TextOfAnotherProgramIsTheClipboardsText) {
  ASSERT_TRUE(KrTestPlainClipboardPutText(u"gamma\r\ndelta"));

  EXPECT_EQ(run("return the clipboardData[\"text\"] & \"|\" & the clipboard & \"|\" & "
                "(\"unicode\" is among the keys of the clipboardData)"),
            "gamma\ndelta|text|true");
}

}  // namespace
