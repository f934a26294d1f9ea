// A field's copy and paste through the Windows clipboard, as another
// program sees it: the copy is there as CF_UNICODETEXT, "Rich Text Format"
// and "HTML Format" for plain clipboard calls, and text those calls put
// there pastes into the field.
#include <gtest/gtest.h>

#include <string>

#include "engine/exec/clipboard.h"
#include "engine/exec/pasteboard.h"
#include "engine/objects/tests/control-edit-fixture.h"
#include "engine/script/exec-context.h"

// After the engine's headers, whose names Windows' macros would change.
#include "engine/exec/tests/plain-clipboard-win32.h"

#include <ole2.h>

namespace {

UINT Registered(const char *name) { return RegisterClipboardFormatA(name); }

class ClipboardWin32Test : public KrEditTest {
 protected:
  void SetUp() override {
    KrEditTest::SetUp();
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
    KrPasteboardInstall();
    KrClipboardInstallWin32();
    KrTheDispatcher = root;
  }
  void TearDown() override {
    KrPasteboardRelease();
    KrTheSelectionClipboardHooks = KrTestNoClipboard();
    KrTheDispatcher = nullptr;
    OleSetClipboard(nullptr);
    OleUninitialize();
    KrEditTest::TearDown();
  }
};

TEST_F(ClipboardWin32Test, AFieldsCopyReachesOtherProgramsInEveryForm) {
  KrField *field = openField("alpha beta");
  field->setSelection(0, 5, true, false);
  KrExecContext context(nullptr, nullptr, nullptr);
  KrPasteboardExecCopySelection(context);
  // The clipboard gives text its terminator.
  EXPECT_EQ(KrTestPlainClipboardBytes(CF_UNICODETEXT), std::string("a\0l\0p\0h\0a\0\0\0", 12));
  EXPECT_EQ(KrTestPlainClipboardBytes(Registered("Rich Text Format")).rfind("{\\rtf1", 0), 0u);
  const std::string html = KrTestPlainClipboardBytes(Registered("HTML Format"));
  EXPECT_EQ(html.rfind("Version:", 0), 0u) << html;
  EXPECT_NE(html.find("alpha"), std::string::npos) << html;
  closeField(field);
}

TEST_F(ClipboardWin32Test, TextOfAnotherProgramPastesIntoAField) {
  ASSERT_TRUE(KrTestPlainClipboardPutText(u"gamma "));

  KrField *field = openField("alpha");
  field->setSelection(0, 0, true, false);
  KrExecContext context(nullptr, nullptr, nullptr);
  KrPasteboardExecPaste(context);
  KrAutoValue<__KrString> now;
  ASSERT_TRUE(field->getTextOfRange(0, INT32_MAX, now.out()));
  EXPECT_EQ(KrTestText(now.get()), "gamma alpha");
  closeField(field);
}

}  // namespace
