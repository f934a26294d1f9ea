// Bitmap effect records: the five properties with their keys, defaults,
// limits and errors, the stack-file block, and how far the effects reach.
#include "engine/render/bitmap-effects.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/objects/tests/stream-bytes.h"
#include "engine/runtime/tests/rectangle-text.h"
#include "engine/script/error-list.h"
#include "engine/script/tests/exec-test-text.h"
#include "foundation/array.h"
#include "foundation/name.h"
#include "foundation/tests/foundation-fixture.h"

namespace {

// Colours as "r,g,b" of bytes, the way the display writes them.
bool ParseByteColor(__KrString *text, KrColor &r_color) {
  unsigned red, green, blue;
  if (std::sscanf(KrTestText(text).c_str(), "%u,%u,%u", &red, &green, &blue) != 3) return false;
  // Multiplying by 257 repeats the byte in both halves of the 16-bit channel, so 255 becomes
  // 0xFFFF and 128 becomes 0x8080; no masking is done, so the tests keep their channels within 0
  // to 255.
  r_color = {uint16_t(red * 257), uint16_t(green * 257), uint16_t(blue * 257)};
  return true;
}

// Holds one effects record that the tests change through the property setter and read back as
// text. The record starts as null, comes into being with the first successful set and goes back to
// null when its last effect is removed, so tests check the pointer itself as well as the values.
class BitmapEffectsTest : public KrFoundationTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(KrErrorListsCreate());
    // The colour parser is a global hook; with this one in place, colour text converts without a
    // display behind it. TearDown clears it so that later tests do not inherit it.
    KrTheExecColorParser = ParseByteColor;
  }
  void TearDown() override {
    // The record goes first, while the foundation that the base class takes down is still up. The
    // pointer may be null here, since some tests end with all effects removed.
    KrBitmapEffectsFree(effects);
    KrTheExecColorParser = nullptr;
    KrErrorListsDelete();
    KrFoundationTest::TearDown();
  }

  // Sets one key (or the whole effect for a null key) from text; answers
  // whether it succeeded.
  bool Set(uint32_t property, const char *key, __KrValue *value, bool *r_changed = nullptr) {
    // Each call has a context of its own, so an error left by an earlier set cannot show up in the
    // check below.
    KrExecContext context(nullptr, nullptr, nullptr);
    KrAutoValue<__KrName> name(key != nullptr ? KrTestName(key) : nullptr);
    bool changed = false;
    // The setter takes the member pointer itself: it puts a new record there when there was none
    // and null when the last effect goes.
    const bool done = KrBitmapEffectsSetProperty(context, effects, name.get(), property, value, changed);
    // The return value and the context's error state must agree, so a failure without an error, or
    // an error beside success, fails whichever test made the call.
    EXPECT_EQ(done, !context.hasError());
    if (r_changed != nullptr) *r_changed = changed;
    return done;
  }
  bool SetText(uint32_t property, const char *key, const char *text, bool *r_changed = nullptr) {
    KrAutoValue<__KrString> value(KrTestString(text));
    return Set(property, key, value.get(), r_changed);
  }
  // An array of key=value pairs separated by semicolons.
  bool SetArray(uint32_t property, const std::string &pairs, bool *r_changed = nullptr) {
    KrAutoValue<__KrArray> array;
    EXPECT_TRUE(KrArrayCreateMutable(array.out()));
    size_t start = 0;
    while (start < pairs.size()) {
      // For "size=5;distance=9" the first separator is at 6, giving "size=5", and the next search
      // starts at 7. The last pair has no separator and runs to the end of the text; start then
      // passes the size and the loop ends.
      size_t end = pairs.find(';', start);
      if (end == std::string::npos) end = pairs.size();
      const std::string pair = pairs.substr(start, end - start);
      // Every pair needs its equals sign: without one, equals + 1 wraps round to 0 and the value
      // would be the whole pair.
      const size_t equals = pair.find('=');
      KrAutoValue<__KrName> key(KrTestName(pair.substr(0, equals).c_str()));
      KrAutoValue<__KrString> value(KrTestString(pair.substr(equals + 1).c_str()));
      EXPECT_TRUE(KrArrayStoreValue(array.get(), false, key.get(), value.get()));
      start = end + 1;
    }
    return Set(property, nullptr, array.get(), r_changed);
  }

  // One key's value as text, or the whole effect as "key=value;..." in the
  // key table's order.
  std::string Get(uint32_t property, const char *key = nullptr) {
    KrExecContext context(nullptr, nullptr, nullptr);
    KrAutoValue<__KrName> name(key != nullptr ? KrTestName(key) : nullptr);
    KrExecValue value = {};
    // A failed read has a text of its own, because an absent effect is a successful read that
    // gives an empty text.
    if (!KrBitmapEffectsGetProperty(context, effects, name.get(), property, value)) return "<failed>";
    // An array can arrive as an exec array or as a plain value reference that holds one. The type
    // test comes first so that valueref is looked at only for the types up to
    // kKrExecValueTypeNumber.
    if (value.type == kKrExecValueTypeArray || (value.type <= kKrExecValueTypeNumber &&
                                                 KrValueGetTypeCode(value.valueref) == kKrValueTypeCodeArray)) {
      std::string text;
      for (const char *each : {"color", "opacity", "blendmode", "filter", "size", "spread", "range", "knockout",
                               "distance", "angle", "source"}) {
        KrAutoValue<__KrName> element_key(KrTestName(each));
        __KrValue *element;
        // A key the effect does not have is left out, so the resulting text also shows which keys
        // the getter put in the array.
        if (!KrArrayFetchValue(static_cast<__KrArray *>(value.valueref), false, element_key.get(), element))
          continue;
        KrExecValue slot = {};
        // The element still belongs to the array, which is released below, so the slot is given a
        // reference of its own.
        KrExecValueSetFromValue(slot, KrValueRetain(element));
        text += std::string(text.empty() ? "" : ";") + each + "=" + AsText(context, slot);
      }
      KrExecValueRelease(value);
      return text;
    }
    return AsText(context, value);
  }

  // Turns a value into text through the context's own conversion. Callers hand x_value over and do
  // not release it afterwards; only the converted string is released here.
  static std::string AsText(KrExecContext &context, KrExecValue &x_value) {
    KrExecValue text = {};
    EXPECT_TRUE(context.convertExecValue(x_value.type, x_value, kKrExecValueTypeString, text));
    std::string answer = KrTestText(static_cast<__KrString *>(text.valueref));
    KrExecValueRelease(text);
    return answer;
  }

  KrBitmapEffects *effects = nullptr;
};

// Setting a single key of an absent effect must fill in all its other keys. The expected texts
// also fix which keys belong to which effect: only the drop shadow has knockout, the glows have
// range in place of distance and angle, only the inner glow has source, and the colour overlay has
// just colour, opacity and blend mode. The default opacity is not seen here, as 40 is the value
// set.
TEST_F(BitmapEffectsTest, AnEffectSetWhileAbsentStartsFromItsDefaults) {
  struct Case {
    uint32_t property;
    const char *whole;
  };
  const Case kCases[] = {
      {kKrPropertyDropShadow,
       "color=0,0,0;opacity=40;blendmode=normal;filter=box3pass;size=5;spread=0;knockout=true;distance=5;angle=60"},
      {kKrPropertyInnerShadow,
       "color=0,0,0;opacity=40;blendmode=normal;filter=box3pass;size=5;spread=0;distance=5;angle=60"},
      {kKrPropertyOuterGlow, "color=0,0,0;opacity=40;blendmode=normal;filter=box3pass;size=5;spread=0;range=255"},
      {kKrPropertyInnerGlow,
       "color=0,0,0;opacity=40;blendmode=normal;filter=box3pass;size=5;spread=0;range=255;source=edge"},
      {kKrPropertyColorOverlay, "color=0,0,0;opacity=40;blendmode=normal"},
  };
  for (const Case &test : kCases) {
    SCOPED_TRACE(test.property);
    bool changed = false;
    ASSERT_TRUE(SetArray(test.property, "opacity=40", &changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(Get(test.property), test.whole);
  }
  // The five sets went into the same record, each adding its flag to those before.
  EXPECT_EQ(effects->flags, uint32_t(kKrBitmapEffectsAll));
  // Opacity is the top byte of the colour word: 40 is 0x28, above the default black.
  EXPECT_EQ(effects->effects[kKrBitmapEffectTypeDropShadow].color, 0x28000000u);
}

// Too large a number is stored as the field's limit, 32767 for distance and 255 for size, spread
// and opacity, whereas an angle wraps: 450 - 360 = 90. Values on the limit itself, 359 and 32767,
// stay as they are.
TEST_F(BitmapEffectsTest, NumbersAreLimitedAndAnglesTakenModulo360) {
  struct Case {
    const char *key;
    const char *set;
    const char *stored;
  };
  const Case kCases[] = {{"angle", "450", "90"},      {"distance", "40000", "32767"}, {"size", "300", "255"},
                         {"spread", "256", "255"},    {"opacity", "1000", "255"},     {"angle", "359", "359"},
                         {"distance", "32767", "32767"}, {"SIZE", "7", "7"}};
  // The cases build on one another in a single drop shadow, so their order matters: size goes to
  // 255 and then 7, angle to 90 and then 359, and the check after the loop expects the last of
  // each. "SIZE" shows that keys are matched without regard to case.
  for (const Case &test : kCases) {
    SCOPED_TRACE(test.key);
    ASSERT_TRUE(SetText(kKrPropertyDropShadow, test.key, test.set));
    EXPECT_EQ(Get(kKrPropertyDropShadow, test.key), test.stored);
  }
  // The untouched neighbours of each field keep their values.
  EXPECT_EQ(Get(kKrPropertyDropShadow), "color=0,0,0;opacity=255;blendmode=normal;filter=box3pass;size=7;"
                                        "spread=255;knockout=true;distance=32767;angle=359");
}

TEST_F(BitmapEffectsTest, ColourKeepsTheOpacityAndReadsBackInSixteenBitChannels) {
  // Opacity is set before the colour on purpose: a colour setter that wrote the whole word would
  // wipe out the 17.
  ASSERT_TRUE(SetText(kKrPropertyOuterGlow, "opacity", "17"));
  ASSERT_TRUE(SetText(kKrPropertyOuterGlow, "color", "255,128,1"));
  // The opacity 17 is the 0x11 on top; 255, 128 and 1 follow as FF, 80 and 01.
  EXPECT_EQ(effects->effects[kKrBitmapEffectTypeOuterGlow].color, 0x11FF8001u);
  // Read without the Get helper, which would turn the colour into text and hide its type and its
  // 16-bit channels.
  KrExecContext context(nullptr, nullptr, nullptr);
  KrAutoValue<__KrName> key(KrTestName("color"));
  KrExecValue value = {};
  ASSERT_TRUE(KrBitmapEffectsGetProperty(context, effects, key.get(), kKrPropertyOuterGlow, value));
  ASSERT_EQ(value.type, uint32_t(kKrExecValueTypeColor));
  const KrColor color = KrExecValueGetColor(value);
  EXPECT_EQ(color.red, 0xFFFF);
  // The stored byte 0x80 is widened by repeating it, so it reads back as 0x8080 and not 0x8000.
  EXPECT_EQ(color.green, 0x8080);
  EXPECT_EQ(color.blue, 0x0101);
}

TEST_F(BitmapEffectsTest, EnumerationsTakeTheirNamesCaselessly) {
  ASSERT_TRUE(SetText(kKrPropertyInnerGlow, "blendmode", "ColorDodge"));
  ASSERT_TRUE(SetText(kKrPropertyInnerGlow, "filter", "gaussian"));
  ASSERT_TRUE(SetText(kKrPropertyInnerGlow, "source", "center"));
  // Taken only after the first set, since there is no record to refer to before it. The last check
  // reads through this same reference, so the refused name must leave the record in place.
  const KrBitmapEffect &glow = effects->effects[kKrBitmapEffectTypeInnerGlow];
  EXPECT_EQ(KrBitmapEffectGetBlendMode(glow), 6u);
  EXPECT_EQ(KrBitmapEffectGetFilter(glow), 0u);
  EXPECT_EQ(KrBitmapEffectGetSource(glow), 1u);
  EXPECT_EQ(Get(kKrPropertyInnerGlow, "blendmode"), "colordodge");
  // A name outside the enumeration stores nothing and fails.
  EXPECT_FALSE(SetText(kKrPropertyInnerGlow, "blendmode", "dissolve"));
  EXPECT_EQ(KrBitmapEffectGetBlendMode(glow), 6u);
}

// Two errors are told apart: 687 for a key that exists but does not belong to this effect, and 686
// for a key that is in no effect at all, such as the spelling "colour". The key is the last part
// of the error in both.
TEST_F(BitmapEffectsTest, KeysAreCheckedAgainstTheTableAndTheEffect) {
  struct Case {
    uint32_t property;
    const char *key;
    const char *error;
  };
  const Case kCases[] = {
      {kKrPropertyDropShadow, "range", "687,0,0,range"},     {kKrPropertyInnerShadow, "source", "687,0,0,source"},
      {kKrPropertyInnerShadow, "knockout", "687,0,0,knockout"}, {kKrPropertyOuterGlow, "angle", "687,0,0,angle"},
      {kKrPropertyOuterGlow, "source", "687,0,0,source"},    {kKrPropertyColorOverlay, "size", "687,0,0,size"},
      {kKrPropertyDropShadow, "colour", "686,0,0,colour"},   {kKrPropertyColorOverlay, "bogus", "686,0,0,bogus"},
  };
  for (const Case &test : kCases) {
    SCOPED_TRACE(test.key);
    // The list is cleared before the set and again before the get, so each comparison sees the
    // error of one call only. The get must report the same error even though the effect is absent,
    // which means that the key is checked before the effect's presence.
    KrExecErrors->clear();
    EXPECT_FALSE(SetText(test.property, test.key, "1"));
    EXPECT_EQ(KrTestExecErrors(), test.error);
    KrExecErrors->clear();
    EXPECT_EQ(Get(test.property, test.key), "<failed>");
    EXPECT_EQ(KrTestExecErrors(), test.error);
  }
  // A refused key must not leave an empty record behind.
  EXPECT_EQ(effects, nullptr);
  // Ids beside the five name no effect.
  EXPECT_FALSE(SetText(kKrPropertyDropShadow - 1, "size", "1"));
  // Drop shadow minus one and colour overlay plus one fall just outside the five only while those
  // two are the first and last of consecutive property ids.
  EXPECT_FALSE(SetText(kKrPropertyColorOverlay + 1, nullptr, "1"));
  EXPECT_EQ(Get(kKrPropertyColorOverlay + 1), "<failed>");
  EXPECT_EQ(effects, nullptr);
  // Keys an effect does not take are ignored inside an array.
  ASSERT_TRUE(SetArray(kKrPropertyColorOverlay, "size=9;angle=3;opacity=1"));
  // Size and angle are valid keys of other effects; named singly they fail with 687, but inside an
  // array they are passed over and opacity is still stored.
  EXPECT_EQ(Get(kKrPropertyColorOverlay), "color=0,0,0;opacity=1;blendmode=normal");
}

TEST_F(BitmapEffectsTest, AbsentEffectsReadEmptyAndRemovingTheLastFreesTheRecord) {
  EXPECT_EQ(Get(kKrPropertyDropShadow), "");
  EXPECT_EQ(Get(kKrPropertyDropShadow, "size"), "");
  // Starts as true so that the check below proves the setter's answer of false came through.
  bool changed = true;
  ASSERT_TRUE(SetText(kKrPropertyDropShadow, nullptr, "", &changed));
  EXPECT_FALSE(changed);
  EXPECT_EQ(effects, nullptr);

  // Two effects are present, so removing the first must keep the record and the second effect's
  // flag; only removing the second frees the record.
  ASSERT_TRUE(SetText(kKrPropertyDropShadow, "size", "3"));
  ASSERT_TRUE(SetText(kKrPropertyOuterGlow, "size", "4"));
  ASSERT_TRUE(SetText(kKrPropertyDropShadow, nullptr, "", &changed));
  EXPECT_TRUE(changed);
  ASSERT_NE(effects, nullptr);
  EXPECT_EQ(effects->flags, uint32_t(kKrBitmapEffectsOuterGlow));
  EXPECT_EQ(Get(kKrPropertyDropShadow), "");
  // A value that is no array removes the effect too.
  ASSERT_TRUE(SetText(kKrPropertyOuterGlow, nullptr, "some text", &changed));
  EXPECT_TRUE(changed);
  EXPECT_EQ(effects, nullptr);
}

TEST_F(BitmapEffectsTest, SettingAKeyToItsValueReportsNoChange) {
  ASSERT_TRUE(SetText(kKrPropertyInnerShadow, "distance", "9"));
  bool changed = true;
  ASSERT_TRUE(SetText(kKrPropertyInnerShadow, "distance", "9", &changed));
  EXPECT_FALSE(changed);
  // The angle is reduced before it is compared: 420 - 360 = 60, which is already stored.
  ASSERT_TRUE(SetText(kKrPropertyInnerShadow, "angle", "420", &changed));
  EXPECT_FALSE(changed);  // 420 is the default 60
  ASSERT_TRUE(SetArray(kKrPropertyInnerShadow, "size=5;distance=9;blendmode=normal", &changed));
  EXPECT_FALSE(changed);
  ASSERT_TRUE(SetArray(kKrPropertyInnerShadow, "size=5;distance=10", &changed));
  EXPECT_TRUE(changed);
  // A failed element leaves the effect as it was.
  EXPECT_FALSE(SetArray(kKrPropertyInnerShadow, "size=6;distance=abc"));
  // The array also held a valid size of 6. That it is still 5 shows that an array is applied as a
  // whole or not at all, whatever the order of its elements.
  EXPECT_EQ(Get(kKrPropertyInnerShadow, "size"), "5");
}

// Only the low 15 bits of the distance word are the distance. The test plants bits above them,
// then stores 40000, which is limited to 0x7FFF; the result must be the planted 0xABC00000 with
// 0x7FFF below it.
TEST_F(BitmapEffectsTest, TheDistanceWordKeepsItsUpperBits) {
  ASSERT_TRUE(SetText(kKrPropertyDropShadow, "distance", "1"));
  effects->effects[kKrBitmapEffectTypeDropShadow].distance |= 0xABC00000u;
  ASSERT_TRUE(SetText(kKrPropertyDropShadow, "distance", "40000"));
  EXPECT_EQ(effects->effects[kKrBitmapEffectTypeDropShadow].distance, 0xABC07FFFu);
}

// Each effect in its file layout: packed words with the blend mode on top.
// Drop shadow: colour 0x80112233, multiply, box2pass, size 10, spread 20,
// angle 300, distance 7, knockout. Inner shadow: colour 0x01020304, blend 15,
// gaussian, size 255, spread 255, angle 0, distance 32767, no knockout. Outer
// glow: colour 0xFF00FF00, normal, box1pass, size 1, spread 2, range 3. Inner
// glow: colour 0x7F7F7F7F, colordodge, box3pass, size 4, spread 5, range 255,
// centre. Colour overlay: colour 0x12345678, blend 9.
const char kAllFive[] =
    "00 2D 00 1F "
    "80 11 22 33 14 14 29 2C 00 0F "
    "FF 00 FF 00 02 02 04 06 "
    "01 02 03 04 F1 FF FE 00 FF FE "
    "7F 7F 7F 7F 66 08 0B FF "
    "12 34 56 78 90";

// The record that kAllFive describes. Its effects are in index order, with the inner shadow at 1
// and the outer glow at 2, while the block writes the outer glow before the inner shadow.
KrBitmapEffects AllFive() {
  KrBitmapEffects record = {};
  record.flags = kKrBitmapEffectsAll;
  // In memory the packed word starts from the low end: blend mode in bits 0 to 3, filter from 4,
  // size from 7, spread from 15 and angle from 23. The file has the fields in the same order from
  // the top down, so this word is written as 14 14 29 2C. Distance and knockout share the last two
  // bytes: 7 * 2 + 1 = 0x000F.
  record.effects[0] = {0x80112233, 1 | (2 << 4) | (10 << 7) | (20 << 15) | (300u << 23), 7, 1};
  record.effects[1] = {0x01020304, 15 | (0 << 4) | (255 << 7) | (255 << 15) | (0u << 23), 32767, 0};
  record.effects[2] = {0xFF00FF00, 0 | (1 << 4) | (1 << 7) | (2 << 15) | (3u << 23), 0, 0};
  // A glow keeps its range in bits 23 to 30, where a shadow has its angle, and its source in bit
  // 31. In the file, range 255 and source 1 fill the final byte and the bit before it.
  record.effects[3] = {0x7F7F7F7F, 6 | (3 << 4) | (4 << 7) | (5 << 15) | (255u << 23) | (1u << 31), 0, 0};
  // An overlay has only a blend mode, stored as one byte with the mode in its upper half: 9 gives
  // 0x90.
  record.effects[4] = {0x12345678, 9, 0, 0};
  return record;
}

// Compares all five slots field by field. Fields that an effect does not use are zero in the
// expected record, so reading must leave them zero as well.
void ExpectSameRecord(const KrBitmapEffects &a, const KrBitmapEffects &b) {
  EXPECT_EQ(a.flags, b.flags);
  for (uint32_t type = 0; type < kKrBitmapEffectTypeCount; ++type) {
    SCOPED_TRACE(type);
    EXPECT_EQ(a.effects[type].color, b.effects[type].color);
    EXPECT_EQ(a.effects[type].packed, b.effects[type].packed);
    EXPECT_EQ(a.effects[type].distance, b.effects[type].distance);
    EXPECT_EQ(a.effects[type].knockout, b.effects[type].knockout);
  }
}

TEST_F(BitmapEffectsTest, AllFiveEffectsMakeA45ByteBlockThatReadsBack) {
  const KrBitmapEffects record = AllFive();
  // The length and the flags take 2 bytes each, a shadow 10, a glow 8 and the overlay 5: 4 + 10 +
  // 8 + 10 + 8 + 5 = 45, the 00 2D that opens the block.
  EXPECT_EQ(KrBitmapEffectsGetStoredSize(&record), 45u);
  KrTestStream stream;
  {
    KrObjectOutputStream output(stream);
    ASSERT_EQ(KrBitmapEffectsWrite(&record, output), kKrIOStatusSuccess);
    // The stream's bytes are looked at only after this flush, once the output object has gone out
    // of scope.
    ASSERT_EQ(output.flush(true), kKrIOStatusSuccess);
  }
  EXPECT_EQ(stream.hex(), kAllFive);
  const std::vector<uint8_t> bytes = stream.bytes();
  KrTestStream source(bytes);
  KrObjectInputStream input(source, uint32_t(bytes.size()), false);
  ASSERT_EQ(KrBitmapEffectsRead(effects, input), kKrIOStatusSuccess);
  ASSERT_NE(effects, nullptr);
  ExpectSameRecord(*effects, record);
}

TEST_F(BitmapEffectsTest, StoredSizesCountOnlyThePresentEffects) {
  struct Case {
    uint32_t flags;
    uint32_t size;
  };
  const Case kCases[] = {{0, 4}, {kKrBitmapEffectsDropShadow, 14}, {kKrBitmapEffectsOuterGlow, 12},
                         {kKrBitmapEffectsColorOverlay, 9}, {kKrBitmapEffectsInnerShadow | kKrBitmapEffectsInnerGlow, 22}};
  for (const Case &test : kCases) {
    // All five effects stay filled in and only the flags are narrowed, so the size must come from
    // the flags. Both inner effects, for example, give 4 + 10 + 8 = 22.
    KrBitmapEffects record = AllFive();
    record.flags = test.flags;
    EXPECT_EQ(KrBitmapEffectsGetStoredSize(&record), test.size) << test.flags;
  }
}

TEST_F(BitmapEffectsTest, ReadingSkipsTheRestOfALongerBlockAndRefusesAShortOne) {
  // An outer glow in a 14-byte block: two bytes past the glow are skipped,
  // and the byte after the block is still there to read.
  {
    // The length 0x0E counts its own two bytes and the flags: 4 for those, 8 for the glow, and AA
    // BB left over. CC lies outside the block.
    const std::vector<uint8_t> bytes = KrTestHexBytes("00 0E 00 04 FF 00 FF 00 02 02 04 06 AA BB CC");
    KrTestStream source(bytes);
    KrObjectInputStream input(source, uint32_t(bytes.size()), false);
    ASSERT_EQ(KrBitmapEffectsRead(effects, input), kKrIOStatusSuccess);
    ASSERT_NE(effects, nullptr);
    EXPECT_EQ(effects->flags, uint32_t(kKrBitmapEffectsOuterGlow));
    EXPECT_EQ(effects->effects[kKrBitmapEffectTypeOuterGlow].color, 0xFF00FF00u);
    uint8_t after = 0;
    ASSERT_EQ(input.readUInt8(&after), kKrIOStatusSuccess);
    EXPECT_EQ(after, 0xCC);
  }
  // Blocks that cannot hold what their flags say, or end early, keep the
  // record that was there.
  for (const char *hex : {"00 03 00 00", "00 0B 00 04 FF 00 FF 00 02 02 04 06", "00 2D 00 1F 80 11 22",
                          "00 0C 00 04 FF 00 FF 00 02 02 04", "00 0E 00 04 FF 00 FF 00 02 02 04 06 AA"}) {
    // In turn: a length of 3, below the 4 bytes of length and flags; a length of 11 where the glow
    // needs 12; data that stops inside the first colour; a glow without its last byte; and a
    // complete glow whose block lacks one of the two bytes to be skipped. So even the skipped part
    // has to be there.
    SCOPED_TRACE(hex);
    const std::vector<uint8_t> bytes = KrTestHexBytes(hex);
    KrTestStream source(bytes);
    KrObjectInputStream input(source, uint32_t(bytes.size()), false);
    EXPECT_NE(KrBitmapEffectsRead(effects, input), kKrIOStatusSuccess);
    ASSERT_NE(effects, nullptr);
    // This is the record read from the first block, so these checks depend on that part having run
    // before.
    EXPECT_EQ(effects->flags, uint32_t(kKrBitmapEffectsOuterGlow));
  }
  // A block with no effect leaves the control with none.
  const std::vector<uint8_t> bytes = KrTestHexBytes("00 04 00 00");
  KrTestStream source(bytes);
  KrObjectInputStream input(source, uint32_t(bytes.size()), false);
  // A successful read replaces what was there, even with nothing: the outer glow kept through the
  // failures is gone afterwards.
  ASSERT_EQ(KrBitmapEffectsRead(effects, input), kKrIOStatusSuccess);
  EXPECT_EQ(effects, nullptr);
}

KrRectangle Rect(int16_t x, int16_t y, uint16_t width, uint16_t height) { return {x, y, width, height}; }

TEST_F(BitmapEffectsTest, OnlyTheDropShadowAndOuterGlowGrowTheVisibleArea) {
  const KrRectangle object = Rect(10, 20, 100, 50);
  ASSERT_TRUE(SetArray(kKrPropertyDropShadow, "size=0;distance=0"));
  ASSERT_TRUE(SetArray(kKrPropertyInnerShadow, "size=30;distance=30"));
  ASSERT_TRUE(SetArray(kKrPropertyInnerGlow, "size=30"));
  // The inner effects have a size of 30 but stay inside the object, and a drop shadow of size 0
  // and distance 0 lies exactly under it, so nothing grows.
  EXPECT_EQ(KrTestRectText(KrBitmapEffectsGrowRect(effects, object)), "10,20,100,50");
  // Angle 90 puts the shadow straight below: moved by (0, 8), grown by 3.
  ASSERT_TRUE(SetArray(kKrPropertyDropShadow, "size=3;distance=8;angle=90"));
  // The shadow spans 7 to 113 across and 25 to 81 down. Joined with the object, which starts at
  // 20, that makes a height of 61: the object's own edges still count.
  EXPECT_EQ(KrTestRectText(KrBitmapEffectsGrowRect(effects, object)), "7,20,106,61");
  // Angle 135 at distance 10: (floor(-7.07 + 0.5), floor(7.07 + 0.5)) = (-7, 7).
  ASSERT_TRUE(SetArray(kKrPropertyDropShadow, "size=0;distance=10;angle=135"));
  EXPECT_EQ(KrTestRectText(KrBitmapEffectsGrowRect(effects, object)), "3,20,107,57");
  ASSERT_TRUE(SetArray(kKrPropertyOuterGlow, "size=12"));
  // The glow reaches 12 out on every side, which takes in the shadow from the step before, so the
  // two reaches are joined and not added.
  EXPECT_EQ(KrTestRectText(KrBitmapEffectsGrowRect(effects, object)), "-2,8,124,74");
  EXPECT_EQ(KrTestRectText(KrBitmapEffectsGrowRect(nullptr, object)), "10,20,100,50");
}

// The area is the clip joined with the parts of the object whose effects fall in it, cut to the
// object. For the first shadow case, the clip's 40 to 50 moves back by 10 and grows by 2 to 28 to
// 42; joined with the clip that is 28 to 50, a width of 22. For the clip at 100, 88 to 102 is cut
// at the object's edge to a width of 12.
TEST_F(BitmapEffectsTest, TheDrawAreaIsThePartOfTheObjectTheClipNeeds) {
  const KrRectangle object = Rect(0, 0, 100, 100);
  struct Case {
    const char *effect;
    uint32_t property;
    KrRectangle clip;
    const char *area;
  };
  const Case kCases[] = {
      // No effect: what the clip shows of the object.
      {"", 0, Rect(40, 40, 10, 10), "40,40,10,10"},
      // A drop shadow 10 to the right, size 2: the clip moved left, grown.
      {"size=2;distance=10;angle=0", kKrPropertyDropShadow, Rect(40, 40, 10, 10), "28,38,22,14"},
      // A clip right of the object sees the shadow of its right edge.
      {"size=2;distance=10;angle=0", kKrPropertyDropShadow, Rect(100, 40, 10, 10), "88,38,12,14"},
      // An outer glow of 5 seen from a clip beside the object.
      {"size=5", kKrPropertyOuterGlow, Rect(102, 0, 20, 20), "97,0,3,25"},
      {"size=5", kKrPropertyInnerGlow, Rect(40, 40, 10, 10), "35,35,20,20"},
  };
  for (const Case &test : kCases) {
    SCOPED_TRACE(test.area);
    KrBitmapEffectsFree(effects);
    // The pointer must be cleared after the free: the next set would otherwise write into the
    // freed record, and the case without an effect needs a null one.
    effects = nullptr;
    if (test.property != 0) {
      ASSERT_TRUE(SetArray(test.property, test.effect));
    }
    EXPECT_EQ(KrTestRectText(KrBitmapEffectsGetDrawArea(effects, object, test.clip)), test.area);
  }
}

}  // namespace
