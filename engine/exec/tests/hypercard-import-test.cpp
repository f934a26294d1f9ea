// Importing HyperCard stacks made byte by byte, through the stack file
// loader as opening a file does: the new stack's cards, backgrounds,
// controls, pictures, icon groups and clips, the import log, and files that
// are refused without a stack being made.
#include "engine/exec/hypercard-import.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/exec/hypercard-build.h"
#include "engine/exec/interface-general-commands.h"
#include "engine/exec/system-operations.h"
#include "engine/objects/hypercard-log.h"
#include "engine/objects/object-classes.h"
#include "engine/objects/property-table.h"
#include "engine/objects/tests/hypercard-stack-bytes.h"
#include "engine/objects/tests/stack-file-io-fixture.h"
#include "engine/runtime/engine-globals.h"

namespace {

using hc::Bytes;

// Each test starts with the fixture's own stack on the root's list and as the default stack, and
// with the importer installed. A test then hands bytes to import(), which goes through a real file
// and the root's stack loader, and inspects the result with the small lookup helpers below.
class HyperCardImportTest : public KrStackFileIoTest {
 protected:
  void SetUp() override {
    KrStackFileIoTest::SetUp();
    root->addStack(stack);
    KrDefaultStack.setObject(stack);
    KrHyperCardImportInstall();
  }
  void TearDown() override {
    KrDefaultStack.clear();
    KrInterfaceDeleteTemplates();
    // One test locks the error dialogs, and a failed ASSERT there returns before it unlocks them;
    // resetting here keeps that from reaching the next test.
    KrLockErrorDialogs = 0;
    KrStackFileIoTest::TearDown();
  }

  // Writes the bytes to the fixture's file and opens it as the given name.
  KrStack *import(const Bytes &bytes, const char *asked = "Disk/Folder/Asked Name") {
    // Built from iterators, the string keeps the zero bytes that the binary data is full of.
    KrTestWriteFile(path, std::string(bytes.begin(), bytes.end()));
    KrAutoValue<__KrString> name(KrTestString(path.c_str())), as(KrTestString(asked));
    KrStream *stream = KrFileOpen(name.get(), kKrSystemFileRead, false, false, 0);
    EXPECT_NE(stream, nullptr);
    KrStack *loaded = nullptr;
    const KrIOStatus status = root->loadStackFile(name.get(), as.get(), stream, loaded);
    KrStreamClose(stream);
    // A stack must come back exactly when the status is success, so a refused file that still
    // yields a stack fails in whichever test imports it.
    EXPECT_EQ(status == kKrIOStatusSuccess, loaded != nullptr);
    return loaded;
  }
  // The objects of a ring from its first one.
  template <typename T>
  static std::vector<T *> ring(T *first) {
    std::vector<T *> list;
    // The nodes form a circle, so the walk ends on meeting the first one again; a null first gives
    // an empty list.
    for (T *each = first; each != nullptr;) {
      list.push_back(each);
      each = static_cast<T *>(each->nextNode());
      if (each == first) break;
    }
    return list;
  }
  uint32_t mainStackCount() { return static_cast<uint32_t>(ring(root->getStacks()).size()); }
  static std::string log() { return KrTestText(KrHcImportStat); }
  static KrControl *named(KrStack *in, uint32_t type, const char *name) {
    KrAutoValue<__KrString> text(KrTestString(name));
    // The cast is unchecked: the type passed in decides what is found, and a null result passes
    // through for the caller to assert on.
    return static_cast<KrControl *>(in->getObjectByName(type, text.get()));
  }
  static std::string script(KrObject *object) { return KrTestText(object->getScript()); }
  static std::vector<KrControl *> children(KrGroup *group) { return ring(group->getControls()); }
  static std::vector<uint32_t> layerIds(KrCard *card) {
    std::vector<uint32_t> ids;
    // Ids come in the ring's order, which the tests read as background, then the card's picture,
    // then its parts.
    for (KrCardControlRef *entry : ring(card->getControlRefs())) ids.push_back(entry->getId());
    return ids;
  }
  static std::vector<KrCard *> cards(KrStack *stack) { return ring(stack->getCards()); }
};

// One background (a scrolling field and a round-rectangle button), three
// cards of which the pages list two (the first twice, then the second,
// marked), each card with a button, and icons, a cursor and a sound.
Bytes SampleStack() {
  hc::Layer background = {100};
  background.bitmap_id = 900;
  // 0x28 joins two bits tested separately: 0x20 hides the background's picture and 0x08 turns on
  // the group's flag 0x20000.
  background.flags = 0x28;
  background.name = "Back";
  background.script = "on openBackground\r  put 1 \xB2 2\rend openBackground";
  // Rectangles are top, left, bottom, right: "Notes" runs from 20 to 120 across and from 10 to 40
  // down. The third part has kind 9, which is neither button nor field, to provoke a log line.
  background.parts = {{1, 2, 0x01, 10, 20, 40, 120, 0x20, 7, "Notes", ""},
                      {2, 1, 0x80, 50, 20, 70, 90, 0x13, 3, "Next", "on mouseUp\r  go next\rend mouseUp"},
                      {3, 9, 0, 0, 0, 1, 1, 0, 0, "Odd", ""}};
  background.contents = {{1, "shared notes"}};
  hc::Layer first = {200};
  first.background_id = 100;
  first.bitmap_id = 901;
  first.name = "First";
  first.parts = {{7, 1, 0x01, 100, 100, 120, 160, 0x10, 1, "Go", "", 1000}, {8, 4, 0, 0, 0, 1, 1, 0, 0, "?", ""}};
  first.parts[0].text_style = 0x800;
  // A negative id means the card's own part and a positive one the background's: -7 hilites "Go",
  // 2 hilites "Next" on this card, and -99 matches no part.
  first.contents = {{-7, "1"}, {2, "1"}, {1, "card notes"}, {-99, "nobody"}};
  hc::Layer second = {201};
  second.background_id = 100;
  second.name = "Second";
  // Part ids are unique only within their layer, so this 7 does not clash with "Go" on the first
  // card. The tail gives icon 1000, font id 21, size 14 and style 0x100. "Choice" puts its chosen
  // line, 2, in the slot that holds an icon id for other buttons.
  second.parts = {{7, 1, 0, 5, 5, 25, 55, 0x40, 5, "Check", "", 1000, 1, 21, 14, 0x100},
                  {9, 1, 0, 30, 5, 50, 85, 0, 11, "Choice", "on menuPick\r  beep\rend menuPick", 2}};
  hc::Layer dropped = {202};
  dropped.background_id = 100;
  dropped.name = "Unlisted";
  Bytes sound(42, 0);
  // The sound's header starts at byte 20, as the value at 16 says: the sample count is at 24 and
  // the rate at 28, in 16.16 fixed point, hence the shift. The samples follow the 42 bytes.
  hc::Put16(sound, 0, 1);
  hc::Put32(sound, 16, 20);
  hc::Put32(sound, 24, 3);
  hc::Put32(sound, 28, 11025u << 16);
  sound[41] = 60;
  hc::Append(sound, {0x00, 0x80, 0xFF});
  // 300 white rows, 31 at a time.
  Bytes white;
  // The low five bits of the 0xA0 opcode hold the repeat count, so 31 is the most one can cover.
  // 300 rows become nine pairs of 0xBF 0x81 and, for the 21 left, 0xB5 0x81.
  for (int rows = 300; rows > 0; rows -= 31) hc::Append(white, {static_cast<uint8_t>(0xA0 | (rows < 31 ? rows : 31)), 0x81});
  // The page lists card 200 twice and leaves out 202, and 0x10 marks card 201. Picture 901 spans
  // rows 10 to 20, so its opcode 0xAA repeats one row 10 times. Nothing refers to picture 50.
  const Bytes data = hc::DataFork(
      {hc::Stak(2, 400, 300, "on openStack\r  answer \"hi\" \xC2\r    with \"OK\"\rend openStack"), hc::List(2, 8),
       hc::Page({{200, 0}, {200, 0}, {201, 0x10}}, 8), hc::LayerBytes(background, false, 2),
       hc::LayerBytes(first, true, 2), hc::LayerBytes(second, true, 2), hc::LayerBytes(dropped, true, 2),
       hc::Bmap(2, 900, {}, {0, 0, 300, 400}, {}, white), hc::Bmap(2, 901, {}, {10, 10, 20, 42}, {}, {0xAA, 0x82}),
       hc::Bmap(2, 50, {}, {0, 0, 1, 32}, {}, {0x81}),
       hc::Ftbl({{21, "Times"}}), hc::Tail()});
  // 32 rows of 32 one-bit pixels take 128 bytes; the cursor's 68 are a 16 by 16 image, its mask
  // and a four-byte hot spot.
  const Bytes icon(128, 0);
  const Bytes cursor(68, 0);
  return hc::MacBinary("Sample Stack", data,
                       hc::ResourceFork({{"ICON", 1000, "Own", icon},
                                         {"ICON", 1001, "", icon},
                                         {"CURS", 128, "Hand", cursor},
                                         {"snd ", 5, "Ding", sound}}));
}

TEST_F(HyperCardImportTest, BuildsTheStackWithItsCardsAndBackgrounds) {
  KrStack *imported = import(SampleStack());
  ASSERT_NE(imported, nullptr);
  EXPECT_TRUE(root->isMainStack(imported));
  // The name in the MacBinary header wins over the last part of the name asked for.
  EXPECT_EQ(nameOf(imported), "Sample Stack");
  EXPECT_TRUE(imported->isHCStack());
  EXPECT_TRUE(imported->isHCAddressing());
  EXPECT_TRUE(imported->getFlag(kKrStackFlagDynamicPaths));
  // Carriage returns become newlines, and the Mac continuation character 0xC2 becomes a backslash.
  EXPECT_EQ(script(imported), "on openStack\n  answer \"hi\" \\\n    with \"OK\"\nend openStack");
  const KrRectangle rectangle = imported->getRectangle();
  EXPECT_EQ(rectangle.width, 400);
  EXPECT_EQ(rectangle.height, 300);
  EXPECT_EQ(KrTestText(KrNameGetString(imported->getTextFont())), "helvetica");
  EXPECT_EQ(imported->getOwnTextHeight(), 16);

  // Page order, each card once; the card missing from the pages is gone.
  const std::vector<KrCard *> list = cards(imported);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]->getId(), 200u);
  EXPECT_EQ(list[1]->getId(), 201u);
  EXPECT_FALSE(list[0]->isMarked());
  EXPECT_TRUE(list[1]->isMarked());
  EXPECT_EQ(imported->getCurrentCard(), list[0]);

  auto *background = KrAsGroup(imported->getObjectById(kKrObjectTypeGroup, 100));
  ASSERT_NE(background, nullptr);
  EXPECT_TRUE(background->isBackground());
  EXPECT_TRUE(background->isShared());
  EXPECT_EQ(nameOf(background), "Back");
  EXPECT_EQ(script(background), "on openBackground\n  put 1 <= 2\nend openBackground");
  EXPECT_TRUE(background->getFlag(0x20000)) << "flags byte 0x08";
  const KrRectangle back_rect = background->getRectangle();
  EXPECT_EQ(back_rect.width, 400);
  EXPECT_EQ(back_rect.height, 300);
  // The picture first, then the parts; the unknown kind is logged.
  const std::vector<KrControl *> inside = children(background);
  // The picture and parts 1 and 2 make three; part 3, of kind 9, is left out.
  ASSERT_EQ(inside.size(), 3u);
  EXPECT_EQ(inside[0]->getType(), kKrObjectTypeImage);
  EXPECT_EQ(inside[0]->getId(), 900u);
  EXPECT_FALSE(inside[0]->getFlag(kKrObjectFlagVisible)) << "flags byte 0x20 hides the picture";
  EXPECT_EQ(inside[1]->getType(), kKrObjectTypeField);
  EXPECT_EQ(inside[2]->getType(), kKrObjectTypeButton);

  // Each card shows the background, its picture and its own parts.
  auto *go = KrAsButton(named(imported, kKrObjectTypeButton, "Go"));
  ASSERT_NE(go, nullptr);
  const std::vector<uint32_t> first_layers = layerIds(list[0]);
  ASSERT_EQ(first_layers.size(), 3u);
  EXPECT_EQ(first_layers[0], 100u);
  EXPECT_EQ(first_layers[1], 901u);
  EXPECT_EQ(first_layers[2], go->getId());
  // This card has no picture of its own: its three layers are the background, "Check" and
  // "Choice".
  EXPECT_EQ(layerIds(list[1]).size(), 3u);
  // A picture no card or background names is kept as an image too.
  KrObject *unused = imported->getObjectById(kKrObjectTypeImage, 50);
  ASSERT_NE(unused, nullptr);
  EXPECT_EQ(unused->getParent(), imported);

  // Ids: groups, buttons and fields count on from the highest id read; the
  // clip takes the stack's next id after them.
  EXPECT_EQ(inside[1]->getId(), 902u);
  EXPECT_EQ(inside[1]->getAltId(), 1);
  KrAudioClip *clip = imported->getAudioClips();
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(nameOf(clip), "Ding");
  EXPECT_EQ(clip->getId(), imported->getId());
  EXPECT_GT(clip->getId(), go->getId());
  EXPECT_EQ(clip->getSize(), 3u);
  // Samples change from unsigned to signed around 0x80: 0x00 becomes -128 and 0xFF becomes 127.
  EXPECT_EQ(static_cast<int8_t>(clip->getSamples()[0]), -128);
  EXPECT_EQ(static_cast<int8_t>(clip->getSamples()[2]), 127);
  EXPECT_EQ(clip->getRate(), 11025);
  EXPECT_EQ(clip->getSampleSize(), 1);
  EXPECT_EQ(clip->getFormat(), 0);

  // The whole log is compared, so the unlisted card, the unused picture and the contents for part
  // -99 must add nothing to it.
  EXPECT_EQ(log(),
            "Loading stack Disk/Folder/Asked Name...\n"
            "Error: bad object type 9\n"
            "Error: Unknown object type 4");
}

TEST_F(HyperCardImportTest, ButtonsAndFieldsTakeTheirPartsSettings) {
  KrStack *imported = import(SampleStack());
  ASSERT_NE(imported, nullptr);
  const std::vector<KrCard *> list = cards(imported);
  ASSERT_EQ(list.size(), 2u);
  auto find = [&](uint32_t type, const char *name) { return named(imported, type, name); };

  // A locked scrolling field with wide margins, grown by the focus border.
  KrControl *notes = find(kKrObjectTypeField, "Notes");
  ASSERT_NE(notes, nullptr);
  const KrRectangle field_rect = notes->getRectangle();
  // The part is 100 by 30 at 20, 10. The far edges count as inside, adding 1, and the border adds
  // 2 on each side: x is 20 - 2 = 18 and the width 100 + 1 + 4 = 105.
  EXPECT_EQ(field_rect.x, 18);
  EXPECT_EQ(field_rect.y, 8);
  EXPECT_EQ(field_rect.width, 105);
  EXPECT_EQ(field_rect.height, 35);
  EXPECT_TRUE(notes->getFlag(kKrControlFlagLockText));
  EXPECT_FALSE(notes->getFlag(kKrObjectFlagTraversalOn));
  EXPECT_TRUE(notes->getFlag(kKrControlFlagVScrollbar));
  // Comparing with the mask itself demands all of 0x100, 0x40 and 0x20 and leaves the other flags
  // free.
  EXPECT_EQ(notes->getFlags() & 0x160u, 0x160u);
  EXPECT_EQ(notes->getLeftMargin(), 14);
  EXPECT_EQ(notes->getOwnTextHeight(), 16);

  // A hidden round-rectangle button in a family, hilited on the first card
  // by that card's contents.
  auto *next = KrAsButton(find(kKrObjectTypeButton, "Next"));
  ASSERT_NE(next, nullptr);
  EXPECT_FALSE(next->getFlag(kKrObjectFlagVisible));
  EXPECT_EQ(next->getFlags() & 0x40000061u, 0x40000061u);
  EXPECT_TRUE(next->getFlag(0x8000)) << "a family hilites automatically";
  // With the hilite not shared, each card has its own state: card 200 has the contents entry {2,
  // "1"} and card 201 has none.
  EXPECT_FALSE(next->getFlag(kKrButtonFlagSharedHilite));
  EXPECT_TRUE(next->getHiliteForCard(200));
  EXPECT_FALSE(next->getHiliteForCard(201));
  EXPECT_EQ(script(next), "on mouseUp\n  go next\nend mouseUp");

  // The stack's own icon keeps the icon look; the outline style is white.
  auto *go = KrAsButton(find(kKrObjectTypeButton, "Go"));
  ASSERT_NE(go, nullptr);
  EXPECT_TRUE(go->getFlag(0x20000));
  // The flags value 0x01 is read by kind: it disables this button, but locks the text of the field
  // "Notes".
  EXPECT_TRUE(go->getFlag(kKrObjectFlagDisabled));
  EXPECT_EQ(KrTestText(KrNameGetString(go->getTextFont())), "textfont");
  EXPECT_EQ(go->getTextSize(), 9);
  EXPECT_EQ(go->getOwnTextHeight(), 12);
  EXPECT_TRUE(go->getHiliteForCard(200));
  // Starts as black, so a call that succeeds without setting a pixel value still fails the
  // comparison.
  uint32_t white = 0;
  KrExecContext context(go, nullptr, nullptr);
  ASSERT_TRUE(go->getPixelValue(context, 0, false, white));
  EXPECT_EQ(white, 0xFFFFFFu);
  const KrRectangle go_rect = go->getRectangle();
  EXPECT_EQ(go_rect.x, 100);
  // 160 - 100, plus 1 for the far edge; a button gets no focus border.
  EXPECT_EQ(go_rect.width, 61);

  // A check box shows no icon and takes the table's font, bold.
  // A popup keeps its chosen line quietly: nothing is picked on import.
  auto *choice = KrAsButton(find(kKrObjectTypeButton, "Choice"));
  ASSERT_NE(choice, nullptr);
  EXPECT_EQ(choice->getMenuHistory(), 2u);

  auto *check = KrAsButton(find(kKrObjectTypeButton, "Check"));
  ASSERT_NE(check, nullptr);
  // The part does name icon 1000, which the file contains, so it is the check box style that keeps
  // the icon off.
  EXPECT_FALSE(check->getFlag(0x20000));
  EXPECT_FALSE(check->getFlag(0x200)) << "no alignment for check boxes";
  EXPECT_EQ(KrTestText(KrNameGetString(check->getTextFont())), "Times");
  EXPECT_EQ(check->getTextSize(), 14);
  // 0x55 is the plain style and 0x100, bold, adds 0x02.
  EXPECT_EQ(check->getTextStyle(), 0x57);
  EXPECT_EQ(check->getOwnTextHeight(), 18);
  EXPECT_TRUE(check->getFlag(kKrButtonFlagSharedHilite));
  EXPECT_TRUE(check->getHiliteForCard(0)) << "the part's hilite, shared";
}

TEST_F(HyperCardImportTest, IconsAndCursorsBecomeImagesInTheirGroups) {
  KrStack *imported = import(SampleStack());
  ASSERT_NE(imported, nullptr);
  auto *icons = KrAsGroup(named(imported, kKrObjectTypeGroup, "HC Icons"));
  auto *cursors = KrAsGroup(named(imported, kKrObjectTypeGroup, "HC cursors"));
  ASSERT_NE(icons, nullptr);
  ASSERT_NE(cursors, nullptr);
  EXPECT_TRUE(icons->isShared());
  const std::vector<KrControl *> images = children(icons);
  ASSERT_EQ(images.size(), 2u);
  EXPECT_EQ(images[0]->getId(), 1000u);
  EXPECT_EQ(nameOf(images[0]), "Own");
  // Icons are laid side by side, so the second starts where the first, 32 wide, ends. Having no
  // name does not keep it out.
  EXPECT_EQ(images[1]->getRectangle().x, 32);
  EXPECT_EQ(images[1]->getRectangle().width, 32);
  const std::vector<KrControl *> pointers = children(cursors);
  ASSERT_EQ(pointers.size(), 1u);
  EXPECT_EQ(nameOf(pointers[0]), "Hand");
  EXPECT_EQ(pointers[0]->getRectangle().width, 16);
}

// The stack is whole: saved as a stack file and read back, it keeps its
// cards, their layers, its shared background and the controls' flags.
TEST_F(HyperCardImportTest, AnImportedStackSavesAndReadsBack) {
  KrStack *imported = import(SampleStack());
  ASSERT_NE(imported, nullptr);
  // Read now, because the imported stack is destroyed before the loaded one can be compared with
  // it.
  const uint32_t next_flags = named(imported, kKrObjectTypeButton, "Next")->getFlags();
  const std::string saved = folder + "/saved.kr";
  ASSERT_EQ(save(imported, saved, -1), kKrIOStatusSuccess) << result();
  // Both stacks are called "Sample Stack"; with the first gone, only the one read back is left
  // under that name.
  root->destroyStack(imported, true);
  KrStack *loaded = nullptr;
  ASSERT_EQ(load(saved, loaded), kKrIOStatusSuccess) << result();
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(nameOf(loaded), "Sample Stack");
  EXPECT_TRUE(loaded->isHCStack());
  const std::vector<KrCard *> list = cards(loaded);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]->getId(), 200u);
  EXPECT_EQ(layerIds(list[0]).size(), 3u);
  EXPECT_EQ(layerIds(list[0])[0], 100u);
  auto *background = KrAsGroup(loaded->getObjectById(kKrObjectTypeGroup, 100));
  ASSERT_NE(background, nullptr);
  EXPECT_TRUE(background->isShared());
  EXPECT_EQ(children(background).size(), 3u);
  KrControl *next = named(loaded, kKrObjectTypeButton, "Next");
  ASSERT_NE(next, nullptr);
  // Only the bits saying what the record carries may differ.
  const uint32_t record_bits = kKrObjectFlagScriptRecord | kKrObjectFlagFontRecord | kKrButtonFlagDefaultMargins;
  EXPECT_EQ(next->getFlags() & ~record_bits, next_flags & ~record_bits);
  EXPECT_EQ(script(next), "on mouseUp\n  go next\nend mouseUp");
  root->destroyStack(loaded, true);
  std::remove(saved.c_str());
}

// The import command opens the stack it made in its own mode.
TEST_F(HyperCardImportTest, TheImportCommandOpensTheNewStack) {
  // The lambda keeps one copy of the bytes, so that both iterators come from the same vector.
  KrTestWriteFile(path, [] {
    const Bytes bytes = SampleStack();
    return std::string(bytes.begin(), bytes.end());
  }());
  KrExecContext context(stack, nullptr, nullptr);
  KrAutoValue<__KrString> file(KrTestString(path.c_str()));
  const uint32_t before = mainStackCount();
  KrInterfaceExecImportHyperCardStack(context, file.get());
  EXPECT_NE(context.getStatus(), kKrExecStatusError);
  ASSERT_EQ(mainStackCount(), before + 1);
  KrAutoValue<__KrString> name(KrTestString("Sample Stack"));
  KrStack *imported = stack->findStackByString(name.get());
  ASSERT_NE(imported, nullptr);
  EXPECT_TRUE(imported->isOpen());
  EXPECT_NE(imported->getMode(), 0u);
  // The command left the stack open, so it is closed before it is destroyed.
  imported->close();
  root->destroyStack(imported, true);
}

TEST_F(HyperCardImportTest, TakesTheNameAskedForWhenTheFileHasNone) {
  // The data fork has no list or page block, only a card, and must still load as a stack.
  const Bytes data = hc::DataFork({hc::Stak(1, 640, 480, ""), hc::LayerBytes({3000}, true, 1), hc::Tail()});
  // BinHex carries a name of its own, "Packed", which beats the one asked for; the bare data forks
  // have none and take the text after the last slash.
  const std::string binhex = hc::BinHex("Packed", data, {});
  struct Case {
    Bytes file;
    const char *asked;
    const char *name;
  } cases[] = {
      {data, "Macintosh HD/Stacks/Plain", "Plain"},
      {data, "NoFolder", "NoFolder"},
      {Bytes(binhex.begin(), binhex.end()), "ignored/Name", "Packed"},
  };
  for (const Case &each : cases) {
    KrStack *imported = import(each.file, each.asked);
    ASSERT_NE(imported, nullptr) << each.asked;
    EXPECT_EQ(nameOf(imported), each.name);
    // A format 1 stack keeps the classic card size.
    EXPECT_EQ(imported->getRectangle().width, 512);
    EXPECT_EQ(imported->getRectangle().height, 342);
    // The log quotes the full name asked for, not the stack's. An exact match on each pass also
    // shows that the log starts afresh with each import.
    EXPECT_EQ(log(), std::string("Loading stack ") + each.asked + "...");
    root->destroyStack(imported, true);
  }
}

TEST_F(HyperCardImportTest, FilesThatAreNoStackMakeNone) {
  const Bytes good = hc::DataFork({hc::Stak(2, 0, 0, ""), hc::LayerBytes({3000}, true, 2), hc::Tail()});
  // Keeps 1600 real bytes and pads with 448 zeros to 2048, so this case has blank data where
  // blocks should follow, while the 2000-byte one simply stops short.
  Bytes truncated(good.begin(), good.begin() + 1600);
  truncated.resize(2048, 0);
  const Bytes cases[] = {Bytes(4096, 'x'), Bytes(good.begin(), good.begin() + 2000), truncated};
  const uint32_t before = mainStackCount();
  for (const Bytes &bytes : cases) {
    EXPECT_EQ(import(bytes), nullptr);
    EXPECT_EQ(result(), "file is not a stack");
    EXPECT_EQ(mainStackCount(), before);
  }
}

TEST_F(HyperCardImportTest, TheLogStackShowsWhatWasNotConverted) {
  const Bytes data = hc::DataFork(
      {hc::Stak(2, 0, 0, ""), hc::Block("ODD!", Bytes(12, 0)), hc::LayerBytes({3000}, true, 2), hc::Tail()});
  auto *status = add<KrStack>("HyperCard Import Status", root);
  // Closed first, so that a nonzero mode at the end can only come from the import opening it.
  status->close();
  root->addStack(status);
  KrLockErrorDialogs = 1;
  KrStack *quiet = import(data);
  ASSERT_NE(quiet, nullptr);
  // The unknown type is logged as the hex of its four characters: O is 4f, D is 44 and ! is 21.
  EXPECT_EQ(log(), "Loading stack Disk/Folder/Asked Name...\nError: unknown section type -> 4f444421");
  EXPECT_FALSE(quiet->isOpen()) << "error dialogs locked";
  root->destroyStack(quiet, true);
  // The same bytes are imported again with dialogs allowed, and now both the new stack and the log
  // stack have to open.
  KrLockErrorDialogs = 0;
  KrStack *shown = import(data);
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->isOpen());
  EXPECT_NE(status->getMode(), 0u);
  status->close();
  shown->close();
  root->destroyStack(shown, true);
  root->removeStack(status);
}

TEST_F(HyperCardImportTest, StylesAndIconsMapToTheEnginesOwn) {
  // 0xFFFF, no style set, gives the same as 0. Bits combine, so 0x0300 is 0x57 with 0x155, or
  // 0x157; 0x0801 stays plain, since neither outline nor the low byte adds anything.
  const std::pair<uint16_t, uint16_t> styles[] = {{0xFFFF, 0x55},  {0, 0x55},       {0x100, 0x57},
                                                  {0x200, 0x155},  {0x400, 0x1055}, {0x8000, 0x4055},
                                                  {0x0300, 0x157}, {0x0801, 0x55}};
  for (const auto &[flags, style] : styles) EXPECT_EQ(KrHyperCardTextStyle(flags), style) << flags;
  KrHyperCardFile file;
  file.icons.emplace_back();
  file.icons.back().id = 128;
  // Icon 128 is in the file and keeps its id. The others are not: known ids map to an engine icon,
  // 0 stays no icon, and the unknown 7777 falls back to 330.
  const std::pair<int32_t, uint32_t> icons[] = {{0, 0},      {128, 128},   {1000, 344}, {1003, 379},
                                                {2002, 361}, {24694, 330}, {7777, 330}};
  for (const auto &[icon, engine] : icons) EXPECT_EQ(KrHyperCardMapIcon(file, icon), engine) << icon;
}

}  // namespace
