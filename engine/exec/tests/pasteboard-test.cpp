// The engine's clipboard: objects copied or cut by reference, or as the
// selection, are pasted back as new objects on the card of the stack being
// edited; a cut deletes only what was written; a field's selection comes
// back as its text.
#include "engine/exec/clipboard.h"
#include "engine/exec/pasteboard.h"
#include "engine/objects/field.h"
#include "engine/objects/tests/control-edit-fixture.h"
#include "engine/script/exec-context.h"

namespace {

class PasteboardTest : public KrEditTest {
 protected:
  void SetUp() override {
    KrEditTest::SetUp();
    KrPasteboardInstall();
    KrTheDispatcher = root;
  }
  void TearDown() override {
    KrPasteboardRelease();
    KrTheSelectionClipboardHooks = KrTestNoClipboard();
    KrTheDispatcher = nullptr;
    KrEditTest::TearDown();
  }
  static std::string result() {
    __KrValue *value = Krresult->getValue();
    if (value == nullptr || KrValueGetTypeCode(value) != kKrValueTypeCodeString) return "";
    return KrTestText(reinterpret_cast<__KrString *>(value));
  }
  // The control on top of the card after a paste, which the test then
  // takes back off the card.
  KrControl *paste() {
    KrExecContext context(nullptr, nullptr, nullptr);
    KrPasteboardExecPaste(context);
    KrControl *top = nullptr;
    for (uint32_t layer = 1; page->getControlAtLayer(layer) != nullptr; ++layer) top = page->getControlAtLayer(layer);
    if (top == nullptr || top == kept) return nullptr;
    KrTheSelection.clear(false);
    page->removeControl(top, true);
    home->removeControl(top);
    pasted.emplace_back(top);
    return top;
  }
  KrControl *kept = nullptr;
  std::vector<std::unique_ptr<KrControl>> pasted;
};

TEST_F(PasteboardTest, CopiedObjectsArePastedAsNewOnes) {
  kept = makeButton(home, "b", {10, 10, 40, 20});
  page->appendControl(kept);
  const KrObjectPartRef refs[] = {{kept, 0}};
  KrExecContext context(nullptr, nullptr, nullptr);
  KrPasteboardExecCopyObjects(context, refs, 1);
  EXPECT_EQ(result(), "");
  KrControl *copy = paste();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(nameOf(copy), "b");
  EXPECT_NE(copy->getId(), kept->getId());

  KrTheSelection.add(kept, false);
  KrPasteboardExecCopySelection(context);
  copy = paste();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(nameOf(copy), "b");
  EXPECT_EQ(page->getControlAtLayer(1), kept) << "copying leaves the original";
}

TEST_F(PasteboardTest, ACutDeletesWhatItWrote) {
  KrTestButton *cut = makeButton(home, "gone", {10, 10, 40, 20});
  page->appendControl(cut);
  const KrObjectPartRef refs[] = {{cut, 0}};
  KrExecContext context(nullptr, nullptr, nullptr);
  KrPasteboardExecCutObjects(context, refs, 1);
  EXPECT_EQ(result(), "");
  EXPECT_EQ(page->getControlAtLayer(1), nullptr);
  KrControl *copy = paste();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(nameOf(copy), "gone");

  // Nothing to write: nothing goes.
  KrPasteboardExecCutObjects(context, nullptr, 0);
  EXPECT_EQ(result(), "unable to write to clipboard");
}

TEST_F(PasteboardTest, AFieldsSelectionIsCutAndPastedAsStyledText) {
  KrField *field = openField("one\ntwo");
  // The field being edited has the keyboard focus.
  field->setSelection(1, 5, true, false);
  ASSERT_EQ(KrActiveField.get(), field);
  KrExecContext context(nullptr, nullptr, nullptr);
  KrPasteboardExecCutSelection(context);
  EXPECT_EQ(result(), "");
  KrAutoValue<__KrString> left;
  ASSERT_TRUE(field->getTextOfRange(0, INT32_MAX, left.out()));
  EXPECT_EQ(KrTestText(left.get()), "owo");
  KrPasteboardExecPaste(context);
  KrAutoValue<__KrString> back;
  ASSERT_TRUE(field->getTextOfRange(0, INT32_MAX, back.out()));
  EXPECT_EQ(KrTestText(back.get()), "one\ntwo");
  // With nothing selected nothing is written, and nothing failed.
  context.setTheResultToEmpty();
  KrPasteboardExecCopySelection(context);
  EXPECT_EQ(result(), "");
  EXPECT_EQ(context.getStatus(), kKrExecStatusNormal);
  KrAutoValue<__KrString> kept;
  ASSERT_TRUE(KrTheClipboard->copyText(kept.out()));
  EXPECT_EQ(KrTestText(kept.get()), "ne\nt");
  closeField(field);
}

}  // namespace
