// Paragraph and block records: round trips in every version, records of old
// versions written by hand, and truncated and hostile records refused with
// the error status.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include <string>
#include <vector>

#include "engine/objects/font-table.h"
#include "engine/objects/io.h"
#include "engine/objects/line.h"
#include "engine/objects/object.h"
#include "engine/objects/paragraph.h"
#include "engine/objects/plain-mode-hooks.h"
#include "engine/objects/tests/paragraph-fixture.h"
#include "engine/objects/tests/stream-bytes.h"
#include "engine/runtime/engine-globals.h"

namespace {

// Saves paragraphs and blocks to memory streams at several file versions, loads the bytes back and
// compares texts, attributes and block flags; other tests feed the loader records written as hex.
// A paragraph record is a tag, a counted text, counted attributes when the tag is 26, then the
// block records. Blocks can name their font by an index into a global file font table, so a test
// that loads back what it saved fills that table after building the paragraph and before saving
// it. Byte order and Mac translation are globals as well, set by the fixture before each test.
const uint32_t kVersions[] = {2400, 2700, 5500, 7000, 8000, 8100};

class ParagraphRecordTest : public KrFoundationTest {
 protected:
  void SetUp() override {
    KrTheModeHooks = KrObjectsPlainModeHooks();
    // With this set, multi-byte fields are read and written high byte first, which the hex records
    // rely on: 00 03 is a length of 3.
    KrSwapByteOrder = 1;
    KrReadingMacCharset = 0;
    // Font indices count from the start of the table, so an entry left by an earlier test would
    // shift the index bytes that the byte-for-byte test expects.
    KrStackFileFontTableClear();
  }
  void TearDown() override {
    KrStackFileFontTableClear();
    // A failed ASSERT leaves a test at once, so the case that turns Mac translation on may never
    // reach the next case that turns it off.
    KrReadingMacCharset = 0;
    KrFoundationTest::TearDown();
  }
  __KrName *Name(const char *text) {
    __KrName *name = nullptr;
    EXPECT_TRUE(KrNameCreateWithNativeChars(text, uint32_t(strlen(text)), name));
    return name;
  }
  // The font table entries the paragraph's blocks are written with, in the
  // forms given (unicode or not).
  void AddFonts(KrParagraph *paragraph, std::initializer_list<bool> forms = {false, true}) {
    // Adds one table entry request per block and form, in ring order. The blocks form a ring, so
    // the walk ends on coming back to the first one rather than on null. With the default forms
    // the native entry is added before the unicode one; a test that checks index bytes passes only
    // the unicode form.
    KrBlock *block = paragraph->getBlocks();
    do {
      __KrName *name;
      uint16_t size, style;
      block->getEffectiveFont(nullptr, name, size, style);
      for (bool unicode : forms) KrStackFileFontTableAdd(name, style, size, unicode, true);
      block = block->next();
    } while (block != paragraph->getBlocks());
  }
  // Reads a paragraph record, tag first.
  KrIOStatus Load(KrStream *stream, uint32_t version, KrParagraph &r_paragraph) {
    // The tag is consumed here because load expects the stream to stand just behind it. Tag 12 is
    // a paragraph without attributes and 26 one with them, which load is told through its last
    // argument. A wrong tag is only reported by EXPECT, and reading then goes on as for 12.
    uint8_t tag = 0;
    KR_TRY(KrIOReadUInt8(tag, stream));
    EXPECT_TRUE(tag == 12 || tag == 26) << int(tag);
    return r_paragraph.load(stream, version, tag == 26);
  }
};

// A paragraph holding each kind of block value and many attributes.
KrParagraph *MakeRich(const char *text) {
  // The text must describe at least three blocks. The blocks form a ring, so with two the metadata
  // meant for the third would land on the first again. The caller deletes the paragraph.
  KrParagraph *paragraph = KrTestMakeParagraph(text);
  KrBlock *first = paragraph->getBlocks();
  KrBlock *second = first->next();
  // The three channels do not all match, so blue exchanged with either of the others shows up
  // after a round trip.
  const KrColor colour{0x1111, 0x2222, 0xFFFF};
  EXPECT_TRUE(first->setForeColor(&colour));
  EXPECT_TRUE(second->setBackColor(&colour));
  EXPECT_TRUE(second->setTextShift(-3));
  __KrName *link = nullptr, *data = nullptr, *font = nullptr;
  EXPECT_TRUE(KrNameCreateWithNativeChars("http://example.com/x", 20, link));
  EXPECT_TRUE(KrNameCreateWithNativeChars("m\xE9ta", 4, data));
  EXPECT_TRUE(KrNameCreateWithNativeChars("Courier", 7, font));
  EXPECT_TRUE(second->setLinkText(link));
  EXPECT_TRUE(first->setFontName(font));
  EXPECT_TRUE(first->setFontSize(18, true));
  first->next()->next()->setMetadata(data);
  KrValueRelease(link);
  KrValueRelease(data);
  KrValueRelease(font);
  // Two stops with two different alignments: ExpectSameAttributes checks the count 2, the stop 90
  // and the right alignment as literals, so a change here must be made there too.
  static const uint16_t kStops[] = {30, 90};
  static const uint32_t kAligns[] = {kKrTabAlignRight, kKrTabAlignCenter};
  EXPECT_TRUE(paragraph->setTextAlign(kKrTextAlignCenter, true));
  EXPECT_TRUE(paragraph->setListStyle(kKrListStyleUpperLatin));
  EXPECT_TRUE(paragraph->setListDepth(3));
  EXPECT_TRUE(paragraph->setListIndent(-20, true));
  EXPECT_TRUE(paragraph->setLeftIndent(4, true));
  EXPECT_TRUE(paragraph->setSpaceAbove(6, true));
  EXPECT_TRUE(paragraph->setTabStops(kStops, 2));
  EXPECT_TRUE(paragraph->setTabAlignments(kAligns, 2));
  EXPECT_TRUE(paragraph->setBorderColor(0x102030, true));
  EXPECT_TRUE(paragraph->setBorderWidth(2, true));
  EXPECT_TRUE(paragraph->setSwitch(kKrParagraphSwitchHGrid, true, true));
  // A switch set explicitly to false is not the same as one never set. ExpectSameAttributes
  // compares the flags and the switches separately, so losing either half is seen.
  EXPECT_TRUE(paragraph->setSwitch(kKrParagraphSwitchDontWrap, false, true));
  EXPECT_TRUE(paragraph->setHidden(true, true));
  EXPECT_TRUE(KrParagraphAttributesSetListIndex(*paragraph, 4, true));
  EXPECT_TRUE(paragraph->setPadding(5, true));
  __KrString *note = KrTestUtf8String("n\xC3\xB6te");
  EXPECT_TRUE(paragraph->setMetadata(note));
  KrValueRelease(note);
  return paragraph;
}

void ExpectSameAttributes(const KrParagraph &a, const KrParagraph &b, uint32_t version) {
  // Below this version the record has no place for paragraph attributes, so the loaded paragraph
  // must have none at all, not defaults marked as set.
  if (version < kKrFileVersionUTF8Tooltip) {
    EXPECT_FALSE(b.hasAttributes()) << version;
    return;
  }
  ASSERT_TRUE(b.hasAttributes()) << version;
  const KrParagraphAttributes &x = *a.getAttributes();
  const KrParagraphAttributes &y = *b.getAttributes();
  EXPECT_EQ(x.flags, y.flags) << version;
  EXPECT_EQ(x.switches, y.switches) << version;
  EXPECT_EQ(x.first_indent, y.first_indent) << version;
  EXPECT_EQ(x.left_indent, y.left_indent) << version;
  EXPECT_EQ(x.space_above, y.space_above) << version;
  EXPECT_EQ(x.border_width, y.border_width) << version;
  EXPECT_EQ(x.border_color, y.border_color) << version;
  EXPECT_EQ(x.padding, y.padding) << version;
  EXPECT_EQ(x.list_index, y.list_index) << version;
  // The counts are asserted before the arrays are indexed, since a short array would be read past
  // its end. A failing ASSERT leaves only this helper; the calling test goes on to its block
  // checks.
  ASSERT_EQ(y.tab_stop_count, 2) << version;
  EXPECT_EQ(y.tab_stops[1], 90) << version;
  ASSERT_EQ(y.tab_align_count, 2) << version;
  EXPECT_EQ(y.tab_alignments[0], kKrTabAlignRight) << version;
  EXPECT_TRUE(KrStringIsEqualTo(a.getMetadata(), b.getMetadata(), kKrStringOptionCompareExact)) << version;
}

TEST_F(ParagraphRecordTest, RoundTripInEveryVersion) {
  // The first text is plain ASCII, which an old file can hold as native bytes. The second has a
  // euro sign and a surrogate pair, so its blocks' ranges differ between characters, UTF-8 bytes
  // and UTF-16 units.
  const char *kTexts[] = {"ab:b|cd|ef:i", "\xE2\x82\xAC" "b:b|\xF0\x9F\x98\x80|e:i"};
  for (const char *text : kTexts) {
    for (uint32_t version : kVersions) {
      KrParagraph *paragraph = MakeRich(text);
      AddFonts(paragraph);
      KrTestStream output;
      ASSERT_EQ(paragraph->save(output, version), kKrIOStatusSuccess) << version;
      // The next record's tag must be left to the caller.
      ASSERT_EQ(KrIOWriteUInt8(2, output), kKrIOStatusSuccess);
      KrTestStream input(output.bytes());
      KrParagraph loaded;
      ASSERT_EQ(Load(input, version, loaded), kKrIOStatusSuccess) << text << " " << version;
      uint8_t next = 0;
      EXPECT_EQ(KrIOReadUInt8(next, input), kKrIOStatusSuccess);
      EXPECT_EQ(next, 2);
      EXPECT_EQ(KrTestDescribe(&loaded), KrTestDescribe(paragraph)) << text << " " << version;
      ExpectSameAttributes(*paragraph, loaded, version);
      KrBlock *a = paragraph->getBlocks();
      KrBlock *b = loaded.getBlocks();
      for (int i = 0; i < 3; ++i, a = a->next(), b = b->next()) {
        // Native text of an old file comes back as native runs.
        if (version < kKrFileVersionUnicode) {
          // Only text that does not fit the native charset may come back flagged unicode. The flag
          // is then set by hand so that this expected difference does not fail the sameAttributes
          // comparison below.
          EXPECT_EQ(b->hasFlag(kKrBlockFlagUnicode), !KrStringIsNative(paragraph->getText()));
          b->setUnicode(true);
        }
        // Block metadata needs the extended record of 5500.
        if (version < kKrFileVersionUTF8Tooltip && i == 2) {
          // MakeRich put metadata on the third block. It is lost in these versions, so the full
          // comparison would fail and is skipped for that block alone.
          EXPECT_EQ(b->getMetadata(), kKrEmptyName);
          continue;
        }
        EXPECT_TRUE(a->sameAttributes(*b, false)) << text << " " << version << " block " << i;
      }
      delete paragraph;
    }
  }
}

TEST_F(ParagraphRecordTest, ExtensionSizeCountsWhatTheBlockRecordHolds) {
  for (uint32_t version : {5500u, 7000u}) {
    KrParagraph *paragraph = MakeRich("ab|cd|ef");
    // The third block is the one with metadata, so it is written as an extended record. It is
    // saved on its own, outside its paragraph and with no fonts added, and that must still
    // succeed.
    KrBlock *block = paragraph->getBlocks()->next()->next();
    KrTestStream output;
    ASSERT_EQ(block->save(output, version), kKrIOStatusSuccess);
    const std::vector<uint8_t> bytes = output.bytes();
    // Tag 27, a one-word length, the counted bytes, then two 16-bit range
    // fields.
    ASSERT_EQ(bytes[0], 27);
    // The size reported in advance must equal the bytes really written. The four trailing bytes
    // hold for these two versions only: at 8100 the range fields are 32 bits wide and would take
    // eight.
    EXPECT_EQ(bytes.size(), 1 + 2 + block->getExtensionSize(version) + 4) << version;
    delete paragraph;
  }
}

TEST_F(ParagraphRecordTest, LongRunsNeedTheWideRangesOf8100) {
  std::string text(40000, 'x');
  KrParagraph *paragraph = KrTestMakeParagraph(text + "|y:b");
  KrBlock *first = paragraph->getBlocks();
  // 40000 units are 80000 UTF-16 bytes.
  EXPECT_EQ(first->getMinimumFileVersion(), 8100u);
  // This block is one character long, but it starts 80000 bytes in, and 80000 does not fit a
  // 16-bit field, whose largest value is 65535. The start alone is enough to require the newer
  // version.
  EXPECT_EQ(first->next()->getMinimumFileVersion(), 8100u);
  AddFonts(paragraph);
  KrTestStream old_file;
  // A range that cannot be stored must fail the save rather than be cut to 16 bits and point at
  // the wrong text.
  EXPECT_EQ(paragraph->save(old_file, 8000), kKrIOStatusError);
  KrTestStream output;
  ASSERT_EQ(paragraph->save(output, 8100), kKrIOStatusSuccess);
  KrTestStream input(output.bytes());
  KrParagraph loaded;
  ASSERT_EQ(Load(input, 8100, loaded), kKrIOStatusSuccess);
  // Compared inside EXPECT_TRUE, so that a failure does not print two strings of 40000 characters.
  EXPECT_TRUE(KrTestDescribe(&loaded) == text + "|y:b");
  delete paragraph;
  KrParagraph *short_one = KrTestMakeParagraph("ab|c");
  EXPECT_EQ(short_one->getBlocks()->getMinimumFileVersion(), 2400u);
  delete short_one;
}

TEST_F(ParagraphRecordTest, OldRecordsWrittenByHand) {
  struct Case {
    const char *what;
    uint32_t version;
    uint8_t mac;
    const char *hex;
    const char *expected;
  };
  // In the first row 0C is the paragraph tag, 00 03 the text length and 61 62 63 the text; 0D
  // opens a block with four flag bytes, start 0 and size 3. UTF-16 ranges count bytes, so two
  // units give size 4. In the odd-length row 00 41 is A, and the single byte 42 left over still
  // becomes B. The bold row carries its font in the block: a counted name, a size and a style
  // before the range.
  const Case kCases[] = {
      {"native text, one native block", 2400, 0, "0C 00 03 61 62 63 0D 00 00 00 00 00 00 00 03", "abc"},
      {"no blocks: the whole text", 2400, 0, "0C 00 02 61 62", "ab"},
      {"UTF-16 block with a font index", 2400, 0,
       "0C 00 04 00 41 20 AC 0D 27 00 00 08 FF FF 00 00 00 04", "A\xE2\x82\xAC"},
      {"odd trailing byte of UTF-16", 2400, 0, "0C 00 03 00 41 42 0D 20 00 00 00 00 00 00 03", "AB"},
      {"two blocks, the second bold by the inline font of 1300", 1300, 0,
       "0C 00 04 61 62 63 64 0D 00 00 00 00 00 00 00 02 "
       "0D 07 00 00 08 00 06 54 69 6D 65 73 00 00 0C 00 57 00 02 00 02",
       "ab|cd:b"},
      {"a background colour name before 2000", 1300, 0,
       "0C 00 01 78 0D 00 02 00 00 12 34 56 78 9A BC 00 04 6E 61 76 00 00 00 00 01", "x"},
      {"Mac text translated", 2400, 1, "0C 00 02 8E 61 0D 00 00 00 00 00 00 00 02", "\xC3\xA9" "a"},
      // A size past the end is cut.
      {"size cut to the text", 2400, 0, "0C 00 02 61 62 0D 00 00 00 00 00 00 00 09", "ab"},
  };
  for (const Case &item : kCases) {
    // Set before the load, because the text is translated while it is read: 8E becomes an e with
    // an acute accent.
    KrReadingMacCharset = item.mac;
    KrTestStream input(KrTestHexBytes(item.hex));
    KrParagraph paragraph;
    ASSERT_EQ(Load(input, item.version, paragraph), kKrIOStatusSuccess) << item.what;
    EXPECT_EQ(KrTestDescribe(&paragraph), item.expected) << item.what;
  }
}

TEST_F(ParagraphRecordTest, BlockValuesOfAnOldFileAreKeptAndItsNamesDropped) {
  // Version 2400: a foreground colour followed by its name (bit 18).
  KrTestStream input(KrTestHexBytes("0C 00 01 78 0D 00 04 40 00 FF FF 00 00 00 00 00 04 72 65 64 00 00 00 00 01"));
  KrParagraph paragraph;
  ASSERT_EQ(Load(input, 2400, paragraph), kKrIOStatusSuccess);
  KrBlock *block = paragraph.getBlocks();
  KrColor colour{};
  ASSERT_TRUE(block->getForeColor(colour));
  EXPECT_EQ(colour.red, 0xFFFF);
  // Both bits describe what followed in the file, not the block in memory, so neither may stay set
  // after loading.
  EXPECT_EQ(block->getFlags() & (kKrBlockFlagForeColorName | kKrBlockFlagFontIndex), 0u);
}

TEST_F(ParagraphRecordTest, EveryTruncatedPrefixIsRefusedUnlessItEndsARecord) {
  for (uint32_t version : kVersions) {
    KrParagraph *paragraph = MakeRich("ab:b|\xF0\x9F\x98\x80" "cd|ef:i");
    AddFonts(paragraph);
    KrTestStream output;
    ASSERT_EQ(paragraph->save(output, version), kKrIOStatusSuccess);
    const std::vector<uint8_t> bytes = output.bytes();
    // Where the block records start and end: a prefix ending there is a
    // whole record of fewer blocks.
    std::vector<size_t> ends;
    size_t blocks_size = 0;
    KrBlock *block = paragraph->getBlocks();
    do {
      KrTestStream record;
      ASSERT_EQ(block->save(record, version), kKrIOStatusSuccess);
      ends.push_back(record.bytes().size());
      blocks_size += ends.back();
      block = block->next();
    } while (block != paragraph->getBlocks());
    // The first boundary is what remains without the blocks: tag, text and attributes. Adding each
    // block's size gives the next ones. With a header of 20 bytes and blocks of 10, 12 and 11 they
    // are 20, 30, 42 and 53; the last is the full record, which the loop stops short of.
    std::vector<size_t> boundaries = {bytes.size() - blocks_size};
    for (size_t size : ends) boundaries.push_back(boundaries.back() + size);
    delete paragraph;
    for (size_t cut = 1; cut < bytes.size(); ++cut) {
      KrTestStream input(std::vector<uint8_t>(bytes.begin(), bytes.begin() + cut));
      KrParagraph loaded;
      const KrIOStatus status = Load(input, version, loaded);
      const bool whole = std::find(boundaries.begin(), boundaries.end(), cut) != boundaries.end();
      // Checked both ways: a cut inside a record must fail, and a cut between records must load,
      // since running out of input where a block tag could stand simply ends the paragraph.
      EXPECT_EQ(status == kKrIOStatusSuccess, whole) << version << " cut at " << cut << " of " << bytes.size();
      if (status != kKrIOStatusSuccess) {
        // A refused load leaves an error behind, which has to be cleared before the next prefix is
        // tried.
        KrErrorReset();
        continue;
      }
      // What was read still covers the text.
      KrTestDescribe(&loaded);
    }
  }
}

TEST_F(ParagraphRecordTest, HostileRecordsAreRefused) {
  struct Case {
    const char *what;
    uint32_t version;
    const char *hex;
  };
  // Each row breaks one length, count or offset. The first block starts at 3 in a text of 2. The
  // 8100 block starts at byte 6, while two units end at byte 4. An attribute length of 1 cannot
  // hold the two flag bytes. The tab stop counts are 7FFF, with a single stop present, and 8000,
  // which is negative as a signed 16-bit number.
  const Case kCases[] = {
      {"a block starting past the text", 2400, "0C 00 02 61 62 0D 00 00 00 00 00 03 00 00"},
      {"a UTF-8 block starting past the text", 8100, "0C 00 02 61 62 0D 27 00 00 08 FF FF 00 00 00 06 00 00 00 00"},
      // The extension length says 2 bytes, the flags alone take 4.
      {"an extension length shorter than its fields", 7000,
       "0C 00 02 61 62 1B 00 02 27 00 80 08 FF FF 00 00 00 00 00 04"},
      {"an attribute length shorter than its fields", 7000, "1A 00 01 61 00 01 00 08 00"},
      {"a tab stop count beyond the record", 7000, "1A 00 01 61 00 06 00 80 7F FF 00 0A"},
      {"a negative tab stop count", 7000, "1A 00 01 61 00 04 00 80 80 00"},
      {"a text longer than the input", 7000, "0C 00 09 61"},
      {"a legacy text longer than the input", 2400, "0C FF FF 61 62"},
      {"a block cut short", 8100, "0C 00 02 61 62 0D 27 00 00 08 FF FF 00 00"},
      {"an attribute length past the input", 7000, "1A 00 01 61 00 10 00 00 00 00"},
      {"an extension length past the input", 7000, "0C 00 01 61 1B 00 30 27 00 00 08 FF FF 00 00 00 00 00 02"},
  };
  for (const Case &item : kCases) {
    KrTestStream input(KrTestHexBytes(item.hex));
    KrParagraph paragraph;
    EXPECT_NE(Load(input, item.version, paragraph), kKrIOStatusSuccess) << item.what;
    KrErrorReset();
  }
}

TEST_F(ParagraphRecordTest, AttributesOfALaterVersionAreSkipped) {
  // Left indent 7, no high presence bits, then two bytes of a later
  // addition.
  KrTestStream input(KrTestHexBytes("1A 00 01 61 00 08 00 08 00 07 00 00 CC DD 0D 27 00 00 08 FF FF 00 00 00 02"));
  KrParagraph paragraph;
  ASSERT_EQ(Load(input, 7000, paragraph), kKrIOStatusSuccess);
  EXPECT_EQ(paragraph.getLeftIndent(), 7);
  EXPECT_EQ(KrTestDescribe(&paragraph), "a");
}

}  // namespace

TEST_F(ParagraphRecordTest, AParagraphSetNotHiddenComesBackNotHidden) {
  for (bool hidden : {false, true}) {
    KrParagraph *paragraph = KrTestMakeParagraph("a");
    // Hidden is set explicitly in both passes. A loader that took the mere presence of the
    // attribute for its value would bring false back as true. The indent, set as well, shows that
    // the other attributes still come through.
    ASSERT_TRUE(paragraph->setHidden(hidden, true));
    ASSERT_TRUE(paragraph->setLeftIndent(3, true));
    AddFonts(paragraph);
    KrTestStream output;
    ASSERT_EQ(paragraph->save(output, 7000), kKrIOStatusSuccess);
    KrTestStream input(output.bytes());
    KrParagraph loaded;
    ASSERT_EQ(Load(input, 7000, loaded), kKrIOStatusSuccess);
    EXPECT_EQ(loaded.getHidden(), hidden);
    EXPECT_EQ(loaded.getLeftIndent(), 3);
    delete paragraph;
  }
}

TEST_F(ParagraphRecordTest, OldFilesMarkBlocksOfAParagraphInSeveralSegments) {
  struct Case {
    uint32_t version;
    int segments;
    bool marked;
  };
  const Case kCases[] = {{2400, 2, true}, {5500, 2, true}, {5500, 1, false}, {5500, 0, false}, {7000, 2, false}};
  for (const Case &item : kCases) {
    KrParagraph *paragraph = KrTestMakeParagraph("ab:b|cd");
    for (int i = 0; i < item.segments; ++i) paragraph->appendSegment(new KrSegment(nullptr));
    // Only the first block is put into a segment, so only it can be marked. The mark needs an old
    // version and more than one segment: 5500 with two segments sets it, 5500 with one does not,
    // nor does 7000 with two.
    if (item.segments > 0) paragraph->getBlocks()->setSegment(paragraph->getSegments());
    AddFonts(paragraph);
    KrTestStream output;
    ASSERT_EQ(paragraph->save(output, item.version), kKrIOStatusSuccess);
    KrTestStream input(output.bytes());
    KrParagraph loaded;
    ASSERT_EQ(Load(input, item.version, loaded), kKrIOStatusSuccess);
    EXPECT_EQ(loaded.getBlocks()->hasFlag(kKrBlockFlagManySegments), item.marked) << item.version;
    EXPECT_FALSE(loaded.getBlocks()->next()->hasFlag(kKrBlockFlagManySegments)) << item.version;
    delete paragraph;
  }
}

TEST_F(ParagraphRecordTest, RecordsAreWrittenByteForByte) {
  struct Case {
    const char *what;
    uint32_t version;
    const char *paragraph;
    const char *hex;
  };
  // The only font-table entry is the unicode one of the blocks' font, at
  // index 0.
  const Case kCases[] = {
      {"native text of an old file, no font index", 2400, "a", "0C 00 01 61 0D 00 00 00 00 00 00 00 01"},
      {"UTF-8 text: the unicode bit forces a font index with every font bit set", 7000, "a",
       "0C 00 01 61 0D 27 00 00 08 00 00 00 00 00 02"},
      {"wide ranges", 8100, "a", "0C 00 01 61 0D 27 00 00 08 00 00 00 00 00 00 00 00 00 02"},
      {"a bold run sets its style: its style bit is clear in the file", 7000, "a|b:b",
       "0C 00 02 61 62 0D 27 00 00 08 00 00 00 00 00 02 0D 23 00 00 08 00 01 00 02 00 02"},
  };
  for (const Case &item : kCases) {
    KrParagraph *paragraph = KrTestMakeParagraph(item.paragraph);
    // Only unicode forms are added, so no native entry takes index 0. In the last row the bold run
    // has a font entry of its own, hence its index 00 01, and its range 00 02 00 02 is counted in
    // UTF-16 bytes: one unit in, one unit long.
    AddFonts(paragraph, {true});
    KrTestStream output;
    ASSERT_EQ(paragraph->save(output, item.version), kKrIOStatusSuccess) << item.what;
    EXPECT_EQ(output.bytes(), KrTestHexBytes(item.hex)) << item.what;
    delete paragraph;
    // Cleared after each row, so that the next one's indices do not depend on the fonts of the
    // rows before it.
    KrStackFileFontTableClear();
  }
}
