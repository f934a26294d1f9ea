// The stack record written and read back: a stack with its fields, cards,
// groups, controls, clips and a substack compared field by field in every
// version written, the rules for old files, and damaged records refused.
#include <algorithm>
#include <cstdio>
#include <memory>

#include "engine/objects/control-record.h"
#include "engine/objects/custom-property.h"
#include "engine/objects/font-table.h"
#include "engine/objects/io.h"
#include "engine/objects/object-stream.h"
#include "engine/objects/plain-mode-hooks.h"
#include "engine/objects/tests/card-fixture.h"
#include "engine/objects/tests/stream-bytes.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/runtime/tests/rectangle-text.h"
#include "foundation/array.h"

namespace {

// The round trip and the damage test run over all of these, so a format change that breaks one
// version shows up with its number in the failure message.
const uint32_t kVersions[] = {8100, 8000, 7000, 5500, 2700, 2400};

std::string Hex(uint32_t value) {
  // Eight hexadecimal digits and the closing zero are the most a 32-bit value needs, so 16 bytes
  // are enough.
  char text[16];
  std::snprintf(text, sizeof text, "%X", value);
  return text;
}

// Null and empty strings give different texts, so a reader that turns one into the other fails the
// comparison.
std::string OrNone(__KrString *text) { return text == nullptr ? "<none>" : KrTestText(text); }

// Joins the descriptions of a circular list in ring order. A null ring gives an empty text. The
// loop tests its end after the step, because the first item is also the one that ends it.
template <typename T, typename Describe>
std::string Ring(T *ring, Describe describe) {
  std::string text;
  if (T *item = ring) {
    do {
      text += describe(item);
      item = static_cast<T *>(item->nextNode());
    } while (item != ring);
  }
  return text;
}

// What the object record and the property sets hold. The script flag
// follows the script, which is compared itself.
std::string DescribeObject(KrObject *object) {
  const uint32_t flags = object->getFlags() & ~uint32_t(kKrObjectFlagScriptRecord);
  std::string text = std::string(object->getTypeName()) + " " + KrTestText(KrNameGetString(object->getName())) +
                     " id " + std::to_string(object->getId()) + " flags " + Hex(flags) + " rect " +
                     KrTestRectText(object->getRectangle()) + " script [" + OrNone(object->getScript()) + "]";
  // Sets are listed in the order the object holds them, so a copy has to bring them back in the
  // same order to compare equal. A set without an array reads the same as one with an empty array.
  for (KrCustomPropertySet *set = object->getCustomPropertySets(); set != nullptr; set = set->getNext()) {
    text += " set '" + KrTestText(KrNameGetString(set->getName())) + "'{";
    // The iterator has to start at 0; KrArrayIterate moves it on with each call and returns false
    // at the end.
    uintptr_t iterator = 0;
    __KrName *key;
    __KrValue *value;
    while (set->getArray() != nullptr && KrArrayIterate(set->getArray(), iterator, key, value)) {
      text += KrTestText(KrNameGetString(key)) + "=";
      // Only string values are spelled out. Another type shows as its key with nothing after the
      // equals sign, so a difference in such a value would go unnoticed.
      if (KrValueGetTypeCode(value) == kKrValueTypeCodeString)
        text += KrTestText(reinterpret_cast<__KrString *>(value));
      text += ";";
    }
    text += "}";
  }
  return text + "\n";
}

// Calls itself for the children of a group and puts them in braces, so a control that moved out of
// its group changes the text even if the order stays the same.
std::string DescribeControl(KrControl *control) {
  std::string text = DescribeObject(control);
  if (KrGroup *group = KrAsGroup(control))
    text += "children {\n" + Ring(group->getControls(), DescribeControl) + "}\n";
  return text;
}

// A card lists just the ids of its entries, in order. The controls themselves belong to the stack
// and are described there, so a group on two cards is described once.
std::string DescribeCard(KrCard *card) {
  std::string text = DescribeObject(card) + "entries";
  if (KrCardControlRef *entry = card->getControlRefs()) {
    do {
      text += " " + std::to_string(entry->getId());
      entry = entry->next();
    } while (entry != card->getControlRefs());
  }
  return text + "\n";
}

// Turns a stack into one text, so that two stacks are compared with a single string comparison and
// a failure shows the differing line. Substacks are described by the same function, in braces. A
// field added to the record is tested by the round trips only once it is added here too.
std::string DescribeStack(KrStack *stack) {
  std::string text = DescribeObject(stack);
  __KrName *font;
  uint16_t size, style;
  stack->getFontAttributes(font, size, style);
  text += "font " + KrTestText(KrNameGetString(font)) + " " + std::to_string(size) + " " + std::to_string(style) + "\n";
  text += "title [" + KrTestText(stack->getTitle()) + "] icon " + std::to_string(stack->getIconId()) +
          " decorations " + std::to_string(stack->getDecorations()) + " shape " +
          std::to_string(stack->getWindowShapeId()) + "\n";
  text += "limits " + std::to_string(stack->getMinWidth()) + " " + std::to_string(stack->getMinHeight()) + " " +
          std::to_string(stack->getMaxWidth()) + " " + std::to_string(stack->getMaxHeight()) + "\n";
  // getStackFiles builds a string that the caller owns, hence the release once the text has been
  // copied out.
  __KrString *files = nullptr;
  EXPECT_TRUE(stack->getStackFiles(files));
  text += "externals [" + KrTestText(stack->getExternals()) + "] stackFiles [" + KrTestText(files) + "] menubar [" +
          KrTestText(KrNameGetString(stack->getMenubar())) + "]\n";
  KrValueRelease(files);
  // Without a record nothing is added at all, so a stack with no link colours differs from one
  // whose colours merely equal the engine's.
  if (const KrStackLinkColors *colors = stack->getLinkColors()) {
    for (const KrObjectColor *color : {&colors->link, &colors->hilite, &colors->visited})
      text += "colour " + std::to_string(color->red) + "," + std::to_string(color->green) + "," +
              std::to_string(color->blue) + " ";
    text += OrNone(colors->link_name) + " " + OrNone(colors->hilite_name) + " " + OrNone(colors->visited_name) +
            " underline " + std::to_string(colors->underline_links) + "\n";
  }
  // Uses 0 when the stack has no card, so that a stack without cards can be described as well.
  KrCard *current = stack->getCurrentCard();
  text += "current card " + std::to_string(current != nullptr ? current->getId() : 0) + "\n";
  text += Ring(stack->getCards(), DescribeCard);
  text += Ring(stack->getControls(), DescribeControl);
  text += Ring(stack->getAudioClips(), DescribeObject);
  text += Ring(stack->getVideoClips(), DescribeObject);
  text += Ring(stack->getSubstacks(),
               [](KrStack *substack) { return "substack {\n" + DescribeStack(substack) + "}\n"; });
  return text;
}

class StackRecordIOTest : public KrCardTest {
 protected:
  void SetUp() override {
    KrCardTest::SetUp();
    // Both are globals that outlive a test, so they are set anew before each one and no earlier
    // test can change how the bytes here are written and read.
    KrSwapByteOrder = 1;
    KrReadingMacCharset = 0;
  }
  void TearDown() override {
    // The font table and the mode hooks are global too. Resetting them here rather than in the
    // tests covers a test that stops early at a failed ASSERT, since TearDown still runs then.
    KrStackFileFontTableClear();
    KrTheModeHooks = KrObjectsPlainModeHooks();
    KrCardTest::TearDown();
  }

  // A failed ASSERT leaves this helper, not the test that called it. The names and the text are
  // released at the end, while the array goes on using them through references of its own.
  static void setProperty(KrObject *object, const char *set_name, const char *key, const char *value) {
    KrAutoValue<__KrName> set_key(name(set_name));
    KrCustomPropertySet *set;
    ASSERT_TRUE(object->ensureCustomPropertySet(set_key.get(), false, set));
    ASSERT_TRUE(set->ensureArray());
    KrAutoValue<__KrName> property(name(key));
    KrAutoValue<__KrString> text(KrTestString(value));
    ASSERT_TRUE(KrArrayStoreValue(set->getArray(), false, property.get(), text.get()));
  }
  // Takes the setter as a member pointer, so the title and the externals share one way of making
  // and releasing the string.
  static void setText(KrStack *stack, void (KrStack::*setter)(__KrString *), const char *value) {
    KrAutoValue<__KrString> text(KrTestString(value));
    (stack->*setter)(text.get());
  }

  // Every field the record stores, two cards, a group on both and one on
  // one card (holding a button), a button, a field, two clips and a
  // substack.
  KrTestStack *makeFullStack() {
    KrTestStack *made = makeStack("Setup");
    made->setId(2000);
    setScript(made, "on openStack\n  beep\nend openStack");
    setText(made, &KrStack::setTitle, "Installer");
    made->setIconId(77);
    made->setDecorations(0x20 | 0x1);
    made->setWindowShapeId(4321);
    made->setSizeLimits(120, 90, 1600, 1200);
    setText(made, &KrStack::setExternals, "ext.dll");
    KrAutoValue<__KrString> files(KrTestString("Lib,./lib/Lib.x\nOther,C:/x/Other.x"));
    EXPECT_TRUE(made->setStackFiles(files.get()));
    KrAutoValue<__KrName> menubar(name("Menus"));
    made->setMenubar(menubar.get());
    // One colour has a name and two have none, so both forms of the name go through the file. The
    // string is released when this function returns, while the stack lives on with a reference of
    // its own.
    KrAutoValue<__KrString> hilite(KrTestString("red"));
    KrStackLinkColors colors = {{0, 0, 0xEEEE}, nullptr, {0xFFFF, 0, 0}, hilite.get(), {0x5151, 0x1A1A, 0x8B8B},
                                nullptr, 1};
    EXPECT_TRUE(made->setLinkColors(&colors));
    KrAutoValue<__KrName> font(name("Arial"));
    EXPECT_TRUE(made->setFontAttributes(kKrObjectFontOwnAttributes, font.get(), 12, 0));
    setProperty(made, "", "version", "1.0");
    setProperty(made, "prefs", "path", "C:/Program Files");

    KrCard *first = makeCard(made);
    KrCard *second = makeCard(made);
    first->setId(made->newObjectId());
    second->setId(made->newObjectId());
    setScript(first, "on openCard\nend openCard");
    setProperty(second, "", "step", "2");
    // The order in which these are made is the order of the stack's ring, and the first test walks
    // it as Next, Banner, Options. Inside is not met on that walk, because makeGroup moves it into
    // Options.
    KrTestButton *next = makeButton(made, "Next", {10, 20, 80, 24});
    setScript(next, "on mouseUp\n  go next\nend mouseUp");
    setProperty(next, "", "label", "Next >");
    KrTestButton *inside = makeButton(made, "Inside", {5, 5, 40, 20});
    KrGroup *shared = makeGroup(made, "Banner", {});
    KrGroup *own = makeGroup(made, "Options", {inside});
    KrField *field = makeControl<KrField>(made, "Licence");
    // Banner goes on both cards and Options on one. This is what the round trip uses to tell
    // shared groups from others.
    first->appendControl(shared);
    first->appendControl(own);
    first->appendControl(next);
    second->appendControl(shared);
    second->appendControl(field);
    // Reading makes the first card current, so the original has to stand on its first card too, or
    // the current card line of the two descriptions would differ.
    made->setCard(first);

    KrAudioClip *sound = make<KrAudioClip>();
    EXPECT_TRUE(sound->setNameFromCString("chime"));
    made->appendAudioClip(sound);
    KrVideoClip *movie = make<KrVideoClip>();
    EXPECT_TRUE(movie->setNameFromCString("intro"));
    made->appendVideoClip(movie);

    // The substack has a card of its own and an empty title, so the record without a title field
    // is written next to one that has it.
    KrStack *sub = make<KrStack>();
    EXPECT_TRUE(sub->setNameFromCString("Dialog"));
    setText(sub, &KrStack::setTitle, "");
    made->appendSubstack(sub);
    KrCard *sub_card = makeCard(sub);
    sub_card->setId(sub->newObjectId());
    return made;
  }

  // Gives the bytes of a whole stack file body: the stack, its substacks and the closing byte.
  // Saving also brings the stack's record flags in line with its fields, so it changes the stack
  // it is given.
  static std::vector<uint8_t> save(KrStack *stack, uint32_t version) {
    KrTestStream stream;
    EXPECT_EQ(stack->save(stream, 0, false, version), kKrIOStatusSuccess) << version;
    // The byte that ends a stack file.
    EXPECT_EQ(KrIOWriteUInt8(0, stream), kKrIOStatusSuccess);
    return stream.bytes();
  }

  // A stack read from the bytes after its tag, then its substacks; null
  // when either fails, with the status.
  std::unique_ptr<KrStack> read(const std::vector<uint8_t> &bytes, uint32_t version, KrIOStatus &r_status,
                                uint64_t *r_position = nullptr) {
    KrTestStream source(bytes);
    uint8_t tag = 0;
    // loadStackRecord takes the tag as an argument and expects the stream just after it, so the
    // tag is read here first.
    r_status = KrIOReadUInt8(tag, source);
    if (r_status != kKrIOStatusSuccess) return nullptr;
    auto stack = std::make_unique<KrStack>();
    stack->setParent(root);
    r_status = stack->loadStackRecord(source, version, tag);
    // Substacks follow the main stack's record and are read only when that went well. The position
    // is reported in either case, before the failure return.
    if (r_status == kKrIOStatusSuccess) r_status = stack->loadSubstacks(source, version);
    if (r_position != nullptr) *r_position = KrStreamGetPosition(source);
    if (r_status != kKrIOStatusSuccess) return nullptr;
    // Whether a group is shared depends on how many cards it is placed on, so this has to wait
    // until the cards and groups have all been read.
    stack->markSharedGroups();
    return stack;
  }
};

TEST_F(StackRecordIOTest, AFullStackComesBackInEveryVersion) {
  for (uint32_t version : kVersions) {
    // A new stack for each version, because saving changes the flags of the stack it writes and
    // one version's run should not shape the next.
    KrTestStack *stack = makeFullStack();
    std::vector<uint8_t> bytes = save(stack, version);
    // The byte 3 marks a stack record; it is the one kind that loadStackRecord accepts.
    ASSERT_EQ(bytes.front(), 3);
    KrIOStatus status;
    uint64_t position = 0;
    std::unique_ptr<KrStack> copy = read(bytes, version, status, &position);
    ASSERT_EQ(status, kKrIOStatusSuccess) << version;
    EXPECT_EQ(position, bytes.size() - 1) << "the closing byte is left for the container";
    // What reading the original's file would mark.
    stack->markSharedGroups();
    EXPECT_EQ(DescribeStack(copy.get()), DescribeStack(stack)) << version;

    // This walk depends on the order in which makeFullStack creates its controls: Next, then
    // Banner, then Options.
    KrControl *next = copy->getControls();
    KrGroup *banner = KrAsGroup(static_cast<KrControl *>(next->nextNode()));
    ASSERT_NE(banner, nullptr);
    KrGroup *options = KrAsGroup(static_cast<KrControl *>(banner->nextNode()));
    ASSERT_NE(options, nullptr);
    EXPECT_TRUE(banner->isShared()) << "placed on two cards";
    EXPECT_FALSE(options->isShared()) << "placed on one card";
    ASSERT_NE(options->getControls(), nullptr);
    EXPECT_EQ(options->getControls()->getParent(), options);
    EXPECT_EQ(copy->getSubstacks()->getParent(), copy.get());
    EXPECT_EQ(copy->getCurrentCard(), copy->getCards()) << "the first card read is current";
  }
}

// Substacks are made the build flavour's way; one that refuses fails the
// read.
TEST_F(StackRecordIOTest, SubstacksComeFromTheBuildFlavour) {
  static int s_made;
  s_made = 0;
  // The bytes are made before the hook is replaced, so the count covers the reading alone. The
  // main stack is created by read() itself, which leaves the substack Dialog as the one stack
  // counted.
  std::vector<uint8_t> bytes = save(makeFullStack(), 8100);
  KrTheModeHooks.createStack = [] {
    s_made += 1;
    return new (std::nothrow) KrStack;
  };
  KrIOStatus status;
  std::unique_ptr<KrStack> copy = read(bytes, 8100, status);
  EXPECT_EQ(status, kKrIOStatusSuccess);
  EXPECT_EQ(s_made, 1);
  // The cast gives the lambda the return type KrStack *; with a plain nullptr it would return
  // nullptr_t instead.
  KrTheModeHooks.createStack = [] { return static_cast<KrStack *>(nullptr); };
  EXPECT_EQ(read(bytes, 8100, status), nullptr);
  EXPECT_EQ(status, kKrIOStatusError);
}

TEST_F(StackRecordIOTest, TheFlagsOfTheFieldsFollowTheFields) {
  KrTestStack *stack = makeStack("Plain");
  // Sets flags for fields the stack does not have. If they reached the file like this, a reader
  // would look for a title and colours that were never written.
  stack->setFlag(true, kKrStackFlagTitleRecord | kKrStackFlagLinkColorsRecord | kKrStackFlagClearedOnWrite);
  KrTestStream stream;
  ASSERT_EQ(stack->save(stream, 0, false, 8100), kKrIOStatusSuccess);
  EXPECT_FALSE(stack->getFlag(kKrStackFlagTitleRecord)) << "an empty title is not written";
  EXPECT_FALSE(stack->getFlag(kKrStackFlagLinkColorsRecord));
  EXPECT_FALSE(stack->getFlag(kKrStackFlagClearedOnWrite));
  KrIOStatus status;
  std::unique_ptr<KrStack> copy = read(save(stack, 8100), 8100, status);
  ASSERT_EQ(status, kKrIOStatusSuccess);
  EXPECT_EQ(DescribeStack(copy.get()), DescribeStack(stack));
  EXPECT_EQ(copy->getLinkColors(), nullptr);

  // The same stack with a title is longer by the title field alone (a
  // two-byte length and the letter).
  KrAutoValue<__KrString> title(KrTestString("T"));
  std::vector<uint8_t> plain = save(stack, 8100);
  stack->setTitle(title.get());
  EXPECT_EQ(save(stack, 8100).size(), plain.size() + 3);
  EXPECT_TRUE(stack->getFlag(kKrStackFlagTitleRecord));
}

// A full-screen stack keeps the rectangle it had before, and the height it
// stores takes the scroll in.
TEST_F(StackRecordIOTest, FullScreenAndScrolledStacksStoreTheirWholeWindow) {
  struct Case {
    bool full_screen;
    int32_t scroll;
    KrRectangle expected;
  };
  // The full-screen flag picks which rectangle is stored, and the scroll is then added to its
  // height: 300 + 22 = 322 for the plain stack and 480 + 22 = 502 for the full-screen one.
  const Case kCases[] = {
      {false, 0, {10, 20, 400, 300}},
      {false, 22, {10, 20, 400, 322}},
      {true, 0, {50, 60, 640, 480}},
      {true, 22, {50, 60, 640, 502}},
  };
  for (const Case &item : kCases) {
    KrTestStack *stack = makeStack("Wide");
    stack->setRectangle({10, 20, 400, 300});
    stack->setPreFullscreenRect({50, 60, 640, 480});
    stack->setStackFlag(item.full_screen, kKrStackFlagsFullscreen);
    stack->setVScroll(item.scroll);
    KrIOStatus status;
    std::unique_ptr<KrStack> copy = read(save(stack, 8100), 8100, status);
    ASSERT_EQ(status, kKrIOStatusSuccess);
    EXPECT_EQ(KrTestRectText(copy->getRectangle()), KrTestRectText(item.expected));
    // The record holds one rectangle, and reading puts it into both places, so the copy has the
    // same rectangle before and after full screen.
    EXPECT_EQ(KrTestRectText(copy->getPreFullscreenRect()), KrTestRectText(item.expected)) << "the rectangle read";
    // The changed height or swapped rectangle belongs to the file alone; saving must not resize
    // the stack that is being written.
    EXPECT_EQ(KrTestRectText(stack->getRectangle()), KrTestRectText({10, 20, 400, 300})) << "the stack keeps its own";
  }
}

// Bytes of a stack record of an old version, written field by field.
class OldRecord {
 public:
  // Writes the part that the old versions tested here have in common, up to the icon. The test
  // then appends the fields its version and flags call for, in file order, and the closing 0.
  explicit OldRecord(uint32_t flags) {
    KrIOWriteUInt8(3, m_stream);
    KrIOWriteUInt32(1001, m_stream);  // id
    KrAutoValue<__KrName> name;
    EXPECT_TRUE(KrNameCreateWithNativeChars("Old", 3, name.out()));
    KrIOWriteName(name.get(), m_stream, false, 2);
    KrIOWriteUInt32(flags, m_stream);
    KrIOWriteUInt16(0, m_stream);  // colour and pattern mask
    KrIOWriteUInt16(0, m_stream);  // colours
    KrIOWriteUInt16(0, m_stream);  // extra flags
    // The rectangle as x, y, width and height, two bytes each.
    for (uint16_t value : {0, 0, 400, 300}) KrIOWriteUInt16(value, m_stream);
    // One 32-bit zero serves as two lengths of two bytes, both 0.
    KrIOWriteUInt32(0, m_stream);  // two empty legacy strings
    KrIOWriteUInt32(5, m_stream);  // icon
  }
  KrStream *stream() { return m_stream; }
  std::vector<uint8_t> bytes() { return m_stream.bytes(); }

 private:
  KrTestStream m_stream;
};

TEST_F(StackRecordIOTest, OldFilesFollowTheirVersionsRules) {
  const uint32_t kTitled = kKrStackFlagTitleRecord | kKrStackFlagDecorations;
  {
    // Version 1000 has neither title nor decorations, whatever the flags.
    OldRecord record(kTitled | kKrStackFlagResizable);
    // Minimum width and height, then maximum width and height. They are present because the
    // resizable flag is set; the version 2000 record below does not set it and has none.
    for (uint16_t limit : {32, 32, 1280, 1024}) KrIOWriteUInt16(limit, record.stream());
    // The two flags are set but no title or decorations were written. A reader that trusted the
    // flags would take the bytes of the limits for a title and lose its place.
    KrIOWriteString(kKrEmptyString, record.stream(), false, 2);  // externals
    KrIOWriteUInt8(0, record.stream());
    KrIOStatus status;
    std::unique_ptr<KrStack> stack = read(record.bytes(), 1000, status);
    ASSERT_EQ(status, kKrIOStatusSuccess);
    EXPECT_FALSE(stack->getFlag(kKrStackFlagTitleRecord));
    EXPECT_FALSE(stack->getFlag(kKrStackFlagDecorations));
    EXPECT_EQ(stack->getIconId(), 5u);
    EXPECT_EQ(stack->getMaxWidth(), kKrStackNoSizeLimit) << "1280 by 1024 meant no limit";
    EXPECT_EQ(stack->getMaxHeight(), kKrStackNoSizeLimit);
    EXPECT_EQ(stack->getMinWidth(), 32);
  }
  {
    // Before 2300 the link colours and three other bits meant something else.
    OldRecord record(uint32_t(kKrStackFlagLinkColorsRecord) | kKrObjectFlagThreeD | kKrStackFlagFormatForPrinting);
    // No colours are written although the flag for them is set, so the flag has to be dropped
    // before it decides what is read next. The externals come straight after the icon.
    KrIOWriteString(kKrEmptyString, record.stream(), false, 2);
    KrIOWriteUInt16(0, record.stream());  // font table
    KrIOWriteUInt8(0, record.stream());
    KrIOStatus status;
    std::unique_ptr<KrStack> stack = read(record.bytes(), 2000, status);
    ASSERT_EQ(status, kKrIOStatusSuccess);
    EXPECT_EQ(stack->getFlags() & (uint32_t(kKrStackFlagLinkColorsRecord) | kKrObjectFlagThreeD | kKrObjectFlagOpaque |
                                   kKrStackFlagFormatForPrinting),
              0u);
    EXPECT_EQ(stack->getLinkColors(), nullptr);
  }
  {
    // A maximum other than the old screen stays.
    OldRecord record(kKrStackFlagResizable);
    // The width is the same 1280 as in the first case but the height is 1000, and both numbers are
    // kept: 1280 alone does not mean no limit.
    for (uint16_t limit : {32, 32, 1280, 1000}) KrIOWriteUInt16(limit, record.stream());
    KrIOWriteString(kKrEmptyString, record.stream(), false, 2);
    KrIOWriteUInt16(0, record.stream());
    KrIOWriteUInt8(0, record.stream());
    KrIOStatus status;
    std::unique_ptr<KrStack> stack = read(record.bytes(), 2400, status);
    ASSERT_EQ(status, kKrIOStatusSuccess);
    EXPECT_EQ(stack->getMaxWidth(), 1280);
    EXPECT_EQ(stack->getMaxHeight(), 1000);
    // The record's flags did not include this one, so it is the reader that sets it.
    EXPECT_TRUE(stack->getFlag(kKrObjectFlagOpaque)) << "stacks before 2700 are opaque";
  }
}

TEST_F(StackRecordIOTest, TheTagAfterTheChildrenIsLeftUnread) {
  // A stack file's closing 0, a stack tag and the group end tag all belong
  // to the caller.
  for (uint8_t next : {0, 3, 6, 7, 99}) {
    KrTestStack *stack = makeStack("Main");
    makeCard(stack)->appendControl(makeButton(stack, "b"));
    KrTestStream stream;
    ASSERT_EQ(stack->save(stream, 0, false, 8100), kKrIOStatusSuccess);
    ASSERT_EQ(KrIOWriteUInt8(next, stream), kKrIOStatusSuccess);
    std::vector<uint8_t> bytes = stream.bytes();
    KrTestStream source(bytes);
    uint8_t tag;
    ASSERT_EQ(KrIOReadUInt8(tag, source), kKrIOStatusSuccess);
    KrStack copy;
    copy.setParent(root);
    ASSERT_EQ(copy.loadStackRecord(source, 8100, tag), kKrIOStatusSuccess) << int(next);
    EXPECT_EQ(KrStreamGetPosition(source), bytes.size() - 1) << int(next);
    ASSERT_NE(copy.getControls(), nullptr);
    EXPECT_EQ(copy.getControls()->getType(), kKrObjectTypeButton);
    // A 3 announces another stack, but here no record follows it, so loadSubstacks is tried with
    // the other tags only. It has to succeed and leave the byte where it is.
    if (next != 3) {
      ASSERT_EQ(copy.loadSubstacks(source, 8100), kKrIOStatusSuccess);
      EXPECT_EQ(KrStreamGetPosition(source), bytes.size() - 1) << "no substack there";
    }
  }
}

TEST_F(StackRecordIOTest, StackRecordsAreReadOnlyAsKindThree) {
  KrTestStack *stack = makeStack("Main");
  std::vector<uint8_t> bytes = save(stack, 8100);
  // The bytes are those of a good stack record; only the kind handed over is wrong. The position
  // stays at 1, just after the tag, so the kind is checked before anything is read.
  for (uint8_t kind : {0, 4, 5, 255}) {
    KrTestStream source(bytes);
    uint8_t tag;
    ASSERT_EQ(KrIOReadUInt8(tag, source), kKrIOStatusSuccess);
    KrStack copy;
    EXPECT_EQ(copy.loadStackRecord(source, 8100, kind), kKrIOStatusError) << int(kind);
    EXPECT_EQ(KrStreamGetPosition(source), 1u) << "nothing is read";
  }
  KrTestStream source(bytes);
  KrStack copy;
  EXPECT_EQ(copy.load(source, 8100), kKrIOStatusError) << "the generic slot reads no stack";
}

TEST_F(StackRecordIOTest, EveryControlClassKeepsItsTag) {
  struct Case {
    uint8_t tag;
    uint32_t type;
  };
  // Tag and type are checked in both directions, create and save. The tags are what saved files
  // contain, so a changed number would make existing files unreadable even if both directions
  // still agreed.
  const Case kCases[] = {{5, kKrObjectTypeGroup},      {8, kKrObjectTypeButton},       {10, kKrObjectTypeField},
                         {14, kKrObjectTypeImage},     {15, kKrObjectTypeScrollbar},   {16, kKrObjectTypeMagnifier},
                         {17, kKrObjectTypeColorPalette}, {18, kKrObjectTypeGraphic}, {19, kKrObjectTypeEPS},
                         {23, kKrObjectTypePlayer},    {28, kKrObjectTypeWidget}};
  KrTestStack *stack = makeStack("Main");
  KrCard *card = makeCard(stack);
  for (const Case &item : kCases) {
    std::unique_ptr<KrControl> control(KrControlRecordCreate(item.tag));
    ASSERT_NE(control, nullptr) << int(item.tag);
    EXPECT_EQ(control->getType(), item.type);
    EXPECT_EQ(KrControlRecordTag(item.type), item.tag);
    // The stack owns the control from appendControl on, so the unique_ptr has to let go of it
    // first or it would be deleted twice.
    KrControl *placed = control.release();
    EXPECT_TRUE(placed->setNameFromCString("c"));
    // The id is given before the control goes on the card, since a card's entries refer to their
    // controls by id and two controls with the same id could not be told apart.
    placed->setId(stack->newObjectId());
    stack->appendControl(placed);
    card->appendControl(placed);
  }
  // Numbers outside the table give null rather than some default control; this is what lets a
  // reader refuse an unknown tag.
  EXPECT_EQ(KrControlRecordCreate(4), nullptr);
  EXPECT_EQ(KrControlRecordCreate(20), nullptr);
  KrIOStatus status;
  std::unique_ptr<KrStack> copy = read(save(stack, 8100), 8100, status);
  ASSERT_EQ(status, kKrIOStatusSuccess);
  EXPECT_EQ(DescribeStack(copy.get()), DescribeStack(stack));
}

// Cut at every byte, the record is refused with a status; a count or length
// made huge is refused the same way, without a crash or a huge allocation.
TEST_F(StackRecordIOTest, DamagedRecordsAreRefused) {
  for (uint32_t version : kVersions) {
    KrTestStack *stack = makeFullStack();
    std::vector<uint8_t> bytes = save(stack, version);
    // Without the closing byte the bytes are the record alone, so each cut below falls inside it.
    // The cuts keep at least the tag and at most all bytes but the last.
    bytes.pop_back();
    for (size_t cut = 1; cut < bytes.size(); ++cut) {
      std::vector<uint8_t> part(bytes.begin(), bytes.begin() + cut);
      KrIOStatus status;
      std::unique_ptr<KrStack> copy = read(part, version, status);
      EXPECT_NE(status, kKrIOStatusSuccess) << version << " cut at " << cut;
    }
    // Every pair of bytes made 0xFFFF in turn: a count, a length or a tag
    // that turns into nonsense must not crash, whatever the status.
    for (size_t at = 1; at + 1 < bytes.size(); ++at) {
      std::vector<uint8_t> damaged = bytes;
      damaged[at] = 0xFF;
      damaged[at + 1] = 0xFF;
      KrIOStatus status;
      std::unique_ptr<KrStack> copy = read(damaged, version, status);
    }
  }
}

// A title whose stored length runs past the record is an error in each of
// its three forms.
TEST_F(StackRecordIOTest, ATitleLongerThanTheRecordIsRefused) {
  // The title is stored in a different form in each of these versions, so one version would not
  // cover the length check of the other two.
  for (uint32_t version : {8100u, 5500u, 2700u}) {
    KrTestStack *stack = makeStack("Main");
    KrAutoValue<__KrString> title(KrTestString("QQQQ"));
    stack->setTitle(title.get());
    std::vector<uint8_t> bytes = save(stack, version);
    // The two-byte length before the letters (which may count a zero
    // byte after them).
    const uint8_t kTitle[] = {'Q', 'Q', 'Q', 'Q'};
    // The title's place differs between versions, so it is found by its letters, which do not
    // occur in the stack's name or anywhere else this test sets.
    auto found = std::search(bytes.begin(), bytes.end(), std::begin(kTitle), std::end(kTitle));
    ASSERT_NE(found, bytes.end()) << version;
    // The length is stored high byte first, so this is its high byte. With a title of four letters
    // it has to be 0, which the next line confirms before the byte is changed.
    const size_t length_at = size_t(found - bytes.begin()) - 2;
    ASSERT_EQ(bytes[length_at], 0);
    for (uint8_t high : {0x3F, 0xFF}) {
      std::vector<uint8_t> damaged = bytes;
      // With a low byte of 4 the length becomes 0x3F04, or 16132, and then 0xFF04, or 65284. Both
      // run far past the end of this small record.
      damaged[length_at] = high;
      KrIOStatus status;
      EXPECT_EQ(read(damaged, version, status), nullptr);
      EXPECT_NE(status, kKrIOStatusSuccess) << version;
    }
  }
}

TEST_F(StackRecordIOTest, ANestedGroupIsNeverABackground) {
  KrTestStack *stack = makeStack("Main");
  // Only inner is made with the last argument true. As it sits inside outer, it has to come back
  // neither as a background nor as shared, but with its parent and its button intact.
  KrGroup *inner = makeGroup(stack, "inner", {makeButton(stack, "b")}, true);
  KrGroup *outer = makeGroup(stack, "outer", {inner});
  makeCard(stack)->appendControl(outer);
  KrIOStatus status;
  std::unique_ptr<KrStack> copy = read(save(stack, 8100), 8100, status);
  ASSERT_EQ(status, kKrIOStatusSuccess);
  KrGroup *read_outer = KrAsGroup(copy->getControls());
  ASSERT_NE(read_outer, nullptr);
  KrGroup *read_inner = KrAsGroup(read_outer->getControls());
  ASSERT_NE(read_inner, nullptr);
  EXPECT_FALSE(read_inner->isBackground());
  EXPECT_FALSE(read_inner->isShared());
  EXPECT_EQ(read_inner->getParent(), read_outer);
  ASSERT_NE(read_inner->getControls(), nullptr);
  EXPECT_EQ(KrTestText(KrNameGetString(read_inner->getControls()->getName())), "b");
}

// Groups are read by recursion: nesting deeper than any real file does is
// refused before it can exhaust the machine stack.
TEST_F(StackRecordIOTest, GroupsNestedTooDeeplyAreRefused) {
  struct Case {
    int depth;
    KrIOStatus status;
  };
  // These are the two sides of the limit: 256 groups inside one another are read, one more is
  // refused. The limit belongs to the reader, as save() expects both stacks to be written without
  // an error.
  for (const Case &item : {Case{256, kKrIOStatusSuccess}, Case{257, kKrIOStatusError}}) {
    KrTestStack *stack = makeStack("Main");
    KrControl *inner = makeButton(stack, "b");
    // Each round wraps what was built so far in one more group, so the button ends up under
    // exactly item.depth groups.
    for (int level = 0; level < item.depth; ++level) inner = makeGroup(stack, "g", {inner});
    makeCard(stack)->appendControl(inner);
    KrIOStatus status;
    std::unique_ptr<KrStack> copy = read(save(stack, 8100), 8100, status);
    EXPECT_EQ(status, item.status) << item.depth;
  }
}

// The card's controls travel after it in an object pickle.
TEST_F(StackRecordIOTest, ACardsControlsComeBackInEntryOrder) {
  KrTestStack *stack = makeStack("Main");
  KrCard *card = makeCard(stack);
  // The group is made before the button but placed on the card after it. The stack's order and the
  // card's order therefore differ, and the test can tell which one the file follows.
  KrGroup *group = makeGroup(stack, "g", {makeButton(stack, "inner")});
  KrTestButton *button = makeButton(stack, "b");
  card->appendControl(button);
  card->appendControl(group);
  card->appendControl(makeControl<KrField>(stack, "f"));
  KrTestStream stream;
  ASSERT_EQ(card->save(stream, 0, false, 8100), kKrIOStatusSuccess);
  // The controls' records follow the card's own record directly, one for each entry and in the
  // order of the entries.
  ASSERT_EQ(card->saveControls(stream, 0, 8100), kKrIOStatusSuccess);
  // The byte that ends an object block.
  ASSERT_EQ(KrIOWriteUInt8(0, stream), kKrIOStatusSuccess);
  std::vector<uint8_t> bytes = stream.bytes();
  // Where the field's record starts.
  KrTestStream prefix;
  // Writes the same card, button and group once more, so the length of this stream is the offset
  // of the field's record in the first. The check for tag 10 below confirms it.
  ASSERT_EQ(card->save(prefix, 0, false, 8100), kKrIOStatusSuccess);
  ASSERT_EQ(KrControlRecordSave(button, prefix, 0, false, 8100), kKrIOStatusSuccess);
  ASSERT_EQ(KrControlRecordSave(group, prefix, 0, false, 8100), kKrIOStatusSuccess);
  const size_t field_at = prefix.bytes().size();
  ASSERT_EQ(bytes[field_at], 10);

  // Reads the tag, then the card, then its controls, in the order they were written. The card's
  // own load has to succeed; the status of the controls is returned, since one caller expects an
  // error.
  auto load = [&](const std::vector<uint8_t> &input, KrCard &r_card) {
    KrTestStream source(input);
    uint8_t tag;
    EXPECT_EQ(KrIOReadUInt8(tag, source), kKrIOStatusSuccess);
    r_card.setParent(stack);
    EXPECT_EQ(r_card.load(source, 8100), kKrIOStatusSuccess);
    return r_card.loadControls(source, 8100);
  };
  // The controls read here are in no stack's ring, so the test has to delete them itself. They are
  // described on the way. Use it once for a card and as the last step, since the controls are gone
  // afterwards. An entry without a control gives a dash.
  auto release = [](KrCard &r_card) {
    std::string text;
    if (KrCardControlRef *entry = r_card.getControlRefs()) {
      do {
        KrControl *control = entry->getControl();
        text += control != nullptr ? DescribeControl(control) : "-\n";
        delete control;
        entry = entry->next();
      } while (entry != r_card.getControlRefs());
    }
    return text;
  };
  {
    KrCard copy;
    ASSERT_EQ(load(bytes, copy), kKrIOStatusSuccess);
    // Controls read this way hang under the card, not under the stack that the card has as its
    // parent.
    EXPECT_EQ(copy.getControlRefs()->getControl()->getParent(), &copy);
    std::string expected;
    KrCardControlRef *entry = card->getControlRefs();
    do {
      expected += DescribeControl(entry->getControl());
      entry = entry->next();
    } while (entry != card->getControlRefs());
    EXPECT_EQ(release(copy), expected);
  }
  {
    // A tag of no control class in place of the field's.
    std::vector<uint8_t> wrong = bytes;
    // 4 is one of the numbers for which KrControlRecordCreate returns null. The button and the
    // group in front of it are left unharmed.
    wrong[field_at] = 4;
    KrCard copy;
    EXPECT_EQ(load(wrong, copy), kKrIOStatusError);
    // Needed after the error as well: the controls read before the bad tag stay with the card and
    // would otherwise not be deleted.
    std::string kept = release(copy);
    EXPECT_NE(kept.find("button b"), std::string::npos) << "the controls before it stay";
    EXPECT_NE(kept.find("group g"), std::string::npos);
  }
}

// Newer writers may put more into the stack's sub-block; it is skipped and
// the object's own extended data after it is still read.
TEST_F(StackRecordIOTest, TheStackSubBlockIsSkipped) {
  struct Case {
    uint32_t tag;
    std::vector<uint8_t> content;
    KrIOStatus status;
  };
  // With tag 1 four bytes are read: exactly four are accepted, of six the last two are skipped,
  // and two are too few and fail. With tag 0 nothing is needed, so three bytes of content are
  // skipped whole.
  const Case kCases[] = {
      {0, {}, kKrIOStatusSuccess},
      {0, {1, 2, 3}, kKrIOStatusSuccess},
      {1, {0, 0, 0, 9}, kKrIOStatusSuccess},
      {1, {0, 0, 0, 9, 7, 7}, kKrIOStatusSuccess},
      {1, {0, 0}, kKrIOStatusError},
  };
  for (const Case &item : kCases) {
    KrTestStream bytes;
    {
      // The writer lives in a scope of its own and is flushed at its end, so that the bytes are
      // complete before they are taken for reading.
      KrObjectOutputStream out(bytes);
      ASSERT_EQ(out.writeTag(item.tag, uint32_t(item.content.size())), kKrIOStatusSuccess);
      if (!item.content.empty()) {
        ASSERT_EQ(out.writeBytes(item.content.data(), uint32_t(item.content.size())), kKrIOStatusSuccess);
      }
      // The object's part: the layer mode alone.
      ASSERT_EQ(out.writeTag(0x08, 1), kKrIOStatusSuccess);
      ASSERT_EQ(out.writeUInt8(2), kKrIOStatusSuccess);
      ASSERT_EQ(out.flush(true), kKrIOStatusSuccess);
    }
    std::vector<uint8_t> data = bytes.bytes();
    KrTestStream source(data);
    KrObjectInputStream in(source, uint32_t(data.size()), true);
    KrStack stack;
    EXPECT_EQ(stack.loadExtendedData(in, 8100, uint32_t(data.size())), item.status) << item.content.size();
    if (item.status == kKrIOStatusSuccess) {
      uint8_t rest;
      // One more read has to fail. It shows that both blocks were used up to the last byte,
      // whichever content the first one had.
      EXPECT_NE(in.readUInt8(&rest), kKrIOStatusSuccess) << "everything is read";
    }
  }
  KrStack stack;
  KrTestStream empty;
  KrObjectInputStream in(empty, 0, true);
  // A length of 0 is accepted as an object without extended data; the empty stream would make any
  // actual read fail.
  EXPECT_EQ(stack.loadExtendedData(in, 8100, 0), kKrIOStatusSuccess) << "no block, nothing read";
}

// The root ends the chain of owners a font is inherited along, even while
// its stack is the default stack.
TEST_F(StackRecordIOTest, AStackWithoutAFontIsWrittenWithTheDefaultOne) {
  KrTestStack *stack = makeStack("Plain");
  // With this stack as the default one, a root that passed the question on to the default stack
  // would come back to itself through the stack's parents. The calls below have to return all the
  // same.
  KrDefaultStack.setObject(stack);
  KrCard *card = makeCard(stack);
  card->appendControl(makeButton(stack, "b"));
  __KrName *font;
  uint16_t size, style;
  // The return value is 0, yet font and size are filled in with the defaults, so a caller can use
  // them without checking for a stack that has its own font.
  EXPECT_EQ(root->getFontAttributes(font, size, style), 0);
  EXPECT_EQ(KrTestText(KrNameGetString(font)), "Helvetica");
  EXPECT_EQ(size, 14);
  KrIOStatus status;
  std::unique_ptr<KrStack> copy = read(save(stack, 8100), 8100, status);
  ASSERT_EQ(status, kKrIOStatusSuccess);
  // The description includes the font a stack reports, so this also shows that the plain stack and
  // its copy report the same one.
  EXPECT_EQ(DescribeStack(copy.get()), DescribeStack(stack));
}

TEST_F(StackRecordIOTest, StackFilesTextKeepsOnlyLinesWithAPath) {
  struct Case {
    const char *text;
    const char *stored;
    uint16_t count;
  };
  // A line is kept if it has a comma with something after it. Of the five lines in the second
  // case, NoComma, Empty, and the blank line are dropped and two remain. Later commas belong to
  // the path, so Lib,a,b stays whole.
  const Case kCases[] = {
      {"Lib,./lib/Lib.x", "Lib,./lib/Lib.x", 1},
      {"Lib,a,b\nNoComma\nEmpty,\n\nX,y", "Lib,a,b\nX,y", 2},
      {"", "", 0},
      {"NoComma", "", 0},
  };
  // One stack serves all cases, so each text has to replace the one before. The empty text comes
  // after a count of 2 and has to bring both the count and the record flag back down.
  KrTestStack *stack = makeStack("Main");
  for (const Case &item : kCases) {
    KrAutoValue<__KrString> text(KrTestString(item.text));
    ASSERT_TRUE(stack->setStackFiles(text.get()));
    EXPECT_EQ(stack->getStackFileCount(), item.count) << item.text;
    EXPECT_EQ(stack->getFlag(kKrStackFlagStackFilesRecord), item.count != 0);
    KrAutoValue<__KrString> stored;
    ASSERT_TRUE(stack->getStackFiles(stored.out()));
    EXPECT_EQ(KrTestText(stored.get()), item.stored);
  }
}

}  // namespace
