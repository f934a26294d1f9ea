// Editing for scripts: puts into chunks of buttons and fields as the chunk
// reaches them (padding lines beyond the end, the UTF-16 form, typed
// values), replacing text in a field range with offsets that move with
// each replacement, undo, and the requests passed to widgets.
#include "engine/exec/interface-editing.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>

#include "engine/exec/interface-object-text.h"
#include "engine/exec/interface-objects.h"
#include "engine/exec/tests/text-holding.h"
#include "engine/objects/object-classes.h"
#include "engine/objects/tests/card-fixture.h"
#include "engine/script/chunk-object-hooks.h"
#include "engine/script/exec-errors.h"
#include "foundation/data.h"

namespace {

using TextButton = KrTextHolding<KrButton>;
using TextField = KrTextHolding<KrField>;

class InterfaceEditingTest : public KrCardTest {
 protected:
  void SetUp() override {
    KrCardTest::SetUp();
    KrInterfaceInstallChunkObjectHooks();
    KrInterfaceInstallObjectPut();
    home = makeStack("Home");
    page = makeCard(home);
    home->setCard(page);
    field = KrTestPlaceTextHolding<KrField>(&alive, home, page, "Notes");
    label = KrTestPlaceTextHolding<KrButton>(&alive, home, page, "Label");
    bar = makeControl<KrScrollbar>(home, "Bar");
    page->appendControl(bar);
  }
  void TearDown() override {
    KrTheChunkObjectHooks = {};
    KrTheChunkObjectPut = nullptr;
    KrCardTest::TearDown();
  }

  // The chunk parsed as in the object's script, so that "me" is the object.
  std::unique_ptr<KrChunk> parse(const char *text, KrObject *object) {
    KrScriptPoint reader;
    KrAutoValue<__KrString> source(KrTestString(text));
    EXPECT_TRUE(reader.initForObjectText(source.get(), object, nullptr));
    std::unique_ptr<KrChunk> chunk(new (std::nothrow) KrChunk(true));
    EXPECT_EQ(chunk->parse(reader, false), kKrParseStatusNormal) << text;
    return chunk;
  }
  // Puts the value into, after or before the chunk of the object.
  bool put(KrObject *object, const char *chunk_text, KrChunkPutMode mode, __KrValue *value, bool unicode = false) {
    auto chunk = parse(chunk_text, object);
    KrExecContext context(object, nullptr, nullptr);
    return chunk->set(context, mode, value, unicode);
  }
  bool put(KrObject *object, const char *chunk_text, KrChunkPutMode mode, const char *value) {
    KrAutoValue<__KrString> text(KrTestString(value));
    return put(object, chunk_text, mode, text.get());
  }
  // A range of the field's text as a node resolves it: the text, the run.
  static KrObjectRangeRef rangeOf(KrObject *object, __KrString *text, uint32_t start, uint32_t finish) {
    KrObjectRangeRef range;
    range.object.setObject(object);
    range.chunk = kKrChunkChar;
    range.text = KrValueRetain(text);
    range.start = start;
    range.finish = finish;
    return range;
  }
  static std::string errors() { return KrTestErrorListText(KrExecErrors); }

  KrTestStack *home;
  KrCard *page;
  TextField *field;
  TextButton *label;
  KrScrollbar *bar;
};

TEST_F(InterfaceEditingTest, PuttingIntoChunksOfButtonsAndFieldsChangesTheirText) {
  struct Case {
    const char *chunk;
    KrChunkPutMode mode;
    const char *value;
    const char *expected;
  };
  // Each starts from "one\ntwo\nthree".
  const Case kCases[] = {
      {"me", kKrChunkPutModeInto, "all", "all"},
      {"me", kKrChunkPutModeAfter, "!", "one\ntwo\nthree!"},
      {"me", kKrChunkPutModeBefore, ">", ">one\ntwo\nthree"},
      {"line 2 of me", kKrChunkPutModeInto, "TWO", "one\nTWO\nthree"},
      // After a line replaces nothing: the value goes at the line's end.
      {"line 1 of me", kKrChunkPutModeAfter, "+", "one+\ntwo\nthree"},
      {"word 1 of line 3 of me", kKrChunkPutModeBefore, "<", "one\ntwo\n<three"},
      {"char 2 to 3 of line 1 of me", kKrChunkPutModeInto, "", "o\ntwo\nthree"},
      // Lines beyond the end are reached through the delimiters they need.
      {"line 5 of me", kKrChunkPutModeInto, "five", "one\ntwo\nthree\n\nfive"},
      {"line 4 of me", kKrChunkPutModeAfter, "4", "one\ntwo\nthree\n4"},
  };
  for (const Case &test : kCases) {
    for (bool in_field : {false, true}) {
      SCOPED_TRACE(std::string(test.chunk) + (in_field ? " of field" : " of button"));
      KrObject *object = in_field ? static_cast<KrObject *>(field) : label;
      field->setText("one\ntwo\nthree");
      label->setText("one\ntwo\nthree");
      ASSERT_TRUE(put(object, test.chunk, test.mode, test.value)) << errors();
      EXPECT_EQ(in_field ? field->text() : label->text(), test.expected);
    }
  }
}

TEST_F(InterfaceEditingTest, UnicodeIntoAFieldIsUtf16InHostOrder) {
  field->setText("one\ntwo");
  const char16_t units[] = {u'\u00e9', u'\u20ac'};
  KrAutoValue<__KrData> data;
  ASSERT_TRUE(KrDataCreateWithBytes(reinterpret_cast<const unsigned char *>(units), sizeof(units), data.out()));
  ASSERT_TRUE(put(field, "line 2 of me", kKrChunkPutModeInto, data.get(), true)) << errors();
  // The test's text is in the native code page, Windows-1252.
  EXPECT_EQ(field->text(), "one\n\xE9\x80");
  ASSERT_TRUE(put(field, "me", kKrChunkPutModeInto, data.get(), true)) << errors();
  EXPECT_EQ(field->text(), "\xE9\x80");
  EXPECT_EQ(field->unicode_sets, 1);

  // Half a code unit is no text: the field keeps what it had.
  KrAutoValue<__KrData> odd;
  ASSERT_TRUE(KrDataCreateWithBytes(reinterpret_cast<const unsigned char *>("abc"), 3, odd.out()));
  EXPECT_FALSE(put(field, "line 1 of me", kKrChunkPutModeInto, odd.get(), true));
  EXPECT_EQ(field->text(), "\xE9\x80");
}

TEST_F(InterfaceEditingTest, ObjectsWithoutTextRefuseAPut) {
  struct Case {
    bool to_button;
    bool unicode;
    const char *errors;
  };
  const Case kCases[] = {
      {false, false, "97,0,0"},
      {false, true, "766,0,0"},
      // The UTF-16 form is a field's only.
      {true, true, "766,0,0"},
  };
  for (const Case &test : kCases) {
    KrExecErrors->clear();
    KrObject *object = test.to_button ? static_cast<KrObject *>(label) : bar;
    label->setText("kept");
    EXPECT_FALSE(put(object, "me", kKrChunkPutModeInto, kKrEmptyString, test.unicode));
    EXPECT_EQ(errors(), test.errors);
    EXPECT_EQ(label->text(), "kept");
  }
}

TEST_F(InterfaceEditingTest, ATypedValueIntoAButtonNotesTheChange) {
  label->setText("a,b");
  label->setEditTracking(kKrObjectEditTracked);
  KrAutoValue<__KrNumber> number;
  ASSERT_TRUE(KrNumberCreateWithInteger(42, number.out()));
  ASSERT_TRUE(put(label, "item 2 of me", kKrChunkPutModeInto, number.get())) << errors();
  EXPECT_EQ(label->text(), "a,42");
  EXPECT_NE(label->getEditTracking() & kKrObjectEditPropertyChanged, 0);
  ASSERT_TRUE(put(label, "me", kKrChunkPutModeInto, number.get())) << errors();
  EXPECT_EQ(label->text(), "42");
}

TEST_F(InterfaceEditingTest, ReplacingInAFieldRangeShiftsEachLaterOccurrence) {
  struct Case {
    const char *text;
    uint32_t start;
    uint32_t finish;
    const char *pattern;
    const char *replacement;
    const char *expected;
  };
  const Case kCases[] = {
      // One character by two, twice: the second lands one further on.
      {"a-b-c", 0, 5, "-", "==", "a==b==c"},
      {"a-b-c", 2, 5, "-", "==", "a-b==c"},
      // Shrinking, caselessly as the context compares by default.
      {"xAAyaaz", 0, 7, "aa", "", "xyz"},
      {"abc", 0, 3, "q", "z", "abc"},
      // The whole object's range is the whole text.
      {"1.2.3", 0, KrObjectRangeRef::kWholeObject, ".", ", ", "1, 2, 3"},
  };
  for (const Case &test : kCases) {
    SCOPED_TRACE(test.text);
    field->setText(test.text);
    KrAutoValue<__KrString> text(KrTestString(test.text));
    KrAutoValue<__KrString> pattern(KrTestString(test.pattern));
    KrAutoValue<__KrString> replacement(KrTestString(test.replacement));
    KrObjectRangeRef range = rangeOf(field, text.get(), test.start, test.finish);
    KrExecContext context(field, nullptr, nullptr);
    KrInterfaceExecReplaceInField(context, pattern.get(), replacement.get(), range, false);
    EXPECT_EQ(context.getStatus(), kKrExecStatusNormal);
    EXPECT_EQ(field->text(), test.expected);
  }
}

TEST_F(InterfaceEditingTest, ReplacingWithoutARangeTextReadsTheField) {
  field->setText("x x x");
  KrAutoValue<__KrString> pattern(KrTestString("x"));
  KrAutoValue<__KrString> replacement(KrTestString("yy"));
  KrObjectRangeRef range;
  range.object.setObject(field);
  KrExecContext context(field, nullptr, nullptr);
  KrInterfaceExecReplaceInField(context, pattern.get(), replacement.get(), range, true);
  EXPECT_EQ(field->text(), "yy yy yy");
}

TEST_F(InterfaceEditingTest, WidgetsHearTheirRequestsWithTheText) {
  KrWidget *widget = makeControl<KrWidget>(home, "Web");
  setScript(widget,
            "on OnLaunchUrl u\n  note \"launch\" && u\nend OnLaunchUrl\n"
            "on OnDo s\n  note \"do\" && s\nend OnDo\n");
  KrExecContext context(widget, nullptr, nullptr);
  KrAutoValue<__KrString> url(KrTestString("https://example.org/"));
  KrAutoValue<__KrString> script(KrTestString("go back"));
  KrInterfaceExecLaunchUrlInWidget(context, url.get(), widget);
  KrInterfaceExecDoInWidget(context, script.get(), widget);
  EXPECT_EQ(log(), "launch https://example.org/ do go back");
  EXPECT_EQ(context.getStatus(), kKrExecStatusNormal);
}

}  // namespace
