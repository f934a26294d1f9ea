// Gradient fills: the defaults, every key read and set with its refusals, the
// whole array, the ramp text both ways, the stored record against bytes
// written out here (and cut short at every length), and the points following
// a graphic that is resized or flipped.
#include "engine/objects/gradient.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/objects/object-stream.h"
#include "engine/objects/tests/property-fixture.h"
#include "engine/objects/tests/stream-bytes.h"
#include "foundation/array.h"
#include "foundation/memory.h"

namespace {

// The fixture keeps one gradient property in slot and reaches it by key, as a script would. Its
// get and set helpers turn a value or a failure into text, so one string comparison covers both
// outcomes. A test may end with slot null or filled, since TearDown destroys whatever is left
// there.
class GradientTest : public KrPropertyTest {
 protected:
  void TearDown() override {
    KrGradientDestroy(slot);
    KrPropertyTest::TearDown();
  }

  // The reference passes to the caller, and get, set and the array test each put it in a
  // KrAutoValue to release it.
  static __KrName *name(const char *text) {
    __KrName *made = nullptr;
    EXPECT_TRUE(KrNameCreateWithNativeChars(text, uint32_t(std::strlen(text)), made));
    return made;
  }
  std::string text(__KrValue *value) {
    KrAutoValue<__KrString> string;
    EXPECT_TRUE(context.convertToString(value, string.out()));
    return KrTestText(string.get());
  }
  // The key's value as text, or the errors in angle brackets.
  std::string get(const char *key) {
    KrAutoValue<__KrName> held(name(key));
    KrAutoValue<> value;
    // The brackets keep a failure apart from a key that reads as empty text: "" is a successful
    // read, "<664,0,0,angle>" an error with its arguments.
    if (!KrGradientGetByName(context, slot, held.get(), value.out())) return "<" + takeErrors() + ">";
    return text(value.get());
  }
  // "" when the set went through, else the errors in angle brackets (or
  // "<>" for a failure that recorded none).
  std::string set(const char *key, const char *value_text) {
    KrAutoValue<__KrName> held(name(key));
    KrAutoValue<__KrString> value;
    EXPECT_TRUE(KrStringCreateWithCString(value_text, value.out()));
    // The rectangle matters only when slot is null and a gradient has to be made, because the
    // default points are worked out from it.
    if (KrGradientSetByName(context, slot, held.get(), kRectangle, value.get(), changed)) return "";
    return "<" + takeErrors() + ">";
  }

  // Left, top, width and height. The numbers make the default points whole: the centre is (10 +
  // 40, 20 + 20), and the seven-eighths marks are 10 + 70 = 80 across and 20 + 35 = 55 down.
  static constexpr KrRectangle kRectangle = {10, 20, 80, 40};
  // Null stands for a graphic without a gradient. Setting a key can fill it, and setting the whole
  // array can also empty it again.
  KrGradient *slot = nullptr;
  bool changed = false;
};

TEST_F(GradientTest, WithoutAGradientEveryKeyReadsEmpty) {
  // The last entry repeats "type" in capitals, since keys are matched without regard to case.
  for (const char *key : {"type", "ramp", "from", "to", "via", "quality", "mirror", "repeat", "wrap", "TYPE"})
    EXPECT_EQ(get(key), "") << key;
  // Reading the whole of a null gradient succeeds with an array of its own, which the caller
  // releases.
  __KrArray *array;
  ASSERT_TRUE(KrGradientGetArray(context, nullptr, array));
  EXPECT_TRUE(KrArrayIsEmpty(array));
  KrValueRelease(array);
  // An unknown key is refused even when there is no gradient, so a misspelt key is not mistaken
  // for an unset one.
  EXPECT_EQ(get("angle"), "<664,0,0,angle>");
}

TEST_F(GradientTest, SettingOneKeyMakesTheDefaultsFirst) {
  EXPECT_EQ(set("type", "radial"), "");
  EXPECT_TRUE(changed);
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(get("type"), "radial");
  // The default ramp runs from black at offset 0 to white at 65535, which is written as 1.00000.
  // An opaque stop is written without its alpha.
  EXPECT_EQ(get("ramp"), "0.00000,0,0,0\n1.00000,255,255,255");
  EXPECT_EQ(get("from"), "50,40");  // the centre of {10, 20, 80, 40}
  EXPECT_EQ(get("to"), "80,40");    // seven eighths of the width
  EXPECT_EQ(get("via"), "50,55");   // seven eighths of the height
  EXPECT_EQ(get("quality"), "normal");
  EXPECT_EQ(get("mirror"), "false");
  EXPECT_EQ(get("wrap"), "false");
  EXPECT_EQ(get("repeat"), "1");
  // A capture is made by the first scale, not by creating the gradient or setting a key.
  EXPECT_FALSE(KrGradientHasCapture(slot));
}

TEST_F(GradientTest, EveryKeyStoresWhatItReads) {
  struct Case {
    const char *key, *value, *read;
    bool changes;
  };
  // The rows run in order on one gradient, so whether a row counts as a change depends on the rows
  // before it. A repeat of 0 becomes 1, which is already the default, so nothing changes. 300
  // becomes 255, and -1 then gives 255 again, hence no change.
  const Case kCases[] = {
      {"type", "conical", "conical", true}, {"Type", "CONICAL", "conical", false}, {"type", "0", "none", true},
      {"type", "sqrtxy", "sqrtxy", true},   {"quality", "good", "good", true},    {"quality", "good", "good", false},
      {"mirror", "true", "true", true},     {"wrap", "true", "true", true},       {"wrap", "true", "true", false},
      {"repeat", "0", "1", false},          {"repeat", "300", "255", true},       {"repeat", "-1", "255", false},
      {"repeat", "7", "7", true},           {"from", "3,-4", "3,-4", true},       {"to", " 100 , 9", "100,9", true},
      {"via", "0,0", "0,0", true},          {"ramp", "0,1,2,3", "0.00000,1,2,3", true},
      {"ramp", "0,1,2,3", "0.00000,1,2,3", true},  // a ramp always counts as a change
  };
  ASSERT_EQ(set("type", "linear"), "");
  for (const Case &c : kCases) {
    // Starting from the opposite of the expected flag proves that the call writes it both ways and
    // does not just leave an old value standing.
    changed = !c.changes;
    EXPECT_EQ(set(c.key, c.value), "") << c.key << " " << c.value;
    EXPECT_EQ(changed, c.changes) << c.key << " " << c.value;
    EXPECT_EQ(get(c.key), c.read) << c.key << " " << c.value;
  }
}

TEST_F(GradientTest, BadValuesAreRefusedAndLeaveTheKey) {
  ASSERT_EQ(set("type", "diamond"), "");
  ASSERT_EQ(set("from", "5,6"), "");
  struct Case {
    const char *key, *value, *errors;
  };
  // An unknown word for type or quality records error 855. A value that cannot be converted to a
  // point, number or boolean fails with nothing recorded, hence "<>".
  const Case kCases[] = {
      {"type", "ellipse", "<855,0,0>"}, {"quality", "best", "<855,0,0>"}, {"from", "five", "<>"},
      {"repeat", "many", "<>"},         {"mirror", "maybe", "<>"},        {"angle", "30", "<664,0,0,angle>"},
  };
  for (const Case &c : kCases) EXPECT_EQ(set(c.key, c.value), c.errors) << c.key;
  EXPECT_EQ(get("type"), "diamond");
  EXPECT_EQ(get("quality"), "normal");
  EXPECT_EQ(get("from"), "5,6");
  EXPECT_EQ(get("repeat"), "1");
  EXPECT_EQ(get("mirror"), "false");

  // Ramp text that does not read still replaces the stops.
  EXPECT_EQ(set("ramp", "0.5,255,0"), "<661,0,0>");
  // The missing blue is filled in as 0 and the stop is kept, although the call reports 661. The
  // ramp is therefore the one key here that a failed set can alter.
  EXPECT_EQ(get("ramp"), "0.50000,255,0,0");
}

TEST_F(GradientTest, AFailedSetOnNoGradientKeepsOnlyWhatTheRulesKeep) {
  // A value of the wrong type: the gradient made for the call stays.
  EXPECT_EQ(set("from", "nowhere"), "<>");
  // The gradient is made before the value is converted, so a failed conversion leaves one with
  // default points.
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(get("from"), "50,40");
  KrGradientDestroy(slot);
  // The next call must start without a gradient, and TearDown must not destroy this one a second
  // time.
  slot = nullptr;
  // Ramp text that does not read: the gradient made for it goes again.
  EXPECT_EQ(set("ramp", "red"), "<661,0,0>");
  EXPECT_EQ(slot, nullptr);
  EXPECT_FALSE(changed);
}

TEST_F(GradientTest, TheWholeArraySetsWhatItHoldsAndEmptyRemoves) {
  KrAutoValue<__KrArray> array;
  ASSERT_TRUE(KrArrayCreateMutable(array.out()));
  // The elements mix a key in capitals, a quality that will be refused and a fully clear stop,
  // whose alpha of 0 has to show in the text.
  const std::pair<const char *, const char *> kElements[] = {
      {"TYPE", "spiral"}, {"from", "1,2"}, {"repeat", "3"}, {"quality", "superb"}, {"ramp", "0,0,0,0,0"},
  };
  for (const auto &element : kElements) {
    KrAutoValue<__KrName> key(name(element.first));
    KrAutoValue<__KrString> value;
    ASSERT_TRUE(KrStringCreateWithCString(element.second, value.out()));
    ASSERT_TRUE(KrArrayStoreValue(array.get(), false, key.get(), value.get()));
  }
  // The call succeeds although "superb" is refused: each key is applied on its own, and the
  // quality keeps its default.
  ASSERT_TRUE(KrGradientSetArray(context, slot, kRectangle, array.get(), changed));
  EXPECT_TRUE(changed);
  EXPECT_EQ(takeErrors(), "") << "a key's failure is dropped";
  EXPECT_EQ(get("type"), "spiral");
  EXPECT_EQ(get("from"), "1,2");
  EXPECT_EQ(get("repeat"), "3");
  EXPECT_EQ(get("quality"), "normal");
  EXPECT_EQ(get("ramp"), "0.00000,0,0,0,0");
  // A key absent from the array takes its default from kRectangle.
  EXPECT_EQ(get("to"), "80,40");

  // Read back whole, the array holds all nine keys.
  __KrArray *read;
  ASSERT_TRUE(KrGradientGetArray(context, slot, read));
  EXPECT_EQ(KrArrayGetCount(read), 9u);
  // What reading produces has to be accepted by setting, so that a script can copy a gradient from
  // one property to another.
  ASSERT_TRUE(KrGradientSetArray(context, slot, kRectangle, read, changed));
  KrValueRelease(read);
  EXPECT_EQ(get("type"), "spiral");

  // Text and the empty array remove the gradient.
  KrAutoValue<__KrString> empty_text;
  // The text names a valid type, yet text is not an array, so it removes the gradient and does not
  // set the type.
  ASSERT_TRUE(KrStringCreateWithCString("linear", empty_text.out()));
  ASSERT_TRUE(KrGradientSetArray(context, slot, kRectangle, empty_text.get(), changed));
  EXPECT_EQ(slot, nullptr);
  EXPECT_TRUE(changed);
  KrAutoValue<__KrArray> empty;
  ASSERT_TRUE(KrArrayCreateMutable(empty.out()));
  // The gradient is put back first, so that the empty array has something to remove.
  ASSERT_TRUE(KrGradientSetArray(context, slot, kRectangle, array.get(), changed));
  ASSERT_NE(slot, nullptr);
  ASSERT_TRUE(KrGradientSetArray(context, slot, kRectangle, empty.get(), changed));
  EXPECT_EQ(slot, nullptr);
}

TEST_F(GradientTest, RampsReadForgivinglyAndSortByOffset) {
  struct Case {
    const char *text;
    bool valid;
    const char *formatted;
  };
  // Lines are sorted by offset and numbers are held to their range: "2,300,-5,7,1000" becomes
  // offset 1, red 255, green 0, blue 7 and an alpha of 255, which is then not written. Text after
  // the alpha is ignored. A missing colour or an offset of nan reads as 0 and makes the ramp
  // invalid, but the lines after it are still read.
  const Case kCases[] = {
      {"0.5,255,0,0\n0.2,0,0,255,128", true, "0.20000,0,0,255,128\n0.50000,255,0,0"},
      {"", true, ""},
      {"1,255,255,255", true, "1.00000,255,255,255"},
      {"2,300,-5,7,1000", true, "1.00000,255,0,7"},
      {"-1,1,2,3,4 junk\n0.75,9,9,9", true, "0.00000,1,2,3,4\n0.75000,9,9,9"},
      {"0.1,1,2\n", false, "0.10000,1,2,0"},
      {"0.5,10,20,30,254\r\n1,1,1,1", true, "0.50000,10,20,30,254\n1.00000,1,1,1"},
      {"nan,1,2,3\n0.5,4,5,6", false, "0.00000,1,2,3\n0.50000,4,5,6"},
  };
  for (const Case &c : kCases) {
    KrAutoValue<__KrString> text;
    ASSERT_TRUE(KrStringCreateWithCString(c.text, text.out()));
    KrGradientStop *stops;
    uint32_t count;
    bool valid;
    // The result and valid answer different questions: malformed text still returns true with the
    // stops that could be made from it. The caller owns the stops and frees them with
    // KrMemoryDeleteArray in either case.
    ASSERT_TRUE(KrGradientParseRamp(text.get(), stops, count, valid)) << c.text;
    EXPECT_EQ(valid, c.valid) << c.text;
    KrAutoValue<__KrString> formatted;
    ASSERT_TRUE(KrGradientFormatRamp(stops, count, formatted.out()));
    EXPECT_EQ(KrTestText(formatted.get()), c.formatted) << c.text;
    KrMemoryDeleteArray(stops);
  }
  // The offsets themselves, as the stored form keeps them.
  KrAutoValue<__KrString> text;
  ASSERT_TRUE(KrStringCreateWithCString("0.5,255,0,0\n0.2,0,0,255,128", text.out()));
  KrGradientStop *stops;
  uint32_t count;
  bool valid;
  ASSERT_TRUE(KrGradientParseRamp(text.get(), stops, count, valid));
  ASSERT_EQ(count, 2u);
  // 0.2 * 65535 is 13107, and 0.5 * 65535 is 32767.5, stored as 32767. Colours hold alpha in the
  // top byte, then red, green and blue, so blue with alpha 128 is 0x800000FF.
  EXPECT_EQ(stops[0].offset, 13107u);
  EXPECT_EQ(stops[0].color, 0x800000FFu);
  EXPECT_EQ(stops[1].offset, 32767u);
  EXPECT_EQ(stops[1].color, 0xFFFF0000u);
  KrMemoryDeleteArray(stops);
}

TEST_F(GradientTest, EveryOffsetSurvivesItsText) {
  std::vector<KrGradientStop> all;
  // Steps of 257 give 256 offsets that include both ends, as 255 * 257 = 65535. One unit of the
  // fifth decimal is about 0.66 of an offset, so five decimals are enough to tell neighbouring
  // offsets apart.
  for (uint32_t offset = 0; offset <= 65535; offset += 257) all.push_back({offset, 0xFF102030});
  // A ramp holds at most 255 stops, so the 256 offsets need two passes, of 255 and of 1.
  for (uint32_t start = 0; start < all.size(); start += 255) {
    const uint32_t count = std::min<uint32_t>(255, uint32_t(all.size()) - start);
    KrAutoValue<__KrString> text;
    ASSERT_TRUE(KrGradientFormatRamp(all.data() + start, count, text.out()));
    KrGradientStop *stops;
    uint32_t read;
    bool valid;
    ASSERT_TRUE(KrGradientParseRamp(text.get(), stops, read, valid));
    EXPECT_TRUE(valid);
    ASSERT_EQ(read, count);
    // The offsets were written in ascending order, so sorting leaves each stop at its index.
    for (uint32_t index = 0; index < count; ++index) EXPECT_EQ(stops[index].offset, all[start + index].offset);
    KrMemoryDeleteArray(stops);
  }
}

TEST_F(GradientTest, ARampKeepsItsFirst255Stops) {
  std::string lines;
  // The red value numbers the lines, which shows afterwards which of them were kept. All offsets
  // are equal, so this also relies on sorting to leave equal stops in the order of the text.
  for (int index = 0; index < 300; ++index) lines += "0.5," + std::to_string(index % 256) + ",0,0\n";
  ASSERT_EQ(set("ramp", lines.c_str()), "");
  EXPECT_EQ(slot->stop_count, 255);
  EXPECT_EQ(slot->stops[254].color, 0xFFFE0000u);
}

// kind 4 << 4 | quality 1 << 2 | mirror << 1, repeat 3, two stops; points
// (1, 2), (-3, 400), (5, -6); stops 0 black and 65535 half-clear red.
constexpr const char *kStoredHex = "46 03 02 00 01 00 02 FF FD 01 90 00 05 FF FA 00 00 FF 00 00 00 FF FF 80 FF 00 00";

// Only what differs from the defaults is set: wrap stays off, the first stop stays black and the
// second keeps its offset of 65535. The caller destroys the result.
KrGradient *Sample() {
  KrGradient *gradient;
  EXPECT_TRUE(KrGradientCreate({0, 0, 8, 8}, gradient));
  gradient->kind = kKrGradientKindRadial;
  gradient->quality = kKrGradientQualityGood;
  gradient->mirror = 1;
  gradient->repeat = 3;
  gradient->from = {1, 2};
  gradient->to = {-3, 400};
  gradient->via = {5, -6};
  gradient->stops[1].color = 0x80FF0000;
  return gradient;
}

TEST_F(GradientTest, TheRecordRoundTrips) {
  KrGradient *sample = Sample();
  // Three bytes for the flags, repeat and stop count, three points of 4 bytes and two stops of 6
  // make 3 + 12 + 12 = 27.
  EXPECT_EQ(KrGradientGetStoredSize(sample), 27u);
  KrTestStream stream;
  {
    KrObjectOutputStream output(stream);
    ASSERT_EQ(KrGradientWrite(sample, output), kKrIOStatusSuccess);
    // The flush has to come before the bytes are looked at, since the output stream may still be
    // holding them.
    ASSERT_EQ(output.flush(true), kKrIOStatusSuccess);
  }
  EXPECT_EQ(stream.hex(), kStoredHex);

  const std::vector<uint8_t> bytes = stream.bytes();
  KrTestStream source(bytes);
  KrObjectInputStream input(source, uint32_t(bytes.size()), false);
  // Another rectangle gives other default points, so the values compared below can only have come
  // from the record.
  ASSERT_TRUE(KrGradientCreate({0, 0, 100, 100}, slot));
  ASSERT_EQ(KrGradientRead(slot, input), kKrIOStatusSuccess);
  EXPECT_EQ(slot->kind, sample->kind);
  EXPECT_EQ(slot->quality, 1u);
  EXPECT_EQ(slot->mirror, 1u);
  EXPECT_EQ(slot->wrap, 0u);
  EXPECT_EQ(slot->repeat, 3);
  EXPECT_EQ(get("to"), "-3,400");
  EXPECT_EQ(get("ramp"), "0.00000,0,0,0\n1.00000,255,0,0,128");
  KrGradientDestroy(sample);

  // "none" is stored and read back as it is.
  slot->kind = kKrGradientKindNone;
  slot->stop_count = 0;
  KrTestStream none;
  {
    KrObjectOutputStream output(none);
    ASSERT_EQ(KrGradientWrite(slot, output), kKrIOStatusSuccess);
    ASSERT_EQ(output.flush(true), kKrIOStatusSuccess);
  }
  // Eight characters cover the first three bytes. With kind 0 the first byte still carries quality
  // 1 and mirror, 4 + 2 = 6, and repeat is still 3.
  EXPECT_EQ(none.hex().substr(0, 8), "06 03 00");
}

TEST_F(GradientTest, ARecordCutShortIsRefusedAndChangesNoStops) {
  const std::vector<uint8_t> whole = KrTestHexBytes(kStoredHex);
  // The lengths run from 0 to 26, so each cut lacks at least the last byte.
  for (size_t length = 0; length < whole.size(); ++length) {
    const std::vector<uint8_t> cut(whole.begin(), whole.begin() + long(length));
    KrTestStream source(cut);
    KrObjectInputStream input(source, uint32_t(cut.size()), false);
    KrGradient *gradient;
    ASSERT_TRUE(KrGradientCreate({0, 0, 8, 8}, gradient));
    EXPECT_NE(KrGradientRead(gradient, input), kKrIOStatusSuccess) << length;
    // Even a cut inside the last stop must leave the default pair, black and white, in place:
    // stops are replaced only once all of them have been read.
    EXPECT_EQ(gradient->stop_count, 2) << length;
    EXPECT_EQ(gradient->stops[1].color, 0xFFFFFFFFu) << length;
    KrGradientDestroy(gradient);
  }
  // The budget keeps the reader inside its block even when more follows.
  std::vector<uint8_t> longer = whole;
  longer.insert(longer.end(), 40, 0);
  KrTestStream source(longer);
  // Twenty bytes cover the 15 before the stops and 5 of the first stop's 6, so the read has to
  // fail although the source holds plenty more.
  KrObjectInputStream input(source, 20, false);
  ASSERT_TRUE(KrGradientCreate({0, 0, 8, 8}, slot));
  EXPECT_NE(KrGradientRead(slot, input), kKrIOStatusSuccess);
}

TEST_F(GradientTest, CopiesForgetTheirCapture) {
  KrGradient *sample = Sample();
  KrGradientScale(sample, {0, 0, 10, 10}, {0, 0, 20, 20});
  ASSERT_TRUE(KrGradientHasCapture(sample));
  KrGradient *copy;
  ASSERT_TRUE(KrGradientCopy(sample, copy));
  EXPECT_FALSE(KrGradientHasCapture(copy));
  EXPECT_EQ(copy->to.y, sample->to.y);
  // Each gradient owns its array of stops, which is why both can be destroyed below.
  EXPECT_NE(copy->stops, sample->stops);
  EXPECT_EQ(copy->stops[1].color, 0x80FF0000u);
  KrGradientDestroy(copy);
  KrGradientDestroy(sample);
}

TEST_F(GradientTest, PointsFollowResizesFromTheirCapture) {
  struct Case {
    const char *name;
    KrRectangle old_rect;
    std::vector<KrRectangle> targets;
    bool flip_horizontally, flip_vertically;
    KrPoint from, to, via;
  };
  // The gradient starts at from (10, 10), to (30, 10), via (10, 20) over
  // the rectangle {0, 0, 40, 40}.
  const Case kCases[] = {
      {"double", {0, 0, 40, 40}, {{0, 0, 80, 80}}, false, false, {20, 20}, {60, 20}, {20, 40}},
      {"move and stretch", {0, 0, 40, 40}, {{100, 50, 40, 20}}, false, false, {110, 55}, {130, 55}, {110, 60}},
      // Shrinking and growing back lands where it began: the capture is kept.
      {"round trip", {0, 0, 40, 40}, {{0, 0, 3, 3}, {0, 0, 40, 40}}, false, false, {10, 10}, {30, 10}, {10, 20}},
      {"flip across", {0, 0, 40, 40}, {{0, 0, 40, 40}}, true, false, {30, 10}, {10, 10}, {30, 20}},
      {"flip down", {0, 0, 40, 40}, {{0, 0, 40, 40}}, false, true, {10, 30}, {30, 30}, {10, 20}},
      {"flat capture", {0, 0, 40, 0}, {{0, 0, 80, 50}}, false, false, {20, 10}, {60, 10}, {20, 20}},
  };
  for (const Case &c : kCases) {
    KrGradient *gradient;
    ASSERT_TRUE(KrGradientCreate({0, 0, 40, 40}, gradient));
    gradient->from = {10, 10};
    gradient->to = {30, 10};
    gradient->via = {10, 20};
    // For the round trip the second call passes the 3 by 3 rectangle as the old one. The points
    // still come back exactly, so once a capture exists the old rectangle no longer counts.
    // Scaling the shrunken points would not do: 10 * 3 / 40 is less than 1.
    KrRectangle previous = c.old_rect;
    for (const KrRectangle &target : c.targets) {
      // Points keep their share of the rectangle: in "move and stretch" (10, 10) goes to 100 + 10
      // * 40 / 40 = 110 and 50 + 10 * 20 / 40 = 55. A captured height of 0 gives no share to work
      // with, so there the vertical distances stay as they are.
      KrGradientScale(gradient, previous, target);
      if (c.flip_horizontally) KrGradientFlipHorizontally(gradient);
      if (c.flip_vertically) KrGradientFlipVertically(gradient);
      // A flip works on the capture, which the scale above has made. This second scale derives the
      // points from the flipped capture, so that 10 across a width of 40 becomes 30.
      if (c.flip_horizontally || c.flip_vertically) KrGradientScale(gradient, previous, target);
      previous = target;
    }
    EXPECT_EQ(gradient->from.x, c.from.x) << c.name;
    EXPECT_EQ(gradient->from.y, c.from.y) << c.name;
    EXPECT_EQ(gradient->to.x, c.to.x) << c.name;
    EXPECT_EQ(gradient->to.y, c.to.y) << c.name;
    EXPECT_EQ(gradient->via.x, c.via.x) << c.name;
    EXPECT_EQ(gradient->via.y, c.via.y) << c.name;
    KrGradientDestroy(gradient);
  }
  // Without a capture a flip changes nothing; a move shifts all three.
  KrGradient *gradient;
  ASSERT_TRUE(KrGradientCreate({0, 0, 40, 40}, gradient));
  KrGradientFlipHorizontally(gradient);
  EXPECT_EQ(gradient->from.x, 20);
  KrGradientMove(gradient, -5, 7);
  EXPECT_EQ(gradient->from.x, 15);
  // The default via lies seven eighths down, at 35, and the move adds 7.
  EXPECT_EQ(gradient->via.y, 42);
  KrGradientDestroy(gradient);
}

}  // namespace
