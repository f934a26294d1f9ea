// Chunks acting on the objects they name through the interface domain: an
// object's properties and custom properties, properties of ranges of a
// field's text (through rows for characters and for whole lines), an
// object's text read and narrowed, and the objects counted inside a stack,
// a card or a group.
#include <memory>
#include <new>
#include <string>

#include "engine/exec/interface-object-text.h"
#include "engine/exec/tests/text-field.h"
#include "engine/objects/object-classes.h"
#include "engine/objects/tests/card-fixture.h"
#include "engine/script/chunk-object-hooks.h"
#include "engine/script/chunk.h"
#include "engine/script/error-list.h"
#include "engine/script/exec-errors.h"
#include "foundation/name.h"

namespace {

using TextField = KrTestTextField;

// Each test parses a chunk as if it stood in an object's script, runs it with a KrExecContext for
// that object, and compares the value or the text of the whole error list. SetUp installs the
// interface domain's chunk hooks, through which the chunks reach objects, and builds one layout
// for all tests: a stack of three cards whose first card holds a field, a button, a group of two
// buttons and a scrollbar. The offsets and counts in the tests follow from that layout and from
// the field's text.
class InterfaceObjectTextTest : public KrCardTest {
 protected:
  void SetUp() override {
    KrCardTest::SetUp();
    // The hooks are global. Without them a chunk has no way to the objects' properties and text,
    // and TearDown empties them again before the base class takes the objects down.
    KrInterfaceInstallChunkObjectHooks();
    home = makeStack("Home");
    page = makeCard(home);
    second = makeCard(home);
    third = makeCard(home);
    home->setCard(page);
    field = makeControl<TextField>(home, "Notes");
    field->setText("one two three\nfour five\nsix");
    plain = makeButton(home, "OK");
    inner = makeButton(home, "In");
    // The second button is reachable only through the group. It makes the buttons of the card
    // three and its controls six.
    group = makeGroup(home, "G", {inner, makeButton(home, "In2")});
    bar = makeControl<KrScrollbar>(home, "Bar");
    for (KrControl *control : {static_cast<KrControl *>(field), static_cast<KrControl *>(plain),
                               static_cast<KrControl *>(group), static_cast<KrControl *>(bar)})
      page->appendControl(control);
    // The last set is noted in a static, which would otherwise carry over from the test before.
    TextField::s_set.clear();
  }
  void TearDown() override {
    KrTheChunkObjectHooks = {};
    KrCardTest::TearDown();
  }

  // The chunk parsed as in the object's script, so that "me" is the object.
  std::unique_ptr<KrChunk> parse(const char *text, KrObject *object) {
    KrScriptPoint reader;
    KrAutoValue<__KrString> source(KrTestString(text));
    // A null object is accepted as well; "me" then stands for nothing, which the custom property
    // errors rely on.
    EXPECT_TRUE(reader.initForObjectText(source.get(), object, nullptr));
    std::unique_ptr<KrChunk> chunk(new (std::nothrow) KrChunk(false));
    EXPECT_EQ(chunk->parse(reader, false), kKrParseStatusNormal) << text;
    return chunk;
  }
  // Converts in place and leaves the value to the caller, who still has to release it.
  static std::string text(KrExecValue &value) {
    KrExecContext context(nullptr, nullptr, nullptr);
    KrAutoValue<__KrString> string;
    EXPECT_TRUE(context.convertToString(KrExecValueGetValueInPlace(value), string.out()));
    return KrTestText(string.get());
  }
  // Takes no reference of its own, so the string must outlive the value; the tests keep it in a
  // KrAutoValue for that long.
  static KrExecValue stringValue(__KrString *string) {
    KrExecValue value = {};
    value.valueref = string;
    value.type = kKrExecValueTypeString;
    return value;
  }
  // The whole list, one error to a line as code, line and position, so a comparison with it also
  // catches extra errors.
  static std::string errors() { return KrTestErrorListText(KrExecErrors); }

  KrTestStack *home;
  KrCard *page;
  KrCard *second;
  KrCard *third;
  TextField *field;
  KrButton *plain;
  KrButton *inner;
  KrGroup *group;
  KrScrollbar *bar;
};

TEST_F(InterfaceObjectTextTest, AWholeObjectsPropertyGoesThroughItsTables) {
  auto chunk = parse("me", plain);
  KrExecContext context(plain, nullptr, nullptr);
  KrExecValue value;
  ASSERT_TRUE(chunk->getProperty(context, kKrPropertyName, nullptr, false, value)) << errors();
  EXPECT_EQ(text(value), "button \"OK\"");
  KrExecValueRelease(value);

  // Changes are noted only on top of tracking, so it is switched on before the set and the changed
  // bit is looked for afterwards.
  plain->setEditTracking(kKrObjectEditTracked);
  KrAutoValue<__KrString> renamed(KrTestString("Renamed"));
  // The empty name as the key means the property itself, just as a null key does in the get above.
  ASSERT_TRUE(chunk->setProperty(context, kKrPropertyName, kKrEmptyName, false, stringValue(renamed.get())));
  EXPECT_EQ(KrTestText(KrNameGetString(plain->getName())), "Renamed");
  EXPECT_NE(plain->getEditTracking() & kKrObjectEditPropertyChanged, 0);

  // A button has no htmlText row of its own.
  EXPECT_FALSE(chunk->getProperty(context, kKrPropertyHtmltext, nullptr, false, value));
  EXPECT_TRUE(context.hasError());
  // Only the leading error number is compared, not the position or any entries after it.
  EXPECT_EQ(errors().substr(0, 3), "348");
}

TEST_F(InterfaceObjectTextTest, ATextChunkPropertyFindsTheRowOfItsRange) {
  // The answer expected names the kind of row that was used, characters or lines, then the range
  // as start and end offsets, and the key in brackets if one was passed on.
  struct Case {
    const char *chunk;
    uint32_t property;
    const char *key;
    const char *expected;
  };
  const Case kCases[] = {
      // Word 2 of line 1 is the run 4-7 of the field's text.
      {"word 2 of me", kKrPropertyTextstyle, nullptr, "chars 65 4-7"},
      {"line 2 of me", kKrPropertyTextstyle, nullptr, "lines 61 14-23"},
      // No row of lines: a line-only chunk falls back to the characters.
      {"line 2 of me", kKrPropertyTextfont, nullptr, "chars 61 14-23"},
      // No row of characters: a word chunk falls back to the lines.
      {"char 1 to 3 of word 2 of line 2 of me", kKrPropertyListstyle, nullptr, "lines 68 19-22"},
      {"word 1 of me", kKrPropertyTextstyle, "bold", "chars 65 0-3 [bold]"},
      // The empty key is the plain form.
      {"word 1 of me", kKrPropertyTextstyle, "", "chars 65 0-3"},
  };
  for (const Case &test : kCases) {
    SCOPED_TRACE(test.chunk);
    auto chunk = parse(test.chunk, field);
    KrExecContext context(field, nullptr, nullptr);
    KrAutoValue<__KrName> key;
    // A null key stays null, while "" becomes an empty name. The last two cases show that a real
    // key reaches the row and an empty one is dropped.
    if (test.key != nullptr) {
      ASSERT_TRUE(KrNameCreateWithNativeChars(test.key, uint32_t(strlen(test.key)), key.out()));
    }
    KrExecValue value;
    ASSERT_TRUE(chunk->getProperty(context, test.property, key.get(), false, value)) << errors();
    EXPECT_EQ(text(value), test.expected);
    KrExecValueRelease(value);
  }
}

TEST_F(InterfaceObjectTextTest, SettingATextChunkPropertyPadsTheTextAndNotesTheChange) {
  field->setEditTracking(kKrObjectEditTracked);
  auto chunk = parse("line 5 of me", field);
  KrExecContext context(field, nullptr, nullptr);
  KrAutoValue<__KrString> bold(KrTestString("bold"));
  ASSERT_TRUE(chunk->setProperty(context, kKrPropertyTextfont, nullptr, false, stringValue(bold.get())))
      << errors();
  // Three lines padded to five: line 5 is the empty run after two more
  // delimiters.
  EXPECT_EQ(TextField::s_set, "chars 61 29-29 = bold");
  EXPECT_NE(field->getEditTracking() & kKrObjectEditPropertyChanged, 0);
}

TEST_F(InterfaceObjectTextTest, TextChunkPropertyErrors) {
  struct Case {
    const char *chunk;
    bool on_field;
    uint32_t property;
    bool setting;
    const char *errors;
  };
  // A scrollbar has no field text, so a range of it gives 65 whether getting or setting. On a
  // field the error depends on the direction: a property without a fitting row gives 348 when read
  // and 361 when set.
  const Case kCases[] = {
      {"word 1 of me", false, kKrPropertyTextstyle, false, "65,1,1"},
      {"word 1 of me", false, kKrPropertyTextstyle, true, "65,1,1"},
      {"word 1 of me", true, kKrPropertyName, false, "348,1,1"},
      {"word 1 of me", true, kKrPropertyName, true, "361,1,1"},
      // The lines row of listStyle has no setter.
      {"line 1 of me", true, kKrPropertyListstyle, true, "361,1,1"},
  };
  for (const Case &test : kCases) {
    SCOPED_TRACE(std::string(test.chunk) + (test.setting ? " set" : " get"));
    // The list is compared as a whole, so each round has to start with an empty one.
    KrExecErrors->clear();
    KrObject *object = test.on_field ? static_cast<KrObject *>(field) : bar;
    auto chunk = parse(test.chunk, object);
    KrExecContext context(object, nullptr, nullptr);
    // One variable serves both directions: the value to store when setting, the place for the
    // answer when getting.
    KrExecValue value = stringValue(kKrEmptyString);
    const bool done = test.setting ? chunk->setProperty(context, test.property, nullptr, false, value)
                                   : chunk->getProperty(context, test.property, nullptr, false, value);
    EXPECT_FALSE(done);
    EXPECT_TRUE(context.hasError());
    EXPECT_EQ(errors(), test.errors);
  }
}

TEST_F(InterfaceObjectTextTest, CustomPropertiesOfTheCurrentOrANamedSet) {
  auto chunk = parse("me", plain);
  KrExecContext context(plain, nullptr, nullptr);
  KrAutoValue<__KrName> rating(name("uRating"));
  KrAutoValue<__KrName> other(name("uOther"));
  KrAutoValue<__KrString> five(KrTestString("5"));
  KrAutoValue<__KrString> nine(KrTestString("9"));
  plain->setEditTracking(kKrObjectEditTracked);
  // With a null second name the first one is a property of the current set; with two names the
  // first is the set and the second the property in it.
  ASSERT_TRUE(chunk->setCustomProperty(context, rating.get(), nullptr, five.get())) << errors();
  EXPECT_NE(plain->getEditTracking() & kKrObjectEditPropertyChanged, 0);
  // The set uOther and its property uRating.
  ASSERT_TRUE(chunk->setCustomProperty(context, other.get(), rating.get(), nine.get())) << errors();

  // Reads with the same pair of names that the setter takes and returns the value as text, so that
  // each check below is a single line.
  auto get = [&](__KrName *first, __KrName *second) {
    KrAutoValue<> value;
    EXPECT_TRUE(chunk->getCustomProperty(context, first, second, value.out())) << errors();
    KrAutoValue<__KrString> string;
    EXPECT_TRUE(context.convertToString(value.get(), string.out()));
    return KrTestText(string.get());
  };
  // A null and an empty second name both read the current set. The 5 there is untouched by the 9
  // stored under the same property name in uOther.
  EXPECT_EQ(get(rating.get(), nullptr), "5");
  EXPECT_EQ(get(rating.get(), kKrEmptyName), "5");
  EXPECT_EQ(get(other.get(), rating.get()), "9");
  // With uOther current, the name alone is its property.
  ASSERT_TRUE(plain->setCurrentCustomPropertySet(other.get()));
  EXPECT_EQ(get(rating.get(), nullptr), "9");
}

TEST_F(InterfaceObjectTextTest, CustomPropertiesNeedAnObject) {
  struct Case {
    const char *chunk;
    KrObject *object;
    const char *errors;
  };
  // "me" without an object has nothing to hold a property, and a range of a field's text is not an
  // object either, so each has its own error.
  const Case kCases[] = {
      {"me", nullptr, "77,1,1"},
      {"word 1 of me", field, "90,1,1"},
  };
  for (const Case &test : kCases) {
    SCOPED_TRACE(test.chunk);
    KrExecErrors->clear();
    KrObject *object = test.object;
    auto chunk = parse(test.chunk, object);
    KrExecContext context(object, nullptr, nullptr);
    KrAutoValue<__KrName> rating(name("uRating"));
    KrAutoValue<> value;
    EXPECT_FALSE(chunk->getCustomProperty(context, rating.get(), nullptr, value.out()));
    EXPECT_FALSE(chunk->setCustomProperty(context, rating.get(), nullptr, kKrEmptyString));
    // The get and the set each add the same error, so the list holds it twice.
    EXPECT_EQ(errors(), std::string(test.errors) + "\n" + test.errors);
  }
}

TEST_F(InterfaceObjectTextTest, AnObjectsTextIsNarrowedByTheTextComponents) {
  struct Case {
    const char *chunk;
    const char *expected;
  };
  const Case kCases[] = {
      {"word 2 of me", "two"},
      {"line 2 of me", "four five"},
      {"char 2 of word -1 of line 2 of me", "i"},
      {"line 5 of me", ""},
  };
  for (const Case &test : kCases) {
    SCOPED_TRACE(test.chunk);
    auto chunk = parse(test.chunk, field);
    KrExecContext context(field, nullptr, nullptr);
    KrExecValue value;
    chunk->eval(context, value);
    // eval returns nothing, so the context is the only sign of failure. The test stops here on an
    // error, as the value might then not have been filled in.
    ASSERT_FALSE(context.hasError()) << errors();
    EXPECT_EQ(text(value), test.expected);
    KrExecValueRelease(value);
  }
}

TEST_F(InterfaceObjectTextTest, MarkingAnObjectsText) {
  KrExecContext context(field, nullptr, nullptr);
  KrChunkObjectRef object;
  // Starts at 99, so that the 0 expected for a chunk without text components must have been
  // written by the call.
  KrChunkType type = 99;
  KrTextMark mark;
  // "me" alone names the object and no text: the mark has no value and an open end, 2147483647,
  // the largest signed 32-bit number. The parsed chunk is a temporary that is gone after this
  // statement, so the object and mark are read without it.
  ASSERT_TRUE(parse("me", field)->markObjectText(context, false, false, object, type, mark));
  EXPECT_EQ(object.object, field);
  EXPECT_EQ(type, 0u);
  EXPECT_EQ(mark.value, nullptr);
  EXPECT_EQ(mark.finish, 2147483647u);

  // With a text component the mark covers only the word, 19 to 23, but still carries the field's
  // whole text, so the offsets count from the start of the field.
  ASSERT_TRUE(parse("word 2 of line 2 of me", field)->markObjectText(context, false, false, object, type, mark));
  EXPECT_EQ(type, uint32_t(kKrChunkWord));
  EXPECT_EQ(mark.start, 19u);
  EXPECT_EQ(mark.finish, 23u);
  EXPECT_EQ(KrTestText(mark.getText()), "one two three\nfour five\nsix");
}

// A card has no text (94); a scrollbar's text is empty and no error.
TEST_F(InterfaceObjectTextTest, TextOfObjectsWithoutText) {
  KrExecErrors->clear();
  {
    auto chunk = parse("word 1 of me", page);
    KrExecContext context(page, nullptr, nullptr);
    KrExecValue value;
    chunk->eval(context, value);
    EXPECT_TRUE(context.hasError());
    EXPECT_EQ(errors(), "94,0,0");
  }
  KrExecContext context(bar, nullptr, nullptr);
  KrTextMark mark;
  // Succeeds with an empty text, so a caller cannot tell a control without text from one whose
  // text is empty.
  ASSERT_TRUE(KrInterfaceEvalTextOfButtonOrField(context, {bar, 0}, mark));
  EXPECT_EQ(KrTestText(mark.getText()), "");
}

// A chunk function names a range of a field's text: the drop position an
// empty run at the drop index; any other function the whole text.
TEST_F(InterfaceObjectTextTest, TextOfAFunctionObject) {
  KrExecContext context(field, nullptr, nullptr);
  KrTextMark mark;
  KrDropIndex = 4;
  ASSERT_TRUE(KrInterfaceEvalTextOfFunctionObject(context, {field, 0}, kKrFunctionDropchunk, mark));
  EXPECT_EQ(mark.start, 4u);
  EXPECT_EQ(mark.finish, 4u);
  // An index past the end is pulled back to the length of the text, so 1000 becomes 27.
  KrDropIndex = 1000;
  ASSERT_TRUE(KrInterfaceEvalTextOfFunctionObject(context, {field, 0}, kKrFunctionDropchunk, mark));
  EXPECT_EQ(mark.start, 27u);
  // The index is global, so it is put back before the calls that do not depend on it and before
  // the next test.
  KrDropIndex = 0;
  ASSERT_TRUE(KrInterfaceEvalTextOfFunctionObject(context, {field, 0}, kKrFunctionClickfield, mark));
  EXPECT_EQ(mark.start, 0u);
  EXPECT_EQ(mark.finish, 27u);
  // The button is no field, so even the drop position gives an empty text and no error.
  ASSERT_TRUE(KrInterfaceEvalTextOfFunctionObject(context, {plain, 0}, kKrFunctionDropchunk, mark));
  EXPECT_EQ(KrTestText(mark.getText()), "");
}

TEST_F(InterfaceObjectTextTest, CountingTheObjectsInsideAnObject) {
  // Two of the three cards are marked, so the count of marked cards differs from that of all
  // cards.
  second->setMarked(true);
  third->setMarked(true);
  struct Case {
    KrObject *object;
    uint32_t type;
    uint32_t count;
  };
  // Controls are counted through groups: the card has the field, OK, the group with its two
  // buttons, and the scrollbar, which makes six controls, three of them buttons. An object that
  // can hold none, such as the field, counts 0 and is no error.
  const Case kCases[] = {
      // The default stack: its cards, marked cards, backgrounds and the
      // controls of its current card.
      {nullptr, kKrChunkCard, 3},
      {nullptr, kKrChunkMarked, 2},
      {nullptr, kKrChunkBackground, 1},
      {nullptr, kKrChunkButton, 3},
      {page, kKrChunkButton, 3},
      {page, kKrChunkField, 1},
      {page, kKrChunkControl, 6},
      {page, kKrChunkGroup, 1},
      // Marked cards are those of the card's stack.
      {page, kKrChunkMarked, 2},
      // A group does not count itself.
      {group, kKrChunkButton, 2},
      {group, kKrChunkControl, 2},
      {group, kKrChunkGroup, 0},
      {field, kKrChunkButton, 0},
  };
  // Used only by the cases without an object; the others count inside the object that "me" names.
  KrDefaultStack.setObject(home);
  for (const Case &test : kCases) {
    SCOPED_TRACE(std::to_string(test.type) + (test.object == nullptr ? " of the default stack" : ""));
    KrObject *object = test.object;
    // Without an object, the empty chunk the number form makes.
    std::unique_ptr<KrChunk> chunk = object != nullptr ? parse("me", object)
                                                       : std::unique_ptr<KrChunk>(new (std::nothrow) KrChunk(false));
    KrExecContext context(object, nullptr, nullptr);
    // Some cases expect 0, so the count starts at 99 to show that it was set.
    uint32_t count = 99;
    ASSERT_TRUE(chunk->countChunks(context, test.type, 0, count)) << errors();
    EXPECT_EQ(count, test.count);
  }
  // With neither an object nor a default stack there is nothing to count in, so the same empty
  // chunk that worked above now fails with 77. As the whole list is compared, this also shows that
  // the rounds above left no error.
  KrDefaultStack.clear();
  KrExecContext context(nullptr, nullptr, nullptr);
  uint32_t count;
  std::unique_ptr<KrChunk> empty(new (std::nothrow) KrChunk(false));
  EXPECT_FALSE(empty->countChunks(context, kKrChunkCard, 0, count));
  EXPECT_EQ(errors(), "77,0,0");
}

}  // namespace
