// Where a scrollbar's thumb lies for a value: proportional thumbs with their
// minimum, fixed thumbs, scales in each look, no thumb on a bar too short;
// the theme part a bar is drawn as; and the record the theme is handed.
#include <gtest/gtest.h>

#include "engine/objects/scrollbar.h"
#include "engine/objects/tests/object-fixture.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/interface.h"

namespace {

class ScrollbarGeometryTest : public KrObjectTest {
 protected:
  // The look and the kind of thumb are globals that the tests change, so they are put back here,
  // even after a failed assertion.
  void TearDown() override {
    KrLookAndFeel = kKrLookAndFeelMotif;
    KrProportionalThumbs = 1;
    KrObjectTest::TearDown();
  }
  // The value is passed apart from the bar's own, so a thumb can be asked for at any position
  // without moving the bar.
  static KrRectangle thumbOf(KrScrollbar &bar, double value) {
    KrRectangle thumb;
    bar.getThumbRect(thumb, value);
    return thumb;
  }
};

TEST_F(ScrollbarGeometryTest, TheThumbOfAPlainBar) {
  struct Case {
    const char *what;
    KrRectangle rectangle;
    double thumb_size;
    double value;
    bool proportional;
    KrRectangle expected;
  };
  // Without a border the arrows take the bar's thickness at each end and
  // the track is 200 - 40 + 1 = 161 pixels.
  const Case kCases[] = {
      {"proportional at the start", {0, 0, 20, 200}, 8192, 0, true, {0, 20, 20, 20}},
      {"proportional half way", {0, 0, 20, 200}, 8192, 28672, true, {0, 90, 20, 20}},
      {"a small thumb is stretched and moved back", {0, 0, 20, 200}, 100, 65435, true, {0, 172, 20, 8}},
      {"a thumb of the whole range fills the track", {0, 0, 20, 200}, 65535, 0, true, {0, 20, 20, 160}},
      {"horizontal", {5, 5, 200, 20}, 8192, 0, true, {25, 5, 20, 20}},
      {"fixed at the start", {0, 0, 20, 200}, 8192, 0, false, {0, 20, 20, 17}},
      {"fixed at the end", {0, 0, 20, 200}, 8192, 57343, false, {0, 163, 20, 17}},
      {"60 high shows none", {0, 0, 20, 60}, 8192, 0, true, {0, 20, 20, 0}},
      {"61 high shows one, stretched", {0, 0, 20, 61}, 8192, 0, true, {0, 20, 20, 8}},
  };
  // For 8192 the thumb is 8192 / 65535 of 161, or 20 pixels, and 28672 puts it 70 pixels down the
  // track, at y 90. A thumb size of 100 gives less than a pixel, so it is stretched to 8 and moved
  // up to y 172 to end at 180, where the lower arrow begins. A fixed thumb of 17 ends at 180 too.
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.what);
    KrProportionalThumbs = c.proportional ? 1 : 0;
    KrScrollbar bar;
    // A border would take its width from the bar and shift all the expected numbers.
    bar.setFlag(false, kKrObjectFlagShowBorder);
    bar.setRectangle(c.rectangle);
    // The arguments are the position, the thumb size, the line step and the end of the range.
    bar.setValues(c.value, c.thumb_size, 512, 65535);
    const KrRectangle thumb = thumbOf(bar, c.value);
    EXPECT_EQ(thumb.x, c.expected.x);
    EXPECT_EQ(thumb.y, c.expected.y);
    EXPECT_EQ(thumb.width, c.expected.width);
    EXPECT_EQ(thumb.height, c.expected.height);
  }
}

TEST_F(ScrollbarGeometryTest, TheThumbOfAScaleInEachLook) {
  struct Case {
    const char *what;
    uint16_t look;
    KrRectangle rectangle;
    double value;
    KrRectangle expected;
  };
  // A scale uses the range up to 65535, without taking off a thumb size. At that value the thumb
  // touches the far end: 190 + 10 in the Windows 95 look, and 170 + 30 for Motif and for the
  // vertical scale. A thicker bar can get a larger thumb, 11 by 20 at a height of 40.
  const Case kCases[] = {
      {"Windows 95 horizontal", kKrLookAndFeelWindows95, {0, 0, 200, 24}, 0, {0, 0, 10, 18}},
      {"Windows 95 horizontal at the end", kKrLookAndFeelWindows95, {0, 0, 200, 24}, 65535, {190, 0, 10, 18}},
      {"Windows 95 thick", kKrLookAndFeelWindows95, {0, 0, 200, 40}, 0, {0, 0, 11, 20}},
      {"Motif horizontal", kKrLookAndFeelMotif, {0, 0, 200, 24}, 65535, {170, 0, 30, 24}},
      {"Macintosh horizontal", kKrLookAndFeelMacintosh, {0, 0, 200, 24}, 0, {7, 0, 15, 16}},
      {"vertical in every look", kKrLookAndFeelWindows95, {0, 0, 24, 200}, 65535, {0, 170, 24, 30}},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.what);
    // Set before the bar is made, so the bar knows no other look.
    KrLookAndFeel = c.look;
    KrScrollbar bar;
    bar.setFlag(false, kKrObjectFlagShowBorder);
    bar.setFlag(true, kKrScrollbarFlagScale);
    bar.setRectangle(c.rectangle);
    const KrRectangle thumb = thumbOf(bar, c.value);
    EXPECT_EQ(thumb.x, c.expected.x);
    EXPECT_EQ(thumb.y, c.expected.y);
    EXPECT_EQ(thumb.width, c.expected.width);
    EXPECT_EQ(thumb.height, c.expected.height);
  }
}

TEST_F(ScrollbarGeometryTest, ABarTooSmallIsDrawnAsSpinArrows) {
  struct Case {
    KrRectangle rectangle;
    uint32_t flags;
    uint32_t part;
  };
  // Both a bar 9 pixels thick and one only 50 long turn into spin arrows. At 60 long it is a
  // scrollbar again, although that length still shows no thumb. The scale and progress flags count
  // before the size, so 9 by 40 stays a slider or a progress bar.
  const Case kCases[] = {
      {{0, 0, 9, 40}, 0, kKrThemePartSpinArrows},  {{0, 0, 20, 50}, 0, kKrThemePartSpinArrows},
      {{0, 0, 20, 60}, 0, kKrThemePartScrollbar},  {{0, 0, 200, 9}, 0, kKrThemePartSpinArrows},
      {{0, 0, 200, 20}, 0, kKrThemePartScrollbar}, {{0, 0, 9, 40}, kKrScrollbarFlagScale, kKrThemePartSlider},
      {{0, 0, 9, 40}, kKrScrollbarFlagProgress, kKrThemePartProgressBar},
  };
  for (const Case &c : kCases) {
    KrScrollbar bar;
    bar.setFlag(true, c.flags);
    bar.setRectangle(c.rectangle);
    EXPECT_EQ(bar.getThemePart(), c.part) << c.rectangle.width << " x " << c.rectangle.height;
  }
}

TEST_F(ScrollbarGeometryTest, TheThemeIsHandedTheValuesAndThePressedPart) {
  KrScrollbar bar;
  // Taller than wide, which is what makes the bar vertical in the flags checked below.
  bar.setRectangle({0, 0, 20, 200});
  bar.setValues(100, 200, 10, 1000);
  bar.setFlag(true, kKrObjectFlagDisabled);
  // The data pointer starts as null, so finding it set later shows that the call supplied the
  // values.
  KrThemeWidgetRecord info = {kKrThemePartScrollbar, 0, 0, 0, nullptr, nullptr};
  bar.getThemeInfo(info);
  EXPECT_EQ(info.part, kKrThemePartScrollbar);
  EXPECT_EQ(info.state, 0x1u) << "disabled";
  EXPECT_EQ(info.sub_part, 0u);
  EXPECT_EQ(info.extra_flags, 0x4000u) << "vertical";
  EXPECT_EQ(info.extra_code, 1u);
  ASSERT_NE(info.data, nullptr);
  const auto *values = static_cast<const KrScrollbarValues *>(info.data);
  EXPECT_EQ(values->start, 0);
  EXPECT_EQ(values->position, 100);
  EXPECT_EQ(values->end, 1000);
  EXPECT_EQ(values->thumb_size, 200);
  // setValues was given no page step; it comes out equal to the thumb size.
  EXPECT_EQ(values->page_increment, 200);
  EXPECT_EQ(values->line_increment, 10);

  bar.setFlag(false, kKrObjectFlagDisabled);
  bar.setExtraFlag(true, kKrControlStateMouseDown);
  // That the bar is pressed is a flag on the bar, but which part is pressed is read from this
  // global, so the test sets both.
  KrScrollbarMode = kKrScrollbarPartPageInc;
  bar.getThemeInfo(info);
  EXPECT_EQ(info.state, 0x2u | 0x10u) << "pressed, with a sub-part";
  EXPECT_EQ(info.sub_part, uint32_t(kKrScrollbarHotPageDown));
  // The mode still says page area here, so the result shows that dragging takes precedence over
  // it.
  bar.setExtraFlag(true, kKrScrollbarStateDragging);
  bar.getThemeInfo(info);
  EXPECT_EQ(info.sub_part, uint32_t(kKrScrollbarHotThumb));
  // TearDown of this class does not reset the mode, so the test does it itself.
  KrScrollbarMode = kKrScrollbarPartNone;
}

}  // namespace
