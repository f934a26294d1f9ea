// Buttons written in a stack file and read back through the root keep their
// settings, icons, margins and per-card hilites; records of the older forms
// (one icon id up to 2300, the old focus ring up to 2000, counted text
// before 7000) read as those files meant; a record cut short anywhere is
// refused with the stream's status.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/objects/button.h"
#include "engine/objects/card.h"
#include "engine/objects/control-record.h"
#include "engine/objects/io.h"
#include "engine/objects/tests/record-bytes.h"
#include "engine/objects/tests/stack-file-io-fixture.h"
#include "engine/runtime/stream.h"
#include "engine/script/keyword-table.h"

namespace {

// The range constructor takes the bytes as they are, so zeros among them survive; a string built
// from a C literal would stop at the first zero.
std::string Bytes(std::initializer_list<uint8_t> bytes) { return std::string(bytes.begin(), bytes.end()); }

class ButtonRecordTest : public KrSavedStackTest {
 protected:
  KrButton *addButton(const char *button_name) { return addControl<KrButton>(button_name, {4, 4, 80, 24}); }
  // Looks the word up among the expression keywords and reads the property by its id. An unknown
  // word or a failed read gives an error text, so the caller's comparison fails instead of the
  // test running into a null entry.
  std::string get(KrObject *object, const char *word) {
    const KrKeywordEntry *entry = nullptr;
    EXPECT_TRUE(KrKeywordTableFind(kKrKeywordTableExpression, word, uint32_t(std::strlen(word)), entry)) << word;
    KrAutoValue<__KrString> value;
    if (entry == nullptr || !object->getStringProp(context, 0, entry->id, false, value.out())) return "<error>";
    return KrTestText(value.get());
  }
  // An unknown word ends only this helper, since ASSERT returns from the function it stands in;
  // the calling test runs on with the property unset and reports its own mismatches.
  void set(KrObject *object, const char *word, const char *text) {
    const KrKeywordEntry *entry = nullptr;
    ASSERT_TRUE(KrKeywordTableFind(kKrKeywordTableExpression, word, uint32_t(std::strlen(word)), entry)) << word;
    KrAutoValue<__KrString> value(KrTestString(text));
    EXPECT_TRUE(object->setStringProp(context, 0, entry->id, false, value.get())) << word;
  }

  KrExecContext context{nullptr, nullptr, nullptr};
};

TEST_F(ButtonRecordTest, ButtonsReadBackFromAStackFile) {
  KrButton *go = addButton("Go");
  set(go, "label", "Start \xC3\xA9");
  set(go, "labelWidth", "30");
  set(go, "family", "17");
  set(go, "menuMouseButton", "3");
  set(go, "menuLines", "7");
  set(go, "acceleratorText", "Ctrl+G");
  set(go, "acceleratorKey", "f5");
  set(go, "acceleratorModifiers", "control,alt");
  set(go, "mnemonic", "2");
  set(go, "icon", "1001");
  set(go, "armedIcon", "1002");
  set(go, "hoverIcon", "1003");
  set(go, "iconGravity", "top");
  set(go, "style", "checkbox");
  set(go, "sharedHilite", "false");
  // sharedHilite has to be false by now: a shared hilite is kept under card id 0, and this test
  // needs it under the card's own id.
  go->setHiliteForCardId(card->getId(), true);
  KrButton *plain = addButton("Plain");
  KrControlMargins margins = {1, 4, 4, 9, 4};
  plain->setMarginsProp(context, margins);

  for (uint32_t version : {uint32_t(kKrFileVersionExtended), uint32_t(kKrFileVersionNewest)}) {
    SCOPED_TRACE(version);
    ASSERT_EQ(save(saved, path, int32_t(version)), kKrIOStatusSuccess) << result();
    KrStack *loaded = nullptr;
    ASSERT_EQ(load(path, loaded), kKrIOStatusSuccess) << result();
    ASSERT_NE(loaded, nullptr);
    KrButton *read = findControl<KrButton>(loaded, kKrObjectTypeButton, "Go");
    KrButton *read_plain = findControl<KrButton>(loaded, kKrObjectTypeButton, "Plain");
    ASSERT_TRUE(read != nullptr && read_plain != nullptr);
    EXPECT_EQ(get(read, "label"), "Start \xC3\xA9");
    EXPECT_EQ(get(read, "labelWidth"), "30");
    // 17 is 10001 in binary; its low four bits are 0001, so 1 comes back.
    EXPECT_EQ(get(read, "family"), "1") << "four bits of family survive";
    EXPECT_EQ(get(read, "menuMouseButton"), "3");
    EXPECT_EQ(get(read, "menuLines"), "7");
    EXPECT_EQ(get(read, "acceleratorText"), "Ctrl+G");
    EXPECT_EQ(get(read, "acceleratorKey"), "f5");
    EXPECT_EQ(get(read, "acceleratorModifiers"), "control,alt");
    EXPECT_EQ(get(read, "mnemonic"), "2");
    EXPECT_EQ(get(read, "icon"), "1001");
    EXPECT_EQ(get(read, "armedIcon"), "1002");
    EXPECT_EQ(get(read, "hoverIcon"), "1003");
    EXPECT_EQ(get(read, "iconGravity"), "top");
    EXPECT_EQ(get(read, "style"), "checkbox");
    EXPECT_TRUE(read->getHiliteForCard(card->getId()));
    EXPECT_EQ(read_plain->getRightMargin(), 9);
    EXPECT_EQ(read_plain->getLeftMargin(), 4);
    EXPECT_TRUE(findControl<KrButton>(loaded, kKrObjectTypeButton, "Go")->getFlag(kKrButtonFlagDefaultMargins));
    root->destroyStack(loaded, true);
  }
}

// Compares whole records by size and by bytes. The expected 8 is four margins of two bytes each,
// though only the bottom one, 6 against 4, differs.
TEST_F(ButtonRecordTest, MarginsAreWrittenOnlyWhenOneDiffers) {
  KrButton *button = addButton("Go");
  const std::string plain = KrTestRecordOf(button, kKrFileVersionNewest);
  KrControlMargins margins = {1, 4, 4, 4, 6};
  button->setMarginsProp(context, margins);
  const std::string with_margins = KrTestRecordOf(button, kKrFileVersionNewest);
  EXPECT_EQ(with_margins.size(), plain.size() + 8) << "all four margins appear";
  margins.bottom = 4;
  button->setMarginsProp(context, margins);
  EXPECT_EQ(KrTestRecordOf(button, kKrFileVersionNewest), plain);
}

TEST_F(ButtonRecordTest, ASingleCardsPartCarriesOnlyThatCardsHilite) {
  KrButton *button = addButton("Go");
  // The button still shares its hilite, so this is stored under card id 0 and not under the card's
  // id.
  button->setHiliteForCardId(card->getId(), true);
  const std::string shared = KrTestControlRecordOf(button, card->getId(), kKrFileVersionNewest);
  EXPECT_EQ(shared.find(Bytes({0x09}) + KrTestBE32(0)), std::string::npos) << "shared hilites write no entries";
  // Card id 0 asks for the whole control. The last six bytes are one entry: tag 9, four bytes of
  // id 0 and the hilite byte 1.
  const std::string whole = KrTestControlRecordOf(button, 0, kKrFileVersionNewest);
  EXPECT_EQ(whole.substr(whole.size() - 6), Bytes({0x09}) + KrTestBE32(0) + Bytes({0x01}));

  // From here the hilite is kept per card. The entry under id 0 stays, so after the next two calls
  // the button holds three: id 0, the card's id and that id plus 100.
  button->setFlag(false, kKrButtonFlagSharedHilite);
  button->setHiliteForCardId(card->getId(), true);
  button->setHiliteForCardId(card->getId() + 100, false);
  const std::string part = KrTestControlRecordOf(button, card->getId(), kKrFileVersionNewest);
  EXPECT_EQ(part.substr(part.size() - 6), Bytes({0x09}) + KrTestBE32(0) + Bytes({0x01}))
      << "the card's entry under card id 0";
  // One entry takes 1 + 4 + 1 = 6 bytes. The part has one of them and the whole control three,
  // hence two more.
  const std::string all = KrTestControlRecordOf(button, 0, kKrFileVersionNewest);
  EXPECT_EQ(all.size(), part.size() + 2 * 6) << "every entry, the one kept while shared too";

  // Read back through the control record, a following tag left unread.
  KrButton read;
  // The byte added must be neither 9, which would be read as another hilite entry, nor 0, which a
  // C literal would lose.
  const std::string stream_bytes = all + "\x06";
  KrMemoryStream *stream = KrMemoryStreamCreateWithData(stream_bytes.data(), uint32_t(stream_bytes.size()));
  uint8_t tag = 0;
  // The record loader starts after the tag, so the tag 8 is taken off here first.
  ASSERT_EQ(KrIOReadUInt8(tag, stream), kKrIOStatusSuccess);
  EXPECT_EQ(tag, 8);
  ASSERT_EQ(KrControlRecordLoad(&read, stream, kKrFileVersionNewest), kKrIOStatusSuccess);
  ASSERT_EQ(KrIOReadUInt8(tag, stream), kKrIOStatusSuccess);
  EXPECT_EQ(tag, 6) << "the reader steps back over the tag that is not 9";
  KrStreamClose(stream);
  EXPECT_TRUE(read.getHiliteForCard(card->getId()));
  // The entry under id 0 is true, so a false answer here shows that the lookup went by the card's
  // id and not by the shared state.
  EXPECT_FALSE(read.getHiliteForCard(card->getId() + 100));
}

// Records made by hand as files of older versions held them.
TEST_F(ButtonRecordTest, OlderRecordsReadAsTheirFilesMeant) {
  constexpr uint32_t kHasIcons = kKrButtonFlagHasIcons, kHasLabel = kKrButtonFlagHasLabel;
  constexpr uint32_t kMargins = kKrButtonFlagDefaultMargins;
  // The end that the rows share: an empty menu name, 0x21 for family 2 in the high four bits and
  // mouse button 1 in the low ones, 7 for the popup mode, a second counted text, the accelerator
  // key in two bytes, modifiers 2 for control, and mnemonic 0.
  const std::string tail = KrTestCounted("") + Bytes({0x21, 0x07}) + KrTestCounted("") + KrTestBE16(0xD8) + Bytes({0x02, 0x00});
  struct Case {
    const char *what;
    uint32_t version;
    uint32_t flags;
    std::string after_base;
    const char *icon, *hilited_icon, *label, *mode;
    KrRectangle rectangle;
    bool has_icons;
  };
  // Without the icon flag the rows up to 2300 still hold one icon id, here 0, while the 5500 row
  // goes straight to its label. With five ids, 1 to 5, the third is the hilited icon and the
  // fourth the icon. The rectangle starts as {10, 10, 40, 30}: a default ring takes 4 from each
  // side, giving 14, 14, 40 - 8 = 32 and 30 - 8 = 22, and the focus border takes 2, giving 12, 12,
  // 36 and 26.
  const Case kCases[] = {
      {"2300: one icon id, always", 2300, kMargins, KrTestBE32(0) + tail, "0", "0", "", "popup", {10, 10, 40, 30}, false},
      {"2300: icon and hilited icon", 2300, kMargins | kHasIcons, KrTestBE32(7) + KrTestBE32(8) + tail, "7", "8", "", "popup",
       {10, 10, 40, 30}, true},
      {"2400: five icon ids", 2400, kMargins | kHasIcons, KrTestBE32(1) + KrTestBE32(2) + KrTestBE32(3) + KrTestBE32(4) + KrTestBE32(5) + tail, "4",
       "3", "", "popup", {10, 10, 40, 30}, true},
      {"5500: a counted label", 5500, kMargins | kHasLabel, KrTestCounted("Hello") + tail, "0", "0", "Hello", "popup",
       {10, 10, 40, 30}, false},
      {"2000: a default button loses its ring", 2000, kMargins | kKrButtonFlagDefault, KrTestBE32(0) + tail, "0", "0", "",
       "popup", {14, 14, 32, 22}, false},
      {"2000: traversal without autoArm loses the focus border", 2000, kMargins | kKrObjectFlagTraversalOn,
       KrTestBE32(0) + tail, "0", "0", "", "popup", {12, 12, 36, 26}, false},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.what);
    KrButton button;
    const std::string bytes = KrTestBaseRecord<KrButton>(c.flags | 0x800, c.version) + c.after_base;
    ASSERT_EQ(KrTestLoadRecord(&button, bytes, c.version), kKrIOStatusSuccess);
    EXPECT_EQ(get(&button, "icon"), c.icon);
    EXPECT_EQ(get(&button, "hilitedIcon"), c.hilited_icon);
    EXPECT_EQ(get(&button, "label"), c.label);
    EXPECT_EQ(get(&button, "menuMode"), c.mode) << "popup 8 is stored as 7";
    EXPECT_EQ(get(&button, "family"), "2");
    EXPECT_EQ(get(&button, "menuMouseButton"), "1");
    EXPECT_EQ(get(&button, "mnemonic"), "0");
    EXPECT_EQ(get(&button, "acceleratorModifiers"), "control");
    EXPECT_EQ(button.getFlag(kKrButtonFlagHasIcons), c.has_icons);
    const KrRectangle read = button.getRectangle();
    EXPECT_EQ(read.x, c.rectangle.x);
    EXPECT_EQ(read.y, c.rectangle.y);
    EXPECT_EQ(read.width, c.rectangle.width);
    EXPECT_EQ(read.height, c.rectangle.height);
  }
}

TEST_F(ButtonRecordTest, TheAcceleratorKeyIsReadAsAMacintoshCharacter) {
  // No label or icon flag is set, so at version 5500 these bytes follow the base record at once.
  // 0x8E is the key under test.
  const std::string tail = KrTestCounted("") + Bytes({0x01, 0x00}) + KrTestCounted("") + KrTestBE16(0x8E) + Bytes({0x00, 0x00});
  KrButton button;
  ASSERT_EQ(KrTestLoadRecord(&button, KrTestBaseRecord<KrButton>(kKrButtonFlagDefaultMargins, 5500) + tail, 5500),
            kKrIOStatusSuccess);
  // The expected character goes through the same conversion, so the test holds whatever the
  // machine's own character set is.
  char expected = char(0x8E);
  KrCharsetMacToNative(&expected, 1);
  EXPECT_EQ(get(&button, "acceleratorKey"), std::string(1, expected));
}

// Every key below 256 that some Macintosh character reads as comes back
// from a save and a load unchanged.
TEST_F(ButtonRecordTest, AnAcceleratorKeySurvivesASaveAndALoad) {
  for (uint32_t mac = 1; mac < 256; ++mac) {
    char native = char(mac);
    KrCharsetMacToNative(&native, 1);
    if (native == 0) continue;
    KrButton button;
    const char key[2] = {native, 0};
    set(&button, "acceleratorKey", key);
    const std::string record = KrTestRecordOf(&button, kKrFileVersionNewest);
    KrButton back;
    ASSERT_EQ(KrTestLoadRecord(&back, record, kKrFileVersionNewest), kKrIOStatusSuccess);
    EXPECT_EQ(get(&back, "acceleratorKey"), get(&button, "acceleratorKey")) << "Macintosh character " << mac;
  }
}

TEST_F(ButtonRecordTest, OldMenuButtonsBecomeMenuStyle) {
  // A menu name, autoArm, mode pulldown.
  const std::string tail = KrTestCounted("Edit") + Bytes({0x01, 0x06}) + KrTestCounted("") + KrTestBE16(0) + Bytes({0x00, 0x00});
  KrButton button;
  // Opaque is not among the flags given here; the check at the end finds it on after the load has
  // made this a menu button.
  const std::string base = KrTestBaseRecord<KrButton>(kKrButtonFlagDefaultMargins | kKrButtonFlagAutoArm, 2000);
  // The icon id of 0 has to stand between base and tail, as a version 2000 record holds one even
  // without the icon flag.
  ASSERT_EQ(KrTestLoadRecord(&button, base + KrTestBE32(0) + tail, 2000), kKrIOStatusSuccess);
  EXPECT_EQ(get(&button, "style"), "menu");
  EXPECT_EQ(get(&button, "menuName"), "Edit");
  EXPECT_EQ(get(&button, "autoArm"), "false") << "autoArm is dropped unless the mode is cascade";
  EXPECT_TRUE(button.getFlag(kKrObjectFlagOpaque));
}

// Every record cut short fails with the stream's status and leaves nothing
// half made behind.
TEST_F(ButtonRecordTest, ARecordCutShortIsRefused) {
  // The settings fill the optional stretches of the record, such as the label, the icon ids and
  // the accelerator text, so that cuts fall inside those too.
  KrButton *button = addButton("Go");
  set(button, "label", "Start");
  set(button, "icon", "5");
  set(button, "hoverIcon", "6");
  set(button, "iconGravity", "left");
  set(button, "menuLines", "3");
  set(button, "acceleratorText", "F5");
  for (uint32_t version : {2400u, uint32_t(kKrFileVersionNewest)}) {
    const std::string whole = KrTestRecordOf(button, version);
    KrTestExpectEveryCutRefused<KrButton>(whole, version);
    // The uncut record must load, or the refusals above would prove nothing: a record bad from the
    // start is refused at every cut too.
    KrButton read;
    EXPECT_EQ(KrTestLoadRecord(&read, whole, version), kKrIOStatusSuccess);
    EXPECT_EQ(get(&read, "label"), "Start");
  }
}

}  // namespace
