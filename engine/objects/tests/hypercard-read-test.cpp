// The HyperCard stack reader over stacks made byte by byte: the three file
// forms, each block's fields, the resource fork, and damaged files that are
// refused without reading outside them.
#include "engine/objects/hypercard-read.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/objects/hypercard-log.h"
#include "engine/objects/hypercard-resources.h"
#include "engine/objects/tests/hypercard-stack-bytes.h"
#include "foundation/tests/foundation-fixture.h"

namespace {

using hc::Bytes;

// Runs the reader over whole stacks built in memory. The sample builders produce one data fork and
// one resource fork, the tests wrap these in the different file forms, and the two Expect helpers
// check that the same fields come out whichever form carried them. The remaining tests build small
// stacks that each vary one thing. Messages go to an import log shared between tests, so it is
// cleared before each one and then compared as exact text.
class HyperCardReadTest : public KrFoundationTest {
 protected:
  void SetUp() override { KrHyperCardImportLogClear(); }
  bool read(const Bytes &bytes, KrHyperCardFile &r_file) {
    return KrHyperCardReadFile(bytes.data(), static_cast<uint32_t>(bytes.size()), r_file);
  }
  std::string log() { return KrTestText(KrHcImportStat); }
};

// A format 2 stack: a background with a field and a shared-hilite button,
// two cards listed in a page out of file order (the second marked), a
// picture, fonts and styles.
Bytes SampleDataFork() {
  // The numbers after the flags are top, left, bottom and right, as the rect checks in
  // ExpectSample show: top 10, right 120. Part id 3 is what the contents entries of both the
  // background and the first card refer to.
  const hc::Part field = {3, 2, 0x01, 10, 20, 40, 120, 0x20, 7, "Notes", "on openField\rbeep\rend openField"};
  const hc::Part button = {4, 1, 0x80, 50, 20, 70, 90, 0x13, 3, "OK", ""};
  hc::Layer background = {2900};
  background.bitmap_id = 3100;
  background.flags = 0x20;
  background.parts = {field, button};
  // The run {0, 7} names style 7, which the style table below defines with font 21, flags 0x100
  // and size 18. Changing one id without the other breaks the link between text, style and font
  // that this sample stands for.
  background.contents = {{3, "shared", {{0, 7}}}};
  background.name = "Main";
  hc::Layer first = {3000};
  first.background_id = 2900;
  first.parts = {{5, 1, 0, 100, 100, 120, 160, 0, 5, "Check", "", 1000}};
  // The entry for 3 gives this card's text for the background's field 3, while -5 goes with the
  // card's own part 5. The reader hands the sign on unchanged, so both kinds can sit in one list.
  first.contents = {{3, "first\rtext"}, {-5, "1"}};
  first.name = "One";
  first.script = "on openCard\r  if x \xAD y then go next \xC2\r  end if\rend openCard";
  hc::Layer second = {3001};
  second.background_id = 2900;
  second.name = "Two";
  // The entry size 12 given to the list and the size used to lay out the page must agree, because
  // the reader steps through the page by the list's value. The flag 0x10 on card 3001 is what
  // comes back as marked.
  return hc::DataFork({hc::Stak(2, 640, 480, "on startUp\rend startUp"), hc::List(2, 12),
                       hc::Page({{3001, 0x10}, {3000, 0}}, 12), hc::LayerBytes(background, false, 2),
                       hc::LayerBytes(first, true, 2), hc::LayerBytes(second, true, 2),
                       hc::Bmap(2, 3100, {0, 0, 0, 0}, {1, 3, 3, 35}, {}, {0xA2, 0x82}),
                       hc::Ftbl({{3, "Geneva"}, {21, "Times,Roman"}}), hc::Stbl({{7, 21, 0x100, 18}}), hc::Tail()});
}

// Shared by the tests of all the file forms, so a change to SampleDataFork has to be matched here.
// A failed ASSERT returns from this helper only; the calling test carries on with its next
// statement.
void ExpectSample(const KrHyperCardFile &file) {
  EXPECT_EQ(file.format, 2u);
  EXPECT_EQ(file.card_width, 640);
  EXPECT_EQ(file.card_height, 480);
  EXPECT_EQ(file.script, "on startUp\rend startUp");
  ASSERT_TRUE(file.has_pages);
  ASSERT_EQ(file.pages.size(), 2u);
  EXPECT_EQ(file.pages[0].card_id, 3001u);
  EXPECT_TRUE(file.pages[0].marked);
  EXPECT_FALSE(file.pages[1].marked);
  ASSERT_EQ(file.backgrounds.size(), 1u);
  const KrHyperCardLayer &background = file.backgrounds[0];
  EXPECT_EQ(background.id, 2900u);
  EXPECT_EQ(background.bitmap_id, 3100u);
  EXPECT_EQ(background.flags, 0x20);
  EXPECT_EQ(background.name, "Main");
  ASSERT_EQ(background.parts.size(), 2u);
  const KrHyperCardPart &field = background.parts[0];
  EXPECT_EQ(field.id, 3);
  EXPECT_EQ(field.kind, 2);
  EXPECT_EQ(field.rect.top, 10);
  EXPECT_EQ(field.rect.right, 120);
  EXPECT_EQ(field.more_flags, 0x20);
  EXPECT_EQ(field.style, 7);
  EXPECT_EQ(field.name, "Notes");
  EXPECT_EQ(field.script, "on openField\rbeep\rend openField");
  EXPECT_EQ(background.parts[1].flags, 0x80);
  ASSERT_EQ(background.contents.size(), 1u);
  EXPECT_EQ(background.contents[0].text, "shared");
  ASSERT_EQ(background.contents[0].runs.size(), 1u);
  EXPECT_EQ(background.contents[0].runs[0].style_id, 7);
  // Cards come back in file order, 3000 before 3001, although the page lists 3001 first. The page
  // order is kept apart in pages, so neither list may be used as an index into the other.
  ASSERT_EQ(file.cards.size(), 2u);
  const KrHyperCardLayer &first = file.cards[0];
  EXPECT_EQ(first.background_id, 2900u);
  ASSERT_EQ(first.parts.size(), 1u);
  EXPECT_EQ(first.parts[0].icon, 1000);
  ASSERT_EQ(first.contents.size(), 2u);
  EXPECT_EQ(first.contents[0].part_id, 3);
  EXPECT_EQ(first.contents[0].text, "first\rtext");
  EXPECT_TRUE(first.contents[0].runs.empty());
  EXPECT_EQ(first.contents[1].part_id, -5);
  EXPECT_EQ(first.name, "One");
  EXPECT_EQ(file.cards[1].name, "Two");
  ASSERT_EQ(file.pictures.size(), 1u);
  KrHyperCardBitmap mask, image;
  // The sample's mask rectangle is all zeros, so the mask gets no rows and only the image has to
  // be freed. The null check on the image must come before its rows are indexed.
  ASSERT_TRUE(KrHyperCardDecodePicture(file.pictures[0], mask, image));
  EXPECT_EQ(mask.rows, nullptr);
  ASSERT_NE(image.rows, nullptr);
  // Left 3 rounds down to 0 and the width up to 64: two black rows.
  EXPECT_EQ(image.width, 64u);
  EXPECT_EQ(image.height, 2u);
  EXPECT_EQ(image.rows[0], 0xFF);
  // A width of 64 pixels takes 8 bytes a row, so byte 15 is the last of the second row. It is
  // black only if the repeat opcode 0xA2 applied 0x82 to both rows.
  EXPECT_EQ(image.rows[15], 0xFF);
  KrHyperCardBitmapFree(image);
  ASSERT_EQ(file.fonts.size(), 2u);
  EXPECT_EQ(file.fonts[1].id, 21);
  // The engine's font names end at a comma.
  EXPECT_EQ(file.fonts[1].name, "Times");
  ASSERT_EQ(file.styles.size(), 1u);
  EXPECT_EQ(file.styles[0].font_id, 21);
  EXPECT_EQ(file.styles[0].flags, 0x100);
  EXPECT_EQ(file.styles[0].size, 18);
  // The highest id covers pictures as well as cards and backgrounds: 3100 is the picture's, above
  // 3000, 3001 and 2900.
  EXPECT_EQ(file.highest_id, 3100u);
}

// A format 2 sound: the header at 14, 4 samples at 22 kHz, base note 60.
Bytes SampleSound() {
  // The 14 bytes hold the format number at 0 and, at 10, the offset of the sample header. That
  // header is 22 bytes, with the sample count at 4, the rate at 8 and the base note at 21, so the
  // samples start at 36 and the whole sound is 40 bytes.
  Bytes sound(14, 0);
  hc::Put16(sound, 0, 2);
  hc::Put32(sound, 10, 14);
  sound.resize(14 + 22);
  hc::Put32(sound, 14 + 4, 4);
  // The rate is 16.16 fixed point, so the whole number of samples per second sits in the upper 16
  // bits.
  hc::Put32(sound, 14 + 8, 22254u << 16);
  sound[14 + 21] = 60;
  // Stored samples are unsigned with 0x80 as silence, and the reader gives signed ones by taking
  // 128 away: 0x80 becomes 0, 0xFF 127, 0x00 -128 and 0x81 1.
  hc::Append(sound, {0x80, 0xFF, 0x00, 0x81});
  return sound;
}

// An icon is 32 by 32 pixels at one bit each, hence 128 bytes. A cursor is 32 bytes of image, 32
// of mask and two 16-bit hot spot values, 68 in all. The XCMD has no converted form and is there
// to produce a log line.
Bytes SampleResources() {
  Bytes icon(128, 0x0F);
  Bytes cursor(68, 0);
  cursor[0] = 0x80;
  cursor[32] = 0xC0;
  hc::Put16(cursor, 64, 7);
  hc::Put16(cursor, 66, 9);
  return hc::ResourceFork({{"ICON", 200, "Smile", icon},
                           {"CURS", 300, "", cursor},
                           {"snd ", 400, "Boing", SampleSound()},
                           {"XCMD", 500, "Flash", {1, 2}}});
}

void ExpectResources(const KrHyperCardFile &file) {
  ASSERT_EQ(file.icons.size(), 1u);
  EXPECT_EQ(file.icons[0].id, 200);
  EXPECT_EQ(file.icons[0].name, "Smile");
  EXPECT_EQ(file.icons[0].bits[127], 0x0F);
  ASSERT_EQ(file.cursors.size(), 1u);
  EXPECT_EQ(file.cursors[0].bits[0], 0x80);
  EXPECT_EQ(file.cursors[0].mask[0], 0xC0);
  EXPECT_EQ(file.cursors[0].hot_first, 7);
  EXPECT_EQ(file.cursors[0].hot_second, 9);
  ASSERT_EQ(file.sounds.size(), 1u);
  EXPECT_EQ(file.sounds[0].name, "Boing");
  EXPECT_EQ(file.sounds[0].rate, 22254);
  EXPECT_EQ(file.sounds[0].samples, (std::vector<int8_t>{0, 127, -128, 1}));
}

TEST_F(HyperCardReadTest, ReadsTheDataForkForm) {
  KrHyperCardFile file;
  ASSERT_TRUE(read(SampleDataFork(), file));
  ExpectSample(file);
  EXPECT_EQ(file.name, "");
  EXPECT_EQ(log(), "");
}

TEST_F(HyperCardReadTest, ReadsMacBinaryAndBinHexWithTheirResources) {
  const Bytes data = SampleDataFork();
  const Bytes resources = SampleResources();
  const std::string binhex = hc::BinHex("Home Stack", data, resources);
  const Bytes forms[] = {hc::MacBinary("Home Stack", data, resources), Bytes(binhex.begin(), binhex.end())};
  for (const Bytes &form : forms) {
    // Without this the second form's log would also hold the XCMD line of the first, and the exact
    // comparison below would fail.
    KrHyperCardImportLogClear();
    KrHyperCardFile file;
    ASSERT_TRUE(read(form, file));
    ExpectSample(file);
    ExpectResources(file);
    // The name comes from the MacBinary or BinHex wrapper. A bare data fork carries none, which is
    // why the test above expects an empty name.
    EXPECT_EQ(file.name, "Home Stack");
    EXPECT_EQ(log(), "Not converting XCMD id   500 \"Flash\"");
  }
}

TEST_F(HyperCardReadTest, FormatOneKeepsTheClassicCardSize) {
  hc::Layer card = {3000};
  card.contents = {{-1, "plain\rtext"}};
  card.parts = {{1, 2, 0, 0, 0, 20, 100, 0, 0, "F", ""}};
  card.name = "Only";
  KrHyperCardFile file;
  // The stack block says 640 by 480, yet a format 1 file must report 512 by 342: the stored size
  // counts only in format 2. There is no list block either, so has_pages stays false.
  ASSERT_TRUE(read(hc::DataFork({hc::Stak(1, 640, 480, ""), hc::LayerBytes(card, true, 1), hc::Tail()}), file));
  EXPECT_EQ(file.format, 1u);
  EXPECT_EQ(file.card_width, 512);
  EXPECT_EQ(file.card_height, 342);
  EXPECT_FALSE(file.has_pages);
  ASSERT_EQ(file.cards.size(), 1u);
  ASSERT_EQ(file.cards[0].contents.size(), 1u);
  EXPECT_EQ(file.cards[0].contents[0].text, "plain\rtext");
  EXPECT_EQ(file.cards[0].name, "Only");
}

// A LIST without a usable entry size leaves the pages unread: the cards
// keep the file's order rather than the reader looping on one entry.
TEST_F(HyperCardReadTest, PagesWithoutAnEntrySizeLeaveTheFileOrder) {
  KrHyperCardFile file;
  ASSERT_TRUE(read(hc::DataFork({hc::Stak(2, 0, 0, ""), hc::List(2, 0), hc::Page({{3000, 0}}, 8),
                                 hc::LayerBytes({3000}, true, 2), hc::Tail()}),
                   file));
  EXPECT_FALSE(file.has_pages);
  EXPECT_EQ(file.cards.size(), 1u);
}

TEST_F(HyperCardReadTest, UnknownBlocksAreLoggedAndSkipped) {
  KrHyperCardFile file;
  ASSERT_TRUE(read(hc::DataFork({hc::Stak(2, 0, 0, ""), hc::Block("WHAT", Bytes(16, 0)),
                                 hc::LayerBytes({3000}, true, 2), hc::Tail()}),
                   file));
  EXPECT_EQ(file.cards.size(), 1u);
  // The type is logged as the hexadecimal of its four characters: W is 57, H 48, A 41 and T 54.
  EXPECT_EQ(log(), "Error: unknown section type -> 57484154");
}

// A mask and an image from one block, each in its own frame; a picture
// with an empty rectangle or no mask data leaves that bitmap empty.
TEST_F(HyperCardReadTest, PicturesDecodeTheirMaskAndImage) {
  KrHyperCardFile file;
  // The first picture's image is 64 pixels wide, so opcode 0x80 takes 8 literal bytes for row 0
  // and 0x81 makes row 1 white. The second's image rectangle has top and bottom both 5, so no rows
  // result even though it has data.
  ASSERT_TRUE(read(hc::DataFork({hc::Stak(1, 0, 0, ""),
                                 hc::Bmap(1, 7, {0, 40, 1, 70}, {0, 0, 2, 64}, {0x82}, {0x80, 1, 2, 3, 4, 5, 6, 7, 8, 0x81}),
                                 hc::Bmap(1, 8, {}, {5, 5, 5, 9}, {}, {0x82}), hc::Tail()}),
                   file));
  ASSERT_EQ(file.pictures.size(), 2u);
  KrHyperCardBitmap mask, image;
  ASSERT_TRUE(KrHyperCardDecodePicture(file.pictures[0], mask, image));
  // The mask's left 40 rounds down to 32; its width 70 - 32 up to 64.
  EXPECT_EQ(mask.width, 64u);
  EXPECT_EQ(mask.height, 1u);
  EXPECT_EQ(mask.rows[0], 0xFF);
  EXPECT_EQ(image.rows[7], 8);
  EXPECT_EQ(image.rows[8], 0);
  // Both bitmaps own their rows and are reused for the next picture, so they are freed before the
  // second decode overwrites them.
  KrHyperCardBitmapFree(mask);
  KrHyperCardBitmapFree(image);
  ASSERT_TRUE(KrHyperCardDecodePicture(file.pictures[1], mask, image));
  EXPECT_EQ(mask.rows, nullptr);
  EXPECT_EQ(image.rows, nullptr);
  EXPECT_EQ(log(), "");
}

// References that name one resource's data are that resource, converted
// once; a reference whose data overlaps a converted resource's is damage,
// logged and not converted. Otherwise a map of many references to one large
// sound would copy its samples once per reference.
TEST_F(HyperCardReadTest, DataNamedByManyReferencesIsConvertedOnce) {
  std::vector<hc::Resource> resources;
  for (uint16_t id = 400; id < 408; ++id) resources.push_back({"snd ", id, "Boing", SampleSound()});
  // The first icon's data begins with what reads as the length of an icon,
  // the second's reference names that.
  Bytes icon = {0, 0, 0, 128};
  // The payload is 132 bytes, 4 that read as the length 128 and then 128 more, so a reference into
  // its start still finds a complete icon inside the fork's data.
  icon.resize(132, 0x0F);
  resources.push_back({"ICON", 200, "Smile", icon});
  resources.push_back({"ICON", 201, "Wink", Bytes(128, 0xF0)});
  Bytes fork = hc::ResourceFork(resources);
  const size_t data_length = size_t(fork[8]) << 24 | fork[9] << 16 | fork[10] << 8 | fork[11];
  // The references follow the map's 30 bytes and its two type entries.
  const size_t references = 16 + data_length + 30 + 2 * 8;
  // Each reference is 12 bytes with its data offset in the word at 4. Writing 0 there points all
  // eight sounds at the first one's data.
  for (size_t index = 0; index < 8; ++index) hc::Put32(fork, references + 12 * index + 4, 0);
  // Every resource's data is preceded by a 4-byte length, so the eight 40-byte sounds take 8 * 44
  // = 352 bytes and the first icon's length word is at 352.
  const uint32_t first_icon = 8 * (4 + uint32_t(SampleSound().size()));
  // Reference 9 is the second icon, after eight sounds and one icon. Offset 356 is where the first
  // icon's payload begins, so the data it names lies wholly within the icon already converted.
  hc::Put32(fork, references + 12 * 9 + 4, first_icon + 4);

  KrHyperCardFile file;
  ASSERT_TRUE(KrHyperCardReadResources({fork.data(), uint32_t(fork.size())}, file));
  ASSERT_EQ(file.sounds.size(), 1u);
  EXPECT_EQ(file.sounds[0].id, 400);
  EXPECT_EQ(file.sounds[0].samples, (std::vector<int8_t>{0, 127, -128, 1}));
  ASSERT_EQ(file.icons.size(), 1u);
  EXPECT_EQ(file.icons[0].id, 200);
  // Only the overlapping icon is logged. The seven further references to the first sound are
  // dropped without a message.
  EXPECT_EQ(log(), "Not converting ICON id   201 \"Wink\"");
}

TEST_F(HyperCardReadTest, SoundRateFollowsTheBaseNote) {
  EXPECT_EQ(KrHyperCardSoundRate(22254u << 16, 60), 22254);
  // A base note 12 semitones higher halves the rate: 22254 / 2 = 11127. Note 0 is five octaves
  // below 60, which would give 22254 * 32 = 712128, so the result is held at 65535.
  EXPECT_EQ(KrHyperCardSoundRate(22254u << 16, 72), 11127);
  EXPECT_EQ(KrHyperCardSoundRate(22254u << 16, 0), 65535);
}

// Takes its bytes by value, so the stack passed in stays unchanged for the other cases.
Bytes WithByte(Bytes bytes, size_t at, uint8_t value) {
  bytes[at] = value;
  return bytes;
}

TEST_F(HyperCardReadTest, RefusesFilesThatAreNoUsableStack) {
  const Bytes stak = hc::Stak(2, 0, 0, "");
  const Bytes card = hc::LayerBytes({3000, 0, 0, 0, {{1, 1, 0, 0, 0, 10, 10, 0, 0, "B", ""}}}, true, 2);
  // The damaged stacks are built from this one by a single change each where possible, and it is
  // read successfully at the end. That shows a refusal comes from the damage and not from the base
  // stack.
  const Bytes good = hc::DataFork({stak, card, hc::Tail()});
  Bytes oversized_part = good;
  // The card's block starts right after the stack block, and its first part's size is at 54 within
  // it. 0x4000 claims 16384 bytes, far more than the block holds.
  hc::Put16(oversized_part, stak.size() + 54, 0x4000);
  Bytes oversized_block = good;
  hc::Put32(oversized_block, stak.size(), 0x100000);
  Bytes tiny_block = good;
  hc::Put32(tiny_block, stak.size(), 4);
  const Bytes no_tail = hc::DataFork({stak, card});
  const Bytes resources = SampleResources();
  Bytes macbinary_long = hc::MacBinary("S", good, {});
  // The MacBinary header has the data fork's length at 83 and the resource fork's at 87; both
  // cases claim 16 MiB.
  hc::Put32(macbinary_long, 83, 0x1000000);
  Bytes macbinary_resources = hc::MacBinary("S", good, resources);
  hc::Put32(macbinary_resources, 87, 0x1000000);
  // In a plain data fork an unknown block is logged and skipped, but in the BinHex form it makes
  // the reader refuse the file.
  const std::string binhex_unknown = hc::BinHex("S", hc::DataFork({stak, hc::Block("WHAT", {}), hc::Tail()}), {});
  std::string binhex_bad = hc::BinHex("S", good, {});
  // The digit 7 is not among the 64 characters BinHex 4.0 uses, and position 60 lies in the coded
  // text, past the introductory line.
  binhex_bad[60] = '7';
  std::string binhex_cut = hc::BinHex("S", good, {});
  const size_t colon = binhex_cut.find(':');
  // Half the coded text: the data fork ends inside it.
  binhex_cut.erase(colon + (binhex_cut.find(':', colon + 1) - colon) / 2);
  // Padding to 2048 bytes keeps the length check from refusing the file first, which would leave
  // the cut in the coded data untested. The text without a colon is padded for the same reason.
  binhex_cut.resize(2048, '\n');
  std::string no_colon = "BinHex";
  no_colon.resize(2048, 'x');
  struct Case {
    const char *what;
    Bytes bytes;
  } cases[] = {
      {"shorter than 2048 bytes", Bytes(good.begin(), good.begin() + 2047)},
      {"no STAK anywhere", Bytes(4096, 0x41)},
      {"format above 2", WithByte(good, 108, 3)},
      {"first block not STAK", hc::DataFork({card, stak, hc::Tail()})},
      {"part larger than its block", oversized_part},
      {"block larger than the file", oversized_block},
      {"block smaller than its header", tiny_block},
      {"no TAIL", no_tail},
      {"MacBinary data fork past the end", macbinary_long},
      {"MacBinary resource fork past the end", macbinary_resources},
      {"BinHex with an unknown block", Bytes(binhex_unknown.begin(), binhex_unknown.end())},
      {"BinHex character outside the alphabet", Bytes(binhex_bad.begin(), binhex_bad.end())},
      {"BinHex cut short", Bytes(binhex_cut.begin(), binhex_cut.end())},
      {"BinHex mark without a colon", Bytes(no_colon.begin(), no_colon.end())},
  };
  for (const Case &each : cases) {
    KrHyperCardFile file;
    EXPECT_FALSE(read(each.bytes, file)) << each.what;
  }
  KrHyperCardFile file;
  EXPECT_TRUE(read(good, file));
}

TEST_F(HyperCardReadTest, StreamReaderTakesTheRestOfTheStream) {
  Bytes bytes = {1, 2, 3};
  hc::Append(bytes, SampleDataFork());
  KrMemoryStream *stream = KrMemoryStreamCreateWithData(bytes.data(), static_cast<uint32_t>(bytes.size()));
  ASSERT_NE(stream, nullptr);
  // Reading starts at the stream's current position. If the reader went back to the start, the
  // three leading bytes would shift every block and the sample would not be recognised.
  ASSERT_EQ(KrStreamSeekTo(stream, 3), kKrIOStatusSuccess);
  KrHyperCardFile file;
  EXPECT_TRUE(KrHyperCardReadStream(stream, file));
  ExpectSample(file);
  KrStreamClose(stream);
}

TEST_F(HyperCardReadTest, ConvertsMacText) {
  struct Case {
    std::string bytes;
    bool script;
    const char *text;
  } cases[] = {
      {"a\rb", false, "a\nb"},
      {"if a \xAD b or c \xB2 d or e \xB3 f \xC2", true, "if a <> b or c <= d or e >= f \\"},
  };
  for (const Case &each : cases) {
    __KrString *text;
    ASSERT_TRUE(KrHyperCardConvertText(each.bytes, each.script, text));
    EXPECT_EQ(KrTestText(text), each.text);
    KrValueRelease(text);
  }
  // Outside scripts the Macintosh characters keep their meaning.
  __KrString *text;
  ASSERT_TRUE(KrHyperCardConvertText("\xAD", false, text));
  EXPECT_NE(KrTestText(text), "<>");
  KrValueRelease(text);
}

}  // namespace
