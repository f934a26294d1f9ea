// The base object record: the fields each version writes, the optional
// fields and the extended block, a round trip of every field in every
// version, and damaged records refused without a crash.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/objects/behaviour-registry.h"
#include "engine/objects/control-record.h"
#include "engine/objects/font-table.h"
#include "engine/objects/io.h"
#include "engine/objects/object-classes.h"
#include "engine/objects/object-stream.h"
#include "engine/objects/tests/object-fixture.h"
#include "engine/objects/tests/stream-bytes.h"
#include "foundation/memory.h"
#include "foundation/name.h"
#include "foundation/string.h"

namespace {

// Chosen to fall on both sides of the format changes checked below: 2400 has no check byte and
// loses ink and blend level, 5500 moves a long script behind the rectangle, and 7000 keeps it in
// its usual place. 8100 also keeps names that 5500 cannot hold.
const uint32_t kVersions[] = {2400, 2700, 5500, 7000, 8000, 8100};

// A null string and a failed conversion both come back as "", so an expectation through this
// helper cannot tell a missing string from an empty one. Where that matters, test the pointer
// itself.
std::string Text(__KrString *string) {
  char *bytes = nullptr;
  uint32_t length = 0;
  if (string == nullptr || !KrStringConvertToUTF8(string, bytes, length)) return "";
  std::string text(bytes, length);
  // The conversion hands over its buffer, so it is freed once the bytes have been copied into the
  // std::string.
  KrMemoryDeallocate(bytes);
  return text;
}

std::string Text(__KrName *name) { return Text(KrNameGetString(name)); }

// A string of UTF-8 text; the caller releases it.
__KrString *Utf8(const std::string &text) {
  // These helpers return a value, and gtest's ASSERT macros compile only in void functions. EXPECT
  // records the failure and the function carries on.
  __KrString *string = nullptr;
  EXPECT_TRUE(KrStringCreateWithBytes(text.data(), uint32_t(text.size()), kKrStringEncodingUTF8, false, string));
  return string;
}

// KrNameCreateAndRelease takes over the string that Utf8 created, so just the name is left for the
// caller to release.
__KrName *Name(const std::string &text) {
  __KrName *name = nullptr;
  EXPECT_TRUE(KrNameCreateAndRelease(Utf8(text), name));
  return name;
}

// A clip whose plain fields the test sets directly, and whose record is the
// object record alone (the samples after it are the clip's own).
class RecordClip : public KrProbe<KrAudioClip> {
 public:
  using KrProbe<KrAudioClip>::KrProbe;

  // The fixture calls save and load through a KrObject pointer. These overrides send that virtual
  // call to the base versions, so the stream holds the object record and nothing of the clip's
  // own.
  KrIOStatus save(KrStream *stream, uint32_t part, bool force_extended, uint32_t version) override {
    return KrObject::save(stream, part, force_extended, version);
  }
  KrIOStatus load(KrStream *stream, uint32_t version) override { return KrObject::load(stream, version); }

  // Writes the members without going through setters. It must stay void for its ASSERT macros, and
  // a failed ASSERT leaves this method, not the calling test.
  void setPlainFields(bool new_ink) {
    KrObjectColor colors[] = {{0xFFFF, 0, 0}, {0, 0x8000, 0xFFFF}};
    ASSERT_TRUE(KrMemoryNewArray(2, m_colors));
    // Two slots are made but just the first is filled. The round trip expects the second to come
    // back as null, so a colour without a name is covered too.
    ASSERT_TRUE(KrMemoryNewArray(2, m_color_names));
    m_colors[0] = colors[0];
    m_colors[1] = colors[1];
    m_color_names[0] = Utf8("red");
    m_color_count = 2;
    ASSERT_TRUE(KrMemoryNewArray(1, m_patterns));
    m_patterns[0].image_id = 1001;
    m_pattern_count = 1;
    m_color_pattern_mask = 0x0103;
    m_rectangle = {-10, 20, 300, 200};
    m_border_width = 5;
    m_shadow_offset = -2;
    // Ink 30 and blend level 40 are values that do not survive before 2700, where they read back
    // as 3 and 100. Other values here may need other expectations in the round trip test.
    m_ink = new_ink ? 30 : 7;
    m_blend_level = 40;
    m_alt_id = 9;
    m_option_flags = kKrObjectOptionCantSelect | kKrObjectOptionHideFocusBorder;
    m_theme = 2;
    m_theme_class = 2;
    __KrString *tooltip = Utf8("tip");
    // The member takes its own reference, so the one from Utf8 is given up straight after.
    KrValueAssign(m_tooltip, tooltip);
    KrValueRelease(tooltip);
  }
  void setTooltip(__KrString *tooltip) { KrValueAssign(m_tooltip, tooltip); }
};

class ObjectRecordTest : public KrObjectTest {
 protected:
  void SetUp() override {
    KrObjectTest::SetUp();
    // These are globals that some tests change and do not put back, so each test starts by setting
    // them. The hex strings and byte offsets below count on this setting: id 5 is written as 00 00
    // 00 05.
    KrSwapByteOrder = 1;
    KrReadingMacCharset = 0;
    KrSaveOffset = {0, 0};
  }
  void TearDown() override {
    // The font table and the parent scripts are shared between objects as well, so they are
    // emptied before the base fixture is torn down.
    KrStackFileFontTableClear();
    KrSaveOffset = {0, 0};
    KrParentScriptFinalize();
    KrObjectTest::TearDown();
  }

  RecordClip *makeClip() { return new RecordClip(&alive); }

  // Passes part 0, so the object's id is written. Records with fonts of their own also need
  // KrStackFileFontTableBuild to be called before this.
  std::vector<uint8_t> save(KrObject *object, uint32_t version, bool force = false) {
    KrTestStream stream;
    EXPECT_EQ(object->save(stream, 0, force, version), kKrIOStatusSuccess);
    return stream.bytes();
  }

  // Reads the bytes into a fresh clip, which the caller deletes.
  KrIOStatus load(const std::vector<uint8_t> &bytes, uint32_t version, KrObject *&r_object) {
    KrTestStream stream(bytes);
    // The object is handed out before the load is tried, so the caller has one to delete after a
    // refused record too.
    r_object = makeClip();
    KrIOStatus status = r_object->load(stream, version);
    // A record that loads must also be used up to its last byte. This holds for the damaged
    // records as well: one that is accepted but leaves bytes behind fails its test.
    if (status == kKrIOStatusSuccess) {
      EXPECT_TRUE(KrStreamIsAtEnd(stream)) << "record not read to its end";
    }
    return status;
  }

  void setScript(KrObject *object, const std::string &text) {
    __KrString *script = Utf8(text);
    object->setScriptText(script);
    KrValueRelease(script);
  }

  // Everything of the base record that can be set, with a script of length.
  RecordClip *makeFull(uint32_t script_length = 30) {
    RecordClip *object = makeClip();
    object->setPlainFields(true);
    object->setId(7);
    __KrName *name = Name("Main");
    object->setName(name);
    KrValueRelease(name);
    setScript(object, std::string(script_length, 'x'));
    __KrName *stack = Name("Lib");
    EXPECT_TRUE(object->setParentScriptReference(1003, stack));
    KrValueRelease(stack);
    __KrName *font = Name("Arial");
    // Size and font are the object's own but style is not. Such a partial set needs the font flags
    // in the extended block, so a full object also covers that path.
    EXPECT_TRUE(object->setFontAttributes(kKrObjectFontOwnSize | kKrObjectFontOwnFont, font, 12, 0));
    KrValueRelease(font);
    object->setTextHeight(16);
    return object;
  }
};

TEST_F(ObjectRecordTest, ADefaultObjectWritesOnlyTheFixedFields) {
  KrObject *object = makeClip();
  object->setId(5);
  // The 24 expected bytes are the id (4), the empty name (2), the flags (4), the empty colour and
  // pattern data (4), the extra flags (2) and the rectangle (8). Later tests index into records by
  // these same positions.
  for (uint32_t version : kVersions) {
    std::vector<uint8_t> bytes = save(object, version);
    // Id, empty name, flags, no colours, extra flags 0 and the rectangle;
    // from 2700 the check byte.
    std::vector<uint8_t> expected =
        KrTestHexBytes("00 00 00 05 00 00 00 00 09 60 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
    // The check byte is removed before the comparison, so its length is tested here but not its
    // value.
    if (version >= 2700) {
      ASSERT_EQ(bytes.size(), expected.size() + 1) << version;
      bytes.pop_back();
    }
    EXPECT_EQ(bytes, expected) << version;
  }
  delete object;
}

TEST_F(ObjectRecordTest, ASavedPartWritesNoIdAndRectanglesMoveByTheSaveOffset) {
  KrObject *object = makeClip();
  object->setId(5);
  KrTestStream stream;
  KrSaveOffset = {10, -3};
  ASSERT_EQ(object->save(stream, 1002, false, 8100), kKrIOStatusSuccess);
  // The text from hex() takes three characters a byte, so 11 characters show four bytes. The part
  // number 1002 makes the id come out as zero, although the object's id is 5.
  EXPECT_EQ(stream.hex().substr(0, 11), "00 00 00 00");
  // The rectangle starts at byte 16. The default position 0, 0 moved by 10, -3 gives 00 0A and, as
  // a 16-bit negative, FF FD.
  EXPECT_EQ(stream.hex().substr(16 * 3, 11), "00 0A FF FD");
  delete object;
}

TEST_F(ObjectRecordTest, EveryFieldSurvivesARoundTripInEveryVersion) {
  for (uint32_t version : kVersions) {
    SCOPED_TRACE(version);
    RecordClip *source = makeFull();
    // The font record refers to the font by its index in this table, so the table is built before
    // the save and stays in place while the record is loaded.
    KrStackFileFontTableBuild(source, 0);
    std::vector<uint8_t> bytes = save(source, version);
    KrObject *loaded = nullptr;
    ASSERT_EQ(load(bytes, version, loaded), kKrIOStatusSuccess);

    EXPECT_EQ(loaded->getId(), 7u);
    EXPECT_EQ(Text(loaded->getName()), "Main");
    EXPECT_EQ(loaded->getFlags(), source->getFlags());
    EXPECT_EQ(Text(loaded->getScript()), Text(source->getScript()));
    EXPECT_EQ(loaded->getColorPatternMask(), 0x0103);
    ASSERT_EQ(loaded->getColorCount(), 2);
    EXPECT_EQ(loaded->getColors()[1].green, 0x8000);
    EXPECT_EQ(Text(loaded->getColorNames()[0]), "red");
    // Compared with null directly, since Text would give "" for an empty name too.
    EXPECT_EQ(loaded->getColorNames()[1], nullptr);
    ASSERT_EQ(loaded->getPatternCount(), 1);
    EXPECT_EQ(loaded->getPatterns()[0].image_id, 1001u);
    KrRectangle rectangle = loaded->getRectangle();
    EXPECT_EQ(rectangle.x, -10);
    EXPECT_EQ(rectangle.y, 20);
    EXPECT_EQ(rectangle.width, 300);
    EXPECT_EQ(rectangle.height, 200);
    EXPECT_EQ(loaded->getBorderWidth(), 5);
    EXPECT_EQ(loaded->getShadowOffset(), -2);
    EXPECT_EQ(Text(loaded->getTooltip()), "tip");
    EXPECT_EQ(loaded->getAltId(), 9);
    // Before 2700, ink 30 is stored in a form that reads back as 3, and the blend level is not
    // kept, so the reader reports 100 instead of 40.
    EXPECT_EQ(loaded->getInk(), version < 2700 ? 3 : 30);
    EXPECT_EQ(loaded->getBlendLevel(), version < 2700 ? 100 : 40);
    EXPECT_EQ(loaded->getOptionFlags(), kKrObjectOptionCantSelect | kKrObjectOptionHideFocusBorder);
    EXPECT_EQ(loaded->getTheme(), 2u);
    EXPECT_EQ(loaded->getThemeClass(), 2u);
    ASSERT_NE(loaded->getParentScript(), nullptr);
    EXPECT_EQ(loaded->getParentScript()->getId(), 1003u);
    EXPECT_EQ(Text(loaded->getParentScript()->getStackName()), "Lib");
    EXPECT_EQ(loaded->getTextHeight(), 16);
    // Masked to the three ownership bits, so other font flags do not affect the result. Style must
    // not appear among the object's own attributes.
    EXPECT_EQ(loaded->getFontFlags() & kKrObjectFontOwnAttributes, kKrObjectFontOwnSize | kKrObjectFontOwnFont);
    __KrName *font;
    uint16_t size, style;
    // The font name returned here is not released, unlike those made by Name.
    loaded->getFontAttributes(font, size, style);
    EXPECT_EQ(Text(font), "Arial");
    EXPECT_EQ(size, 12);

    // Written again, the record is the same bytes.
    EXPECT_EQ(save(loaded, version), bytes);
    delete loaded;
    delete source;
    // Done inside the loop, after both objects that refer to the parent script are deleted, so the
    // next version starts without it.
    KrParentScriptFinalize();
  }
}

// Primitives follow the byte-order setting; the extended block's length,
// written back after the block, must follow it too.
TEST_F(ObjectRecordTest, TheBlockLengthFollowsTheByteOrderSetting) {
  // SetUp sets this back to 1 for the next test. The bytes are not compared with fixed hex here:
  // saving and loading under the same setting must agree.
  KrSwapByteOrder = 0;
  for (uint32_t version : {8100u, 5500u}) {
    SCOPED_TRACE(version);
    RecordClip *source = makeFull();
    KrStackFileFontTableBuild(source, 0);
    std::vector<uint8_t> bytes = save(source, version);
    KrObject *loaded = nullptr;
    ASSERT_EQ(load(bytes, version, loaded), kKrIOStatusSuccess);
    EXPECT_EQ(Text(loaded->getTooltip()), "tip");
    EXPECT_EQ(save(loaded, version), bytes);
    delete loaded;
    delete source;
    KrParentScriptFinalize();
  }
}

TEST_F(ObjectRecordTest, TextOutsideTheNativeSetSurvivesWhereTheFormHoldsIt) {
  struct Case {
    uint32_t version;
    bool name_kept;
    bool tooltip_kept;
  };
  // At 5500 the tooltip can hold the text while the name still cannot, so the two fields are
  // tracked separately.
  const Case kCases[] = {{2700, false, false}, {5500, false, true}, {8100, true, true}};
  const std::string text = "\xC5\x9C\xE2\x82\xAC";
  for (const Case &item : kCases) {
    RecordClip *source = makeClip();
    __KrName *name = Name(text);
    source->setName(name);
    KrValueRelease(name);
    __KrString *tooltip = Utf8(text);
    source->setTooltip(tooltip);
    KrValueRelease(tooltip);
    KrObject *loaded = nullptr;
    ASSERT_EQ(load(save(source, item.version), item.version, loaded), kKrIOStatusSuccess);
    // The comparison works both ways: a text that survives where the table says it is lost fails
    // the test as well.
    EXPECT_EQ(Text(loaded->getName()) == text, item.name_kept) << item.version;
    EXPECT_EQ(Text(loaded->getTooltip()) == text, item.tooltip_kept) << item.version;
    delete loaded;
    delete source;
  }
}

TEST_F(ObjectRecordTest, ALongScriptMovesBehindTheInkBefore7000) {
  // 70000 characters are more than a 16-bit length can count, which stops at 65535.
  const std::string script(70000, 's');
  for (uint32_t version : {5500u, 7000u}) {
    RecordClip *source = makeClip();
    setScript(source, script);
    std::vector<uint8_t> bytes = save(source, version);
    // Flags at 4 + 2 (the empty name); extra flags after the empty colour
    // table when the script is not field 5.
    uint32_t flags = uint32_t(bytes[6]) << 24 | bytes[7] << 16 | bytes[8] << 8 | bytes[9];
    // With an empty name and no font record, the flags are at bytes 6 to 9, the extra flags at 14
    // and 15, and the first data after the rectangle at 24. A name or a font of its own would
    // shift these positions.
    if (version == 5500) {
      EXPECT_EQ(flags & kKrObjectFlagScriptRecord, 0u);
      EXPECT_EQ((bytes[14] << 8 | bytes[15]) & 0x100, 0x100);
      // The 4-byte length after the rectangle: the text and its terminator.
      EXPECT_EQ(uint32_t(bytes[24]) << 24 | bytes[25] << 16 | bytes[26] << 8 | bytes[27], 70001u);
    } else {
      EXPECT_EQ(flags & kKrObjectFlagScriptRecord, kKrObjectFlagScriptRecord);
    }
    KrObject *loaded = nullptr;
    ASSERT_EQ(load(bytes, version, loaded), kKrIOStatusSuccess);
    EXPECT_EQ(Text(loaded->getScript()), script);
    // The flag is set again on loading, even at 5500 where the record itself had it clear. A
    // loaded object does not show where its script was stored.
    EXPECT_TRUE(loaded->getFlag(kKrObjectFlagScriptRecord));
    delete loaded;
    delete source;
  }
}

TEST_F(ObjectRecordTest, ABehaviourBefore7000CarriesTheScriptInTheBlockEndedByZero) {
  RecordClip *source = makeClip();
  setScript(source, "on x\nend x");
  __KrName *stack = Name("Lib");
  // Id 0 is a valid reference: after loading, the parent script must still exist and have the id
  // 0.
  ASSERT_TRUE(source->setParentScriptReference(0, stack));
  KrValueRelease(stack);
  std::vector<uint8_t> bytes = save(source, 5500);
  // Extra flags: the block and the script elsewhere.
  EXPECT_EQ(bytes[14] << 8 | bytes[15], 0x0110);
  // The length does not count its own four bytes or the check byte, so the record is 28 + length +
  // 1 bytes long and the block's last byte is at 28 + length - 1.
  uint32_t length = uint32_t(bytes[24]) << 24 | bytes[25] << 16 | bytes[26] << 8 | bytes[27];
  ASSERT_EQ(bytes.size(), 28 + length + 1);
  // The script is 10 characters and its terminator makes 11, which are bytes 28 to 38 at the very
  // start of the block.
  EXPECT_EQ(std::string(bytes.begin() + 28, bytes.begin() + 39), std::string("on x\nend x\0", 11));
  EXPECT_EQ(bytes[28 + length - 1], 0);

  KrObject *loaded = nullptr;
  ASSERT_EQ(load(bytes, 5500, loaded), kKrIOStatusSuccess);
  EXPECT_EQ(Text(loaded->getScript()), "on x\nend x");
  ASSERT_NE(loaded->getParentScript(), nullptr);
  EXPECT_EQ(loaded->getParentScript()->getId(), 0u);
  delete loaded;

  // Without the zero byte the record is refused.
  bytes[28 + length - 1] = 1;
  // load makes another clip, so the one from the good record has to be deleted before this call
  // and this one after it.
  ASSERT_EQ(load(bytes, 5500, loaded), kKrIOStatusError);
  delete loaded;
  delete source;
}

TEST_F(ObjectRecordTest, UnknownContentOfTheBaseSubBlockIsSkipped) {
  // Font flags (0x10) and an unknown bit 0x40 with three bytes of its own.
  std::vector<uint8_t> bytes = KrTestHexBytes(
      "00 00 00 01 00 00 00 00 09 60 00 00 00 00 00 10 00 00 00 00 00 00 00 00"
      "00 00 00 08 00 00 04 50 04 AA BB CC"
      "77");
  KrObject *loaded = nullptr;
  // The block length of 8 takes in the unknown bytes, so skipping them must leave the reader
  // exactly at the check byte. The end-of-stream test in load confirms it.
  ASSERT_EQ(load(bytes, 8100, loaded), kKrIOStatusSuccess);
  EXPECT_EQ(loaded->getFontFlags(), kKrObjectFontOwnSize);
  delete loaded;
}

// A block may claim every attribute as the object's own while the record
// gave it none: the chain then answers for all of them.
TEST_F(ObjectRecordTest, OwnFontFlagsWithoutAttributesReadTheInheritedFont) {
  std::vector<uint8_t> bytes = KrTestHexBytes(
      "00 00 00 01 00 00 00 00 09 60 00 00 00 00 00 10 00 00 00 00 00 00 00 00"
      "00 00 00 08 00 00 04 50 07 AA BB CC"
      "77");
  KrObject *loaded = nullptr;
  ASSERT_EQ(load(bytes, 8100, loaded), kKrIOStatusSuccess);
  __KrName *font = nullptr;
  // The starting values differ from the expected 14 and 0, so an output that getFontAttributes
  // leaves unset shows up.
  uint16_t size = 0, style = 1;
  loaded->getFontAttributes(font, size, style);
  EXPECT_EQ(Text(font), "Helvetica");
  EXPECT_EQ(size, 14);
  EXPECT_EQ(style, 0);
  delete loaded;
}

TEST_F(ObjectRecordTest, PartialTextAttributesNeedTheFontFlagsOfTheBlock) {
  struct Case {
    uint8_t which;
    bool extended;
  };
  // When all three attributes are the object's own, the font record is enough and the block is
  // left out. With size alone, the flags in the block have to say that font and style are
  // inherited.
  const Case kCases[] = {{kKrObjectFontOwnSize, true}, {kKrObjectFontOwnAttributes, false}};
  for (const Case &item : kCases) {
    RecordClip *source = makeClip();
    __KrName *font = Name("Courier");
    ASSERT_TRUE(source->setFontAttributes(item.which, font, 10, 1));
    KrValueRelease(font);
    KrStackFileFontTableBuild(source, 0);
    std::vector<uint8_t> bytes = save(source, 8100);
    EXPECT_TRUE(bytes[9] & kKrObjectFlagFontRecord);
    // Extra flags follow the font record (index and height).
    EXPECT_EQ((bytes[19] & 0x10) != 0, item.extended) << int(item.which);
    KrObject *loaded = nullptr;
    ASSERT_EQ(load(bytes, 8100, loaded), kKrIOStatusSuccess);
    EXPECT_EQ(loaded->getFontFlags() & kKrObjectFontOwnAttributes, item.which);
    // For a clip the flag describes the record, not the object, so it is gone after loading. The
    // next test shows that a stack keeps it.
    EXPECT_FALSE(loaded->getFlag(kKrObjectFlagFontRecord));
    __KrName *name;
    uint16_t size, style;
    loaded->getFontAttributes(name, size, style);
    EXPECT_EQ(size, 10);
    // With size alone as the object's own, "Courier" must not come through: the name is the
    // inherited one.
    EXPECT_EQ(Text(name), item.which == kKrObjectFontOwnSize ? "Helvetica" : "Courier");
    delete loaded;
    delete source;
    // Each case builds its own table, so the previous one is cleared first.
    KrStackFileFontTableClear();
  }
}

TEST_F(ObjectRecordTest, AStackKeepsItsFontIndexForItsRecord) {
  KrStack *stack = make<KrStack>();
  __KrName *font = Name("Courier");
  ASSERT_TRUE(stack->setFontAttributes(kKrObjectFontOwnAttributes, font, 10, 1));
  KrValueRelease(font);
  KrStackFileFontTableBuild(stack, 0);
  KrTestStream stream;
  // The qualified call bypasses the stack's own save, so just the base object record is written
  // and read.
  ASSERT_EQ(stack->KrObject::save(stream, 0, false, 8100), kKrIOStatusSuccess);
  std::vector<uint8_t> bytes = stream.bytes();
  KrStack *loaded = make<KrStack>();
  KrTestStream source(bytes);
  // Index 0 is the expected result, so the global is first given another value to prove that the
  // load wrote it.
  KrObjectLoadedFontIndex = 99;
  ASSERT_EQ(loaded->KrObject::load(source, 8100), kKrIOStatusSuccess);
  EXPECT_TRUE(loaded->getFlag(kKrObjectFlagFontRecord));
  EXPECT_EQ(KrObjectLoadedFontIndex, 0);
  delete loaded;
  delete stack;
}

// A font name ends at a comma, as the font table and the textFont property
// take it, so that the name read from an old record is one the table can
// write back.
TEST_F(ObjectRecordTest, TheOldestFilesHoldTheFontInPlace) {
  struct Case {
    const char *font_record;
    const char *font;
  };
  // A font record of height 15, size 11 and style 2 after the legacy string
  // of the font's name.
  const Case kCases[] = {
      {"00 06 54 69 6D 65 73 00 00 0F 00 0B 00 02", "Times"},
      {"00 0C 54 69 6D 65 73 2C 52 6F 6D 61 6E 00 00 0F 00 0B 00 02", "Times"},
  };
  for (const Case &c : kCases) {
    std::vector<uint8_t> bytes = KrTestHexBytes("00 00 00 01 00 00 00 00 09 68");
    // The record is put together from the id, empty name and flags, then the font record, then 14
    // zero bytes: colours and patterns (4), extra flags (2) and rectangle (8). A record this old
    // has no check byte, so nothing follows.
    for (const char *part : {c.font_record, "00 00 00 00 00 00 00 00 00 00 00 00 00 00"}) {
      const std::vector<uint8_t> more = KrTestHexBytes(part);
      bytes.insert(bytes.end(), more.begin(), more.end());
    }
    KrObject *loaded = nullptr;
    ASSERT_EQ(load(bytes, 1300, loaded), kKrIOStatusSuccess) << c.font_record;
    __KrName *name;
    uint16_t size, style;
    loaded->getFontAttributes(name, size, style);
    EXPECT_EQ(Text(name), c.font);
    EXPECT_EQ(size, 11);
    EXPECT_EQ(style, 2);
    EXPECT_EQ(loaded->getTextHeight(), 15);
    delete loaded;
  }
}

// Every cut of a full record, in every version, is refused with 2.
TEST_F(ObjectRecordTest, ACutRecordIsRefusedAtEveryByte) {
  for (uint32_t version : kVersions) {
    RecordClip *source = makeFull();
    KrStackFileFontTableBuild(source, 0);
    std::vector<uint8_t> bytes = save(source, version);
    // Starts with an empty stream and ends one byte short of the whole. From 2700 that last cut
    // takes away just the check byte, and the record must still be refused.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
      std::vector<uint8_t> part(bytes.begin(), bytes.begin() + cut);
      KrObject *loaded = nullptr;
      EXPECT_EQ(load(part, version, loaded), kKrIOStatusError) << version << " cut at " << cut;
      delete loaded;
    }
    delete source;
    KrParentScriptFinalize();
  }
}

// Length and count fields set to large values or a little off: refused, or
// read as something else, but never a crash or a read outside the bytes.
TEST_F(ObjectRecordTest, DamagedLengthsAreRefused) {
  for (uint32_t version : {5500u, 8100u}) {
    RecordClip *source = makeFull();
    KrStackFileFontTableBuild(source, 0);
    std::vector<uint8_t> bytes = save(source, version);
    // Stops before the last byte, which is the check byte in both of these versions.
    for (size_t at = 0; at + 1 < bytes.size(); ++at) {
      // The third value is one more than the original byte and wraps from 0xFF to 0. Where a byte
      // already holds 0xFF or 0x7F, one of the three leaves the record as it was, so success has
      // to be accepted too.
      for (uint8_t value : {uint8_t(0xFF), uint8_t(0x7F), uint8_t(bytes[at] + 1)}) {
        std::vector<uint8_t> damaged = bytes;
        damaged[at] = value;
        KrObject *loaded = nullptr;
        KrIOStatus status = load(damaged, version, loaded);
        EXPECT_TRUE(status == kKrIOStatusSuccess || status == kKrIOStatusError) << at;
        delete loaded;
      }
    }
    delete source;
    KrParentScriptFinalize();
  }
}

TEST_F(ObjectRecordTest, AnOverlongBlockLengthIsRefused) {
  std::vector<uint8_t> bytes = KrTestHexBytes(
      "00 00 00 01 00 00 00 00 09 60 00 00 00 00 00 10 00 00 00 00 00 00 00 00"
      "FF FF FF F0 00 00 01 10 04 77");
  KrObject *loaded = nullptr;
  // 0xFFFFFFF0 is 16 short of wrapping round in 32 bits: added to byte position 28 it would give
  // 12, which looks like a place inside the record. The length has to be refused, not wrapped.
  EXPECT_EQ(load(bytes, 8100, loaded), kKrIOStatusError);
  delete loaded;
}

TEST_F(ObjectRecordTest, AClassWithoutDataOfItsOwnWritesAnEmptySubBlockFirst) {
  RecordClip *source = makeClip();
  __KrName *stack = Name("Lib");
  ASSERT_TRUE(source->setParentScriptReference(4, stack));
  KrValueRelease(stack);
  KrTestStream stream;
  {
    KrObjectOutputStream output(stream);
    ASSERT_EQ(source->saveWithExtendedData(output, 0, 8100), kKrIOStatusSuccess);
    // The output is flushed before the bytes are taken from the stream, as the object stream may
    // still be holding some of them.
    ASSERT_EQ(output.flush(true), kKrIOStatusSuccess);
  }
  std::vector<uint8_t> bytes = stream.bytes();
  // These four zero bytes are the empty sub-block of the class. It comes before the base object's
  // data so that a reader can step over the class's part without knowing the class.
  EXPECT_EQ(stream.hex().substr(0, 11), "00 00 00 00");
  KrTestStream source_stream(bytes);
  KrObject *loaded = makeClip();
  KrObjectInputStream input(source_stream, uint32_t(bytes.size()), true);
  // The length passed is that of the whole stream, since these calls write the sub-blocks without
  // an object record around them.
  ASSERT_EQ(loaded->loadSkippingExtendedData(input, 8100, uint32_t(bytes.size())), kKrIOStatusSuccess);
  ASSERT_NE(loaded->getParentScript(), nullptr);
  EXPECT_EQ(loaded->getParentScript()->getId(), 4u);
  delete loaded;
  delete source;
}

// Stand-ins for the rendering layer's stored form of bitmap effects: three
// bytes, and one shared record.
uint8_t s_effects_record;
// The pointer is compared but not followed. It addresses a single byte, so code that handles
// effects must go through the hooks below.
KrBitmapEffects *StandInEffects() { return reinterpret_cast<KrBitmapEffects *>(&s_effects_record); }
// Must equal the number of bytes WriteEffects writes.
uint32_t MeasureEffects(const KrBitmapEffects *) { return 3; }
KrIOStatus WriteEffects(const KrBitmapEffects *, KrObjectOutputStream &stream) {
  const uint8_t bytes[] = {0xE1, 0xE2, 0xE3};
  return stream.writeBytes(bytes, 3);
}
KrIOStatus ReadEffects(KrBitmapEffects *&x_effects, KrObjectInputStream &stream) {
  uint8_t bytes[3];
  KrIOStatus status = stream.readBytes(bytes, 3);
  // If the bytes differ, x_effects is left as it was and the status is still success. The
  // comparison of getBitmapEffects in the test then reports the mismatch.
  if (status == kKrIOStatusSuccess && bytes[0] == 0xE1 && bytes[2] == 0xE3) x_effects = StandInEffects();
  return status;
}
// The record is a static variable, so there is nothing to free.
void FreeEffects(KrBitmapEffects *) {}

TEST_F(ObjectRecordTest, AControlKeepsItsEffectsAndLayerModeInTheBlock) {
  // The hooks are global, so the whole set is copied here and put back at the end.
  KrControlHooks saved = KrTheControlHooks;
  KrTheControlHooks.measure_effects = MeasureEffects;
  KrTheControlHooks.write_effects = WriteEffects;
  KrTheControlHooks.read_effects = ReadEffects;
  KrTheControlHooks.free_effects = FreeEffects;
  for (uint32_t version : {5500u, 8100u}) {
    KrButton *source = make<KrButton>();
    source->setBitmapEffects(StandInEffects());
    source->setLayerModeHint(kKrLayerModeScrolling);
    KrTestStream stream;
    ASSERT_EQ(source->save(stream, 0, false, version), kKrIOStatusSuccess);
    KrTestStream input(stream.bytes());
    KrButton *loaded = make<KrButton>();
    ASSERT_EQ(loaded->load(input, version), kKrIOStatusSuccess);
    EXPECT_TRUE(KrStreamIsAtEnd(input));
    EXPECT_EQ(loaded->getBitmapEffects(), StandInEffects()) << version;
    EXPECT_EQ(loaded->getLayerModeHint(), kKrLayerModeScrolling) << version;
    // Both buttons are deleted while the test's hooks are still in place, so the static record
    // does not reach the real free function.
    delete loaded;
    delete source;
  }
  KrTheControlHooks = saved;
}

// A magnifier's record ends with its object record, and its reader leaves
// what follows alone even when that begins as a property set record (tag
// 24) would; a colour palette reads the property sets after its record.
TEST_F(ObjectRecordTest, AMagnifiersRecordHoldsNoPropertySetsAndAPalettesDoes) {
  constexpr uint8_t kSetTag = 24;
  for (const bool palette : {false, true}) {
    SCOPED_TRACE(palette ? "colour palette" : "magnifier");
    // The two classes have no common pointer type in a conditional expression, so one side is cast
    // to KrControl.
    KrControl *source = palette ? static_cast<KrControl *>(new KrColorPalette) : new KrMagnifier;
    KrTestStream whole;
    ASSERT_EQ(KrControlRecordSave(source, whole, 0, false, 8100), kKrIOStatusSuccess);
    std::vector<uint8_t> bytes = whole.bytes();
    // Adds one byte, a set tag with nothing behind it. A reader that takes it for a property set
    // runs out of data.
    bytes.resize(bytes.size() + 1, kSetTag);
    KrTestStream input(bytes);
    uint8_t tag = 0;
    // A control's record starts with its tag, which selects the class to create. It is read here
    // because KrControlRecordLoad expects the stream to be just past it.
    ASSERT_EQ(KrIOReadUInt8(tag, input), kKrIOStatusSuccess);
    KrControl *read = KrControlRecordCreate(tag);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->getType(), source->getType());
    const KrIOStatus status = KrControlRecordLoad(read, input, 8100);
    if (palette) {
      EXPECT_NE(status, kKrIOStatusSuccess) << "a set record cut after its tag";
    } else {
      ASSERT_EQ(status, kKrIOStatusSuccess);
      // The byte after the record must still be unread, so the next read returns the tag that was
      // added.
      uint8_t next = 0;
      ASSERT_EQ(KrIOReadUInt8(next, input), kKrIOStatusSuccess);
      EXPECT_EQ(next, kSetTag);
    }
    delete read;
    delete source;
  }
}

// Newer files keep no property sets for a magnifier, so its record there
// must not say it has any: claiming them, a file read back wrote other
// bytes. The old formats keep its unnamed set inside the record.
TEST_F(ObjectRecordTest, AMagnifiersRecordClaimsPropertySetsOnlyWhereItHoldsThem) {
  KrMagnifier source;
  KrExecContext context{nullptr, nullptr, nullptr};
  __KrName *property = Name("depth");
  __KrString *value = Utf8("2");
  // kKrEmptyName selects the unnamed set. The value and the property name are released afterwards,
  // as the control does not depend on the test's references.
  ASSERT_TRUE(source.setCustomProp(context, kKrEmptyName, property, nullptr, value));
  KrValueRelease(value);
  KrValueRelease(property);
  for (const uint32_t version : {8100u, 5500u}) {
    SCOPED_TRACE(version);
    KrTestStream first;
    ASSERT_EQ(KrControlRecordSave(&source, first, 0, false, version), kKrIOStatusSuccess);
    KrTestStream input(first.bytes());
    uint8_t tag = 0;
    ASSERT_EQ(KrIOReadUInt8(tag, input), kKrIOStatusSuccess);
    KrControl *read = KrControlRecordCreate(tag);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(KrControlRecordLoad(read, input, version), kKrIOStatusSuccess);
    // True at 5500 and false at 8100, although the source has the property in both cases.
    EXPECT_EQ(read->hasCustomPropertySets(), version < kKrFileVersionUnicode);
    KrTestStream second;
    ASSERT_EQ(KrControlRecordSave(read, second, 0, false, version), kKrIOStatusSuccess);
    // At 8100 the source has a set and the object read back has none, so their records match only
    // if the source's record does not claim one.
    EXPECT_EQ(second.bytes(), first.bytes());
    delete read;
  }
}

}  // namespace
