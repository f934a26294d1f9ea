// The stack file font table: its written forms, the comma suffix of unicode
// entries, the fallback entry, collecting the fonts of an object tree, and
// damaged tables refused.
#include "engine/objects/font-table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/objects/field.h"
#include "engine/objects/io.h"
#include "engine/objects/paragraph.h"
#include "engine/objects/tests/paragraph-fixture.h"
#include "engine/objects/tests/object-fixture.h"
#include "engine/objects/tests/stream-bytes.h"
#include "foundation/memory.h"
#include "foundation/name.h"
#include "foundation/string.h"

namespace {

// Gives "" both for a null name and for one that fails to convert. The conversion hands over a
// buffer that has to be deallocated here, so its bytes are copied by count into the result first.
std::string Text(__KrName *name) {
  char *bytes = nullptr;
  uint32_t length = 0;
  if (name == nullptr || !KrStringConvertToUTF8(KrNameGetString(name), bytes, length)) return "";
  std::string text(bytes, length);
  KrMemoryDeallocate(bytes);
  return text;
}

// One table entry as plain values. The defaulted comparison lets a test check the name, style,
// size and unicode flag in a single expectation.
struct Entry {
  std::string name;
  uint16_t style;
  uint16_t size;
  bool unicode;
  bool operator==(const Entry &) const = default;
};

Entry GetEntry(uint16_t index) {
  __KrName *name;
  Entry entry;
  // The name and the entry's numbers are unset before this call, so the helper relies on every
  // output being written, also for an index past the end. The name is not released here.
  KrStackFileFontTableGetEntry(index, name, entry.style, entry.size, entry.unicode);
  entry.name = Text(name);
  return entry;
}

class FontTableTest : public KrObjectTest {
 protected:
  void SetUp() override {
    KrObjectTest::SetUp();
    // The table, the byte order and the charset flag are globals that outlive a test, so each test
    // sets them again. With the swap on, the numbers in the hex strings stand high byte first.
    KrSwapByteOrder = 1;
    KrReadingMacCharset = 0;
    KrStackFileFontTableClear();
  }
  void TearDown() override {
    KrStackFileFontTableClear();
    KrObjectTest::TearDown();
  }

  uint16_t add(const char *font, uint16_t style, uint16_t size, bool unicode) {
    __KrName *name = KrTestName(font);
    // The last argument asks for a new entry when no equal one exists. The local name is released
    // straight after, and the tests still read the font's name from the table later.
    uint16_t index = KrStackFileFontTableAdd(name, style, size, unicode, true);
    KrValueRelease(name);
    return index;
  }
};

TEST_F(FontTableTest, UnicodeEntriesCarryTheCommaSuffixInEachForm) {
  struct Case {
    uint32_t version;
    const char *hex;
  };
  // One hex string is both the expected output of the save and the input of the load, so the two
  // are checked against fixed bytes and not just against each other.
  const Case kCases[] = {
      {8000, "00 02 00 0C 00 55 00 05 41 72 69 61 6C 00 0C 00 55 00 0D 41 72 69 61 6C 2C 75 6E 69 63 6F 64 65"},
      {5500,
       "00 02 00 0C 00 55 00 06 41 72 69 61 6C 00 00 0C 00 55 00 0E 41 72 69 61 6C 2C 75 6E 69 63 6F 64 65 00"},
  };
  for (const Case &item : kCases) {
    KrStackFileFontTableClear();
    EXPECT_EQ(add("Arial", 0x55, 12, false), 0);
    // The unicode flag is part of what makes an entry: the same font, style and size with the flag
    // set gets index 1. Adding the first combination again gives 0 and appends nothing.
    EXPECT_EQ(add("Arial", 0x55, 12, true), 1);
    EXPECT_EQ(add("Arial", 0x55, 12, false), 0);
    KrTestStream stream;
    ASSERT_EQ(KrStackFileFontTableSave(stream, item.version), kKrIOStatusSuccess);
    EXPECT_EQ(stream.hex(), item.hex) << item.version;

    KrTestStream source(KrTestHexBytes(item.hex));
    // The table still holds the two added entries here. The count of 2 afterwards, and not 4,
    // shows that loading replaces the contents.
    ASSERT_EQ(KrStackFileFontTableLoad(source, item.version), kKrIOStatusSuccess);
    ASSERT_EQ(KrStackFileFontTableGetCount(), 2u);
    EXPECT_EQ(GetEntry(0), (Entry{"Arial", 0x55, 12, false}));
    EXPECT_EQ(GetEntry(1), (Entry{"Arial", 0x55, 12, true}));
  }
}

TEST_F(FontTableTest, AnyTextAfterACommaMeansUnicode) {
  KrTestStream source(KrTestHexBytes("00 01 00 09 00 01 00 0A 54 61 68 6F 6D 61 2C 66 6F 6F"));
  ASSERT_EQ(KrStackFileFontTableLoad(source, 8100), kKrIOStatusSuccess);
  // The name comes back cut before the comma; the text after it does nothing but set the unicode
  // flag.
  EXPECT_EQ(GetEntry(0), (Entry{"Tahoma", 1, 9, true}));
}

TEST_F(FontTableTest, AnIndexPastTheEndGivesTheFallback) {
  add("A", 0, 10, false);
  add("B", 0, 10, false);
  add("C", 0, 10, false);
  // Three entries use the indices 0 to 2. Index 5 gives fixed values that were never added, while
  // 2, the last valid index, still gives its own entry.
  EXPECT_EQ(GetEntry(5), (Entry{"Helvetica", 0x55, 14, false}));
  EXPECT_EQ(GetEntry(2), (Entry{"C", 0, 10, false}));
}

TEST_F(FontTableTest, FindGivesTheLastEntryForAMissingFont) {
  __KrName *missing = KrTestName("Missing");
  // An empty table has no last entry to fall back on, so the answer is 0xFFFF.
  EXPECT_EQ(KrStackFileFontTableFind(missing, 0, 10, false), 0xFFFF);
  add("A", 0, 10, false);
  add("B", 0, 10, false);
  // A miss gives 1 here, the same index a search for "B" would give, so a caller can't tell a miss
  // from a hit by the result alone.
  EXPECT_EQ(KrStackFileFontTableFind(missing, 0, 10, false), 1);
  // With the last argument false, a missing font is not appended and the answer is the one the
  // search gives.
  EXPECT_EQ(KrStackFileFontTableAdd(missing, 0, 10, false, false), 1);
  __KrName *a = KrTestName("A");
  EXPECT_EQ(KrStackFileFontTableFind(a, 0, 10, false), 0);
  // Names compare exactly.
  __KrName *lower = KrTestName("a");
  EXPECT_EQ(KrStackFileFontTableFind(lower, 0, 10, false), 1);
  KrValueRelease(lower);
  KrValueRelease(a);
  KrValueRelease(missing);
}

TEST_F(FontTableTest, TheTableGrowsPastItsFirstStorage) {
  char font[16];
  for (int i = 0; i < 70; ++i) {
    snprintf(font, sizeof font, "F%d", i);
    // The size differs for each font, running from 1 to 70, so an entry that lands in the wrong
    // place shows in its size as well as its name.
    EXPECT_EQ(add(font, 0, uint16_t(i + 1), false), i);
  }
  // Reading starts only after the last add, so entries stored before the table grew are checked in
  // their final storage.
  for (int i = 0; i < 70; ++i) {
    snprintf(font, sizeof font, "F%d", i);
    EXPECT_EQ(GetEntry(uint16_t(i)), (Entry{font, 0, uint16_t(i + 1), false}));
  }
}

TEST_F(FontTableTest, BuildingCollectsTheFontsObjectsSetThemselves) {
  KrTestCard *card = new KrTestCard(&alive);
  KrButton *plain = make<KrButton>();
  KrButton *sized = make<KrButton>();
  KrButton *unicode = make<KrButton>();
  card->adopt(plain);
  card->adopt(sized);
  card->adopt(unicode);
  __KrName *font = KrTestName("Courier");
  // The flag says which arguments count: the size passed is 0, yet the card's entry below has size
  // 14.
  ASSERT_TRUE(card->setFontAttributes(kKrObjectFontOwnFont, font, 0, 0));
  KrValueRelease(font);
  ASSERT_TRUE(sized->setFontAttributes(kKrObjectFontOwnSize, nullptr, 20, 0));
  unicode->setWantsUnicodeFont(true);

  KrStackFileFontTableBuild(card, 0);
  // The four objects give three entries: the card, the button with its own size and the button
  // wanting unicode. The plain button adds nothing, as it has no font setting of its own.
  ASSERT_EQ(KrStackFileFontTableGetCount(), 3u);
  EXPECT_EQ(GetEntry(0), (Entry{"Courier", 0, 14, false}));
  EXPECT_EQ(GetEntry(1), (Entry{"Courier", 0, 20, false}));
  EXPECT_EQ(GetEntry(2), (Entry{"Courier", 0, 14, true}));
  // Building also stores in each collected object the index of its entry.
  EXPECT_EQ(sized->getFontIndex(), 1);
  for (KrObject *child : card->children) delete child;
  delete card;
}

// A field holding one paragraph of text, which its walk visits.
class TextField : public KrField {
 public:
  // Not owned by the field: the test deletes the paragraph at the end of each round.
  KrParagraph *text = nullptr;
  // Options and part are ignored, and the paragraph is always visited with options 0.
  bool visitChildren(uint32_t options, uint32_t part, KrObjectVisitor *visitor) override {
    return text->visit(0, visitor);
  }
};

TEST_F(FontTableTest, FieldTextFontsAreCollectedSoThatItsBlocksReadBackInTheirFonts) {
  for (uint32_t version : {2400u, 5500u, 7000u, 8100u}) {
    KrTestCard *card = new KrTestCard(&alive);
    __KrName *courier = KrTestName("Courier");
    ASSERT_TRUE(card->setFontAttributes(kKrObjectFontOwnFont, courier, 0, 0));
    KrValueRelease(courier);
    TextField field;
    // The field sets no font itself, so text without a font of its own takes the card's Courier
    // through this parent link.
    field.setParent(card);
    // Native text: old files store it as native runs.
    field.text = KrTestMakeParagraph("plain |bold:b|times");
    field.text->setField(&field);
    KrBlock *times = field.text->getLastBlock();
    __KrName *name = KrTestName("Times");
    ASSERT_TRUE(times->setFontName(name) && times->setFontSize(18, true));
    KrValueRelease(name);

    // The table is built before anything is saved, and written ahead of the paragraph, because the
    // load below needs the fonts in place before it reads the blocks.
    KrStackFileFontTableBuild(&field, 0);
    KrTestStream output;
    ASSERT_EQ(KrStackFileFontTableSave(output, version), kKrIOStatusSuccess) << version;
    ASSERT_EQ(field.text->save(output, version), kKrIOStatusSuccess) << version;
    // Emptying the table means the fonts found after loading can only have come from the stream.
    KrStackFileFontTableClear();

    KrTestStream input(output.bytes());
    ASSERT_EQ(KrStackFileFontTableLoad(input, version), kKrIOStatusSuccess) << version;
    uint8_t tag = 0;
    // The paragraph's save writes a tag byte first, which its load does not read itself. It is
    // taken off here and decides the load's last argument.
    ASSERT_EQ(KrIOReadUInt8(tag, input), kKrIOStatusSuccess);
    KrParagraph loaded;
    loaded.setField(&field);
    ASSERT_EQ(loaded.load(input, version, tag == 26), kKrIOStatusSuccess) << version;
    EXPECT_EQ(KrTestDescribe(&loaded), "plain |bold:b|times") << version;
    KrBlock *a = field.text->getBlocks();
    KrBlock *b = loaded.getBlocks();
    for (int i = 0; i < 3; ++i, a = a->next(), b = b->next()) {
      __KrName *name_a, *name_b;
      uint16_t size_a, size_b, style_a, style_b;
      // What is compared is the font each block ends up with, inherited or its own, since the
      // indices stored in the blocks are only a means to that.
      a->getEffectiveFont(nullptr, name_a, size_a, style_a);
      b->getEffectiveFont(nullptr, name_b, size_b, style_b);
      EXPECT_EQ(Text(name_b), Text(name_a)) << version << " block " << i;
      EXPECT_EQ(size_b, size_a) << version << " block " << i;
      EXPECT_EQ(style_b, style_a) << version << " block " << i;
    }
    delete field.text;
    delete card;
  }
}

TEST_F(FontTableTest, ADamagedTableIsRefused) {
  const char *hex = "00 02 00 0C 00 55 00 05 41 72 69 61 6C 00 0C 00 55 00 0D 41 72 69 61 6C 2C 75 6E 69 63 6F 64 65";
  std::vector<uint8_t> bytes = KrTestHexBytes(hex);
  // Every length short of the whole is tried, from an empty stream to one byte missing. The full
  // length is left out because it loads.
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    KrTestStream source(std::vector<uint8_t>(bytes.begin(), bytes.begin() + cut));
    EXPECT_EQ(KrStackFileFontTableLoad(source, 8000), kKrIOStatusError) << cut;
  }
  // A count far beyond the bytes fails once they run out.
  bytes[0] = 0xFF;
  // Only the high byte of the count was changed, so the table now claims 0xFF02 entries, 65282,
  // with bytes for two.
  KrTestStream source(bytes);
  EXPECT_EQ(KrStackFileFontTableLoad(source, 8000), kKrIOStatusError);
}

}  // namespace
