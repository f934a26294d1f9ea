// A graphic's gradients: kept apart from its own colours and patterns, copied
// with it, carried along when it is resized or flipped, and stored in its
// attribute-extension block with the parts around them (records cut short
// at every length refused).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/objects/gradient.h"
#include "engine/objects/graphic.h"
#include "engine/objects/tests/record-bytes.h"
#include "engine/objects/tests/stack-file-io-fixture.h"
#include "engine/runtime/stream.h"
#include "engine/script/keyword-table.h"
#include "foundation/name.h"

namespace {

// Ordinary properties go in and out by keyword id, gradient keys by name through setGradientValue
// and getGradientValue. Both routes end in text, so a test can change one side and watch the
// other.
class GraphicGradientsTest : public KrStackFileIoTest {
 protected:
  // An unknown word fails the expectation but does not stop the test: the null entry is caught and
  // id 0 goes on to the property call.
  static uint32_t idOf(const char *word) {
    const KrKeywordEntry *entry = nullptr;
    EXPECT_TRUE(KrKeywordTableFind(kKrKeywordTableExpression, word, uint32_t(std::strlen(word)), entry)) << word;
    return entry != nullptr ? entry->id : 0;
  }
  // A failed read becomes "<error>", which no expected value here equals, so the comparison that
  // follows fails too.
  std::string get(KrObject *object, const char *word) {
    KrAutoValue<__KrString> value;
    if (!object->getStringProp(context, 0, idOf(word), false, value.out())) return "<error>";
    return KrTestText(value.get());
  }
  void set(KrObject *object, const char *word, const char *text) {
    KrAutoValue<__KrString> value(KrTestString(text));
    EXPECT_TRUE(object->setStringProp(context, 0, idOf(word), false, value.get())) << word << " " << text;
  }
  // One key of the fill (or stroke) gradient, set and read as a script does.
  void setKey(KrGraphic &graphic, bool stroke, const char *key, const char *text) {
    KrAutoValue<__KrName> name;
    // ASSERT_TRUE leaves this helper only; the test that called it goes on.
    ASSERT_TRUE(KrNameCreateWithNativeChars(key, uint32_t(std::strlen(key)), name.out()));
    KrAutoValue<__KrString> value(KrTestString(text));
    graphic.setGradientValue(context, stroke, name.get(), value.get());
    EXPECT_FALSE(context.hasError()) << key << " " << text;
  }
  // gtest's ASSERT macros return without a value, which a function returning a string does not
  // allow, so the steps here use EXPECT.
  std::string getKey(KrGraphic &graphic, bool stroke, const char *key) {
    KrAutoValue<__KrName> name;
    EXPECT_TRUE(KrNameCreateWithNativeChars(key, uint32_t(std::strlen(key)), name.out()));
    KrAutoValue<> value;
    graphic.getGradientValue(context, stroke, name.get(), value.out());
    KrAutoValue<__KrString> text;
    EXPECT_TRUE(context.convertToString(value.get(), text.out()));
    return KrTestText(text.get());
  }

  KrExecContext context{nullptr, nullptr, nullptr};
};

TEST_F(GraphicGradientsTest, AGradientAndTheColourOfItsRoleExcludeEachOther) {
  KrGraphic graphic;
  graphic.setRectangle({0, 0, 80, 40});
  set(&graphic, "backgroundColor", "red");
  set(&graphic, "foregroundColor", "blue");
  // A single key is enough to bring the gradient into being; the keys not given take defaults.
  setKey(graphic, false, "type", "radial");
  ASSERT_NE(graphic.getFillGradient(), nullptr);
  EXPECT_EQ(get(&graphic, "backgroundColor"), "") << "the fill gradient shows instead";
  EXPECT_EQ(get(&graphic, "foregroundColor"), "blue") << "the stroke keeps its colour";
  // The default start is the centre of the rectangle: 80 / 2 = 40 and 40 / 2 = 20.
  EXPECT_EQ(getKey(graphic, false, "from"), "40,20");

  set(&graphic, "backgroundColor", "green");
  // Setting the colour drops the gradient altogether, and reading a key of the absent gradient
  // gives empty text, not an error.
  EXPECT_EQ(graphic.getFillGradient(), nullptr);
  EXPECT_EQ(getKey(graphic, false, "type"), "");

  setKey(graphic, true, "repeat", "4");
  ASSERT_NE(graphic.getStrokeGradient(), nullptr);
  EXPECT_EQ(get(&graphic, "foregroundColor"), "");
  set(&graphic, "foregroundPattern", "");
  // Even an empty pattern takes the stroke gradient away.
  EXPECT_EQ(graphic.getStrokeGradient(), nullptr);
}

TEST_F(GraphicGradientsTest, ACopyGetsGradientsOfItsOwn) {
  KrGraphic graphic;
  graphic.setRectangle({0, 0, 80, 40});
  setKey(graphic, false, "ramp", "0,255,0,0\n1,0,0,255");
  setKey(graphic, true, "type", "diamond");
  KrGraphic copy(graphic);
  ASSERT_NE(copy.getFillGradient(), nullptr);
  // The pointers must differ: with a shared gradient, a change made through one graphic would show
  // in the other.
  EXPECT_NE(copy.getFillGradient(), graphic.getFillGradient());
  // The ramp comes back in its own form, offsets with five decimals, so the expected text is not
  // the text that was set.
  EXPECT_EQ(getKey(copy, false, "ramp"), "0.00000,255,0,0\n1.00000,0,0,255");
  EXPECT_EQ(getKey(copy, true, "type"), "diamond");
}

TEST_F(GraphicGradientsTest, GradientsFollowResizesAndFlips) {
  // The gradient starts at from 20,20, to 35,20 and via 20,35. A move by 10,5 adds that to each
  // point; doubling the size takes 35 to 70; the flip takes x = 35 to 40 - 35 = 5 and leaves x =
  // 20 alone.
  struct Case {
    const char *name;
    KrRectangle target;
    bool flip;
    const char *from, *to, *via;
  };
  // A rectangle graphic {0, 0, 40, 40}: the fill gradient from its centre.
  const Case kCases[] = {
      {"moved", {10, 5, 40, 40}, false, "30,25", "45,25", "30,40"},
      {"doubled", {0, 0, 80, 80}, false, "40,40", "70,40", "40,70"},
      {"flipped", {0, 0, 40, 40}, true, "20,20", "5,20", "20,35"},
  };
  for (const Case &c : kCases) {
    KrGraphic graphic;
    graphic.setRectangle({0, 0, 40, 40});
    set(&graphic, "lineSize", "0");
    setKey(graphic, false, "type", "linear");
    setKey(graphic, true, "type", "linear");
    // The flipped case ends at the size it began with, so it first needs a rectangle of another
    // width, 41, to have a capture to mirror.
    if (c.flip) {
      // A resize captures the points; the flip mirrors them in the capture.
      graphic.applyRect({0, 0, 41, 40});
      graphic.flipHorizontally(0, 0);
    }
    // The points are worked out again from the capture here, which is where the mirrored positions
    // reach the gradients.
    graphic.applyRect(c.target);
    for (bool stroke : {false, true}) {
      EXPECT_EQ(getKey(graphic, stroke, "from"), c.from) << c.name;
      EXPECT_EQ(getKey(graphic, stroke, "to"), c.to) << c.name;
      EXPECT_EQ(getKey(graphic, stroke, "via"), c.via) << c.name;
    }
  }
}

TEST_F(GraphicGradientsTest, TheExtensionBlockKeepsBothGradientsBetweenItsOtherParts) {
  KrGraphic graphic;
  graphic.setRectangle({10, 10, 60, 30});
  set(&graphic, "miterLimit", "4");
  set(&graphic, "margins", "6");
  setKey(graphic, false, "ramp", "0,1,2,3\n0.5,4,5,6,7\n1,8,9,10");
  setKey(graphic, false, "type", "conical");
  setKey(graphic, true, "mirror", "true");
  // The point lies outside the rectangle, with one negative coordinate, so storing it must keep
  // the sign and must not pull it inside.
  setKey(graphic, true, "via", "-5,500");
  const std::string whole = KrTestRecordOf(&graphic, kKrFileVersionNewest);

  KrGraphic read;
  ASSERT_EQ(KrTestLoadRecord(&read, whole, kKrFileVersionNewest), kKrIOStatusSuccess);
  // Both sides are read through getKey, so the comparison does not depend on how a ramp or a point
  // is written as text.
  for (bool stroke : {false, true})
    for (const char *key : {"type", "ramp", "from", "to", "via", "quality", "mirror", "repeat", "wrap"})
      EXPECT_EQ(getKey(read, stroke, key), getKey(graphic, stroke, key)) << stroke << " " << key;
  // These two share the block with the gradients; a gradient read a byte too long or too short
  // would put the parts after it out of step.
  EXPECT_EQ(get(&read, "miterLimit"), "4");
  EXPECT_EQ(get(&read, "margins"), "6");

  // The whole record has just loaded, so a refusal here comes from the cut and not from a bad
  // record.
  KrTestExpectEveryCutRefused<KrGraphic>(whole, kKrFileVersionNewest);
}

}  // namespace
