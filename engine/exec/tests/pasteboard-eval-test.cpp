// The clipboard and drag-and-drop functions over a stack built in code: the
// kind of what the engine's clipboard holds, the drag's objects and the
// chunk a drop into a field goes to.
#include "engine/exec/pasteboard-eval.h"

#include "engine/exec/clipboard.h"
#include "engine/exec/interface-object-refs.h"
#include "engine/exec/pasteboard.h"
#include "engine/objects/field.h"
#include "engine/objects/tests/control-edit-fixture.h"
#include "engine/script/error-list.h"
#include "engine/script/exec-context.h"
#include "engine/script/exec-errors.h"
#include "foundation/string.h"

namespace {

class PasteboardEvalTest : public KrEditTest {
 protected:
  void TearDown() override {
    KrPasteboardRelease();
    KrTheSelectionClipboardHooks = KrTestNoClipboard();
    KrDragSource.clear();
    KrDragTarget.clear();
    KrDropField.clear();
    KrDropIndex = 0;
    KrEditTest::TearDown();
  }
  static std::string result() {
    __KrValue *value = Krresult->getValue();
    if (value == nullptr || KrValueGetTypeCode(value) != kKrValueTypeCodeString) return "";
    return KrTestText(reinterpret_cast<__KrString *>(value));
  }
  std::string clipboard() {
    KrAutoValue<__KrName> kind;
    if (!KrPasteboardEvalClipboard(context, kind.out())) return "fail";
    return KrTestText(KrNameGetString(*kind));
  }
  template <typename Operation>
  std::string text(Operation operation) {
    KrAutoValue<__KrString> answer;
    if (!operation(context, answer.out())) return "fail";
    return KrTestText(*answer);
  }
  static std::string longId(KrObject *object) {
    KrAutoValue<__KrString> id;
    EXPECT_TRUE(object->formatName(kKrNameFormLongId, 0, id.out()));
    return KrTestText(*id);
  }

  KrExecContext context{nullptr, nullptr, nullptr};
};

TEST_F(PasteboardEvalTest, TheClipboardNamesWhatItHolds) {
  // No system clipboard to be had: nothing to name, and the result says why.
  KrTheClipboardPlatform = {[]() -> KrRawClipboard * { return nullptr; }, KrClipboardCreateNamedPrivateRaw};
  EXPECT_EQ(clipboard(), "");
  EXPECT_EQ(result(), "unable to access clipboard");
  Krresult->clear();
  KrPasteboardInstall();
  EXPECT_EQ(clipboard(), "empty");
  KrTestButton *button = makeButton(home, "b", {10, 10, 40, 20});
  page->appendControl(button);
  const KrObjectPartRef refs[] = {{button, 0}};
  KrPasteboardExecCopyObjects(context, refs, 1);
  EXPECT_EQ(clipboard(), "objects");
  EXPECT_EQ(result(), "");
}

TEST_F(PasteboardEvalTest, TheDragsObjects) {
  EXPECT_EQ(text(KrPasteboardEvalDragSource), "");
  EXPECT_EQ(text(KrPasteboardEvalDragDestination), "");
  KrTestButton *source = makeButton(home, "from");
  KrField *target = makeControl<KrField>(home, "to");
  page->appendControl(source);
  page->appendControl(target);
  KrDragSource.setObject(source);
  KrDragTarget.setObject(target);
  EXPECT_EQ(text(KrPasteboardEvalDragSource), longId(source));
  EXPECT_EQ(text(KrPasteboardEvalDragDestination), longId(target));
}

// As object references the drag's objects are the objects themselves, and
// error 92 when there is none; the drop field only while the drop has its
// destination.
TEST_F(PasteboardEvalTest, TheDragsObjectsAsReferences) {
  KrTestButton *source = makeButton(home, "from");
  KrField *target = makeControl<KrField>(home, "to");
  page->appendControl(source);
  page->appendControl(target);
  using Root = void (*)(KrExecContext &, KrChunkObjectRef &);
  auto root = [&](Root function) -> KrObject * {
    KrExecContext here(nullptr, nullptr, nullptr);
    KrExecErrors->clear();
    KrChunkObjectRef ref{nullptr, 0};
    function(here, ref);
    if (!here.hasError()) {
      EXPECT_NE(ref.object, nullptr) << "no object and no error";
      return ref.object;
    }
    KrAutoValue<__KrString> errors;
    EXPECT_TRUE(KrExecErrors->copyAsString(errors.out()));
    EXPECT_EQ(KrTestText(errors.get()).substr(0, 3), "92,");
    return nullptr;
  };
  EXPECT_EQ(root(KrInterfaceEvalDragSourceAsObject), nullptr);
  EXPECT_EQ(root(KrInterfaceEvalDragDestinationAsObject), nullptr);
  KrDragSource.setObject(source);
  KrDropField.setObject(target);
  EXPECT_EQ(root(KrInterfaceEvalDragSourceAsObject), source);
  EXPECT_EQ(root(KrInterfaceEvalDropFieldAsObject), nullptr) << "a drop field without a destination";
  KrDragTarget.setObject(target);
  EXPECT_EQ(root(KrInterfaceEvalDragDestinationAsObject), target);
  EXPECT_EQ(root(KrInterfaceEvalDropFieldAsObject), target);
}

// The insertion point at the drop index: after the fourth character is
// char 5 to 4; on a card of an hcAddressing stack the field is a card field.
TEST_F(PasteboardEvalTest, TheDropChunkIsTheInsertionPoint) {
  EXPECT_EQ(text(KrPasteboardEvalDropChunk), "");
  KrTestButton *button = makeButton(home, "b");
  KrField *first = makeControl<KrField>(home, "one");
  KrField *second = makeControl<KrField>(home, "two");
  for (KrControl *control : {static_cast<KrControl *>(button), static_cast<KrControl *>(first),
                             static_cast<KrControl *>(second)})
    page->appendControl(control);
  KrAutoValue<__KrString> words(KrTestString("four words"));
  ASSERT_TRUE(second->setTextFromString(0, words.get(), false));
  KrDropField.setObject(second);
  KrDropIndex = 4;
  EXPECT_EQ(text(KrPasteboardEvalDropChunk), "char 5 to 4 of field 2");
  KrDropIndex = 0;
  home->setFlag(true, kKrStackFlagHCAddressing);
  EXPECT_EQ(text(KrPasteboardEvalDropChunk), "char 1 to 0 of card field 2");
  // A drop on anything but a field has no chunk.
  KrDropField.setObject(button);
  EXPECT_EQ(text(KrPasteboardEvalDropChunk), "");
}

// The drop index counts the field's code units, as the drop does; the
// chunk counts characters.
TEST_F(PasteboardEvalTest, TheDropChunkCountsCharacters) {
  KrField *field = openField("");
  const char16_t kText[] = u"\U0001F600ab";
  KrAutoValue<__KrString> text16;
  ASSERT_TRUE(KrStringCreateWithChars(kText, 4, text16.out()));
  ASSERT_TRUE(field->setTextFromString(0, text16.get(), false));
  KrDropField.setObject(field);
  KrDropIndex = 3;
  EXPECT_EQ(text(KrPasteboardEvalDropChunk), "char 3 to 2 of field 1");
  closeField(field);
}

}  // namespace
