// The native theme's layouts of scrollbars, sliders, progress bars, spin
// fields and tabs, and its tables of measures and menu colours.
#include "engine/runtime/theme-layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>

namespace {

std::string Text(KrRectangle r) {
  return std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.width) + "," +
         std::to_string(r.height);
}

struct BarCase {
  const char *name;
  KrRectangle rectangle;
  KrThemeRange range;
  bool enabled;
  bool proportional;
  int32_t min_thumb;
  const char *decrement, *before, *thumb, *after, *increment;
};

const KrRectangle kTall = {0, 0, 16, 100};
const BarCase kBars[] = {
    // The track is 68 long; a page of 10 would give 7, under the minimum 8.
    {"small page takes the minimum", kTall, {0, 0, 100, 10}, true, true, 8, "0,0,16,16", "0,0,0,0", "0,16,16,8",
     "0,24,16,60", "0,84,16,16"},
    {"minimum thumb at the end", kTall, {0, 90, 100, 10}, true, true, 8, "0,0,16,16", "0,16,16,60", "0,76,16,8",
     "0,0,0,0", "0,84,16,16"},
    {"proportional thumb", kTall, {0, 25, 100, 50}, true, true, 8, "0,0,16,16", "0,16,16,17", "0,33,16,34",
     "0,67,16,17", "0,84,16,16"},
    {"proportionalthumbs off keeps the minimum", kTall, {0, 25, 100, 50}, true, false, 8, "0,0,16,16",
     "0,16,16,30", "0,46,16,8", "0,54,16,30", "0,84,16,16"},
    {"reversed range adds the page", kTall, {100, 50, 0, 50}, true, false, 8, "0,0,16,16", "0,16,16,60",
     "0,76,16,8", "0,0,0,0", "0,84,16,16"},
    {"a page as large as the range", kTall, {0, 50, 100, 100}, true, false, 8, "0,0,16,16", "0,0,0,0",
     "0,16,16,8", "0,24,16,60", "0,84,16,16"},
    {"a value past the end stays in the track", kTall, {0, 500, 100, 10}, true, false, 8, "0,0,16,16",
     "0,16,16,60", "0,76,16,8", "0,0,0,0", "0,84,16,16"},
    {"disabled has no thumb", kTall, {0, 50, 100, 10}, false, true, 8, "0,0,16,16", "0,16,16,68", "0,0,0,0",
     "0,0,0,0", "0,84,16,16"},
    {"empty range has no thumb", kTall, {5, 5, 5, 1}, true, true, 8, "0,0,16,16", "0,16,16,68", "0,0,0,0",
     "0,0,0,0", "0,84,16,16"},
    {"thumb longer than the track", kTall, {0, 0, 100, 10}, true, true, 80, "0,0,16,16", "0,16,16,68",
     "0,0,0,0", "0,0,0,0", "0,84,16,16"},
    {"horizontal", {10, 5, 100, 16}, {0, 25, 100, 50}, true, false, 8, "10,5,16,16", "26,5,30,16",
     "56,5,8,16", "64,5,30,16", "94,5,16,16"},
    // What is not a number puts the thumb at the start, as the minimum does.
    {"a value that is not a number", kTall, {0, NAN, 100, 10}, true, false, 8, "0,0,16,16", "0,0,0,0",
     "0,16,16,8", "0,24,16,60", "0,84,16,16"},
    {"a page that is not a number", kTall, {0, 0, 100, NAN}, true, true, 8, "0,0,16,16", "0,0,0,0",
     "0,16,16,8", "0,24,16,60", "0,84,16,16"},
    {"shorter than twice its thickness", {0, 0, 16, 20}, {0, 0, 100, 10}, true, true, 8, "0,0,16,10", "0,0,0,0",
     "0,0,0,0", "0,0,0,0", "0,10,16,10"},
};

TEST(ThemeLayoutTest, ScrollbarPieces) {
  for (const BarCase &c : kBars) {
    SCOPED_TRACE(c.name);
    const bool vertical = c.rectangle.width < c.rectangle.height;
    const KrThemeBarLayout layout =
        KrThemeLayoutScrollbar(c.rectangle, vertical, &c.range, c.enabled, c.min_thumb, c.proportional);
    EXPECT_EQ(Text(layout.piece(kKrThemePieceDecrement)), c.decrement);
    EXPECT_EQ(Text(layout.piece(kKrThemePieceTrackBefore)), c.before);
    EXPECT_EQ(Text(layout.piece(kKrThemePieceThumb)), c.thumb);
    EXPECT_EQ(Text(layout.piece(kKrThemePieceTrackAfter)), c.after);
    EXPECT_EQ(Text(layout.piece(kKrThemePieceIncrement)), c.increment);
  }
}

TEST(ThemeLayoutTest, ScrollbarWithoutRangeHasNoThumb) {
  const KrThemeBarLayout layout = KrThemeLayoutScrollbar(kTall, true, nullptr, true, 8, true);
  EXPECT_EQ(Text(layout.piece(kKrThemePieceTrackBefore)), "0,16,16,68");
  EXPECT_EQ(Text(layout.piece(kKrThemePieceThumb)), "0,0,0,0");
}

TEST(ThemeLayoutTest, HitTestingFindsThePieceUnderThePoint) {
  struct Case {
    KrRectangle rectangle;
    int16_t x, y;
    uint32_t part;
  };
  const Case kCases[] = {
      {{0, 0, 16, 20}, 8, 2, kKrThemePieceDecrement},  {{0, 0, 16, 20}, 8, 9, kKrThemePieceDecrement},
      {{0, 0, 16, 20}, 8, 10, kKrThemePieceIncrement}, {{0, 0, 16, 20}, 8, 19, kKrThemePieceIncrement},
      {kTall, 8, 5, kKrThemePieceDecrement},           {kTall, 8, 20, kKrThemePieceTrackBefore},
      {kTall, 8, 50, kKrThemePieceThumb},              {kTall, 8, 70, kKrThemePieceTrackAfter},
      {kTall, 8, 99, kKrThemePieceIncrement},          {kTall, 20, 50, kKrThemePieceNone},
  };
  const KrThemeRange range = {0, 25, 100, 50};
  for (const Case &c : kCases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " in " + Text(c.rectangle));
    const KrThemeBarLayout layout = KrThemeLayoutScrollbar(c.rectangle, true, &range, true, 8, false);
    EXPECT_EQ(KrThemeHitTestBar(layout, c.x, c.y), c.part);
  }
}

TEST(ThemeLayoutTest, SliderPlacesItsThumbAlongTheRange) {
  const KrRectangle bar = {10, 0, 100, 20};
  const KrThemeBarLayout middle = KrThemeLayoutSlider(bar, false, {0, 50, 100, 0}, 10, 18);
  EXPECT_EQ(Text(middle.piece(kKrThemePieceThumb)), "55,1,10,18");
  EXPECT_EQ(Text(middle.piece(kKrThemePieceTrackBefore)), "10,0,45,20");
  EXPECT_EQ(Text(middle.piece(kKrThemePieceTrackAfter)), "65,0,45,20");
  EXPECT_EQ(KrThemeHitTestBar(middle, 60, 10), kKrThemePieceThumb);
  EXPECT_EQ(KrThemeHitTestBar(middle, 100, 10), kKrThemePieceTrackAfter);
  const KrThemeBarLayout vertical = KrThemeLayoutSlider({0, 0, 20, 100}, true, {0, 100, 100, 0}, 10, 18);
  EXPECT_EQ(Text(vertical.piece(kKrThemePieceThumb)), "1,90,18,10");
  const KrThemeBarLayout not_a_number = KrThemeLayoutSlider(bar, false, {0, NAN, 100, 0}, 10, 18);
  EXPECT_EQ(Text(not_a_number.piece(kKrThemePieceThumb)), "10,1,10,18");
  const KrThemeBarLayout empty = KrThemeLayoutSlider(bar, false, {5, 5, 5, 0}, 10, 18);
  EXPECT_EQ(Text(empty.piece(kKrThemePieceThumb)), "0,0,0,0");
  EXPECT_EQ(KrThemeHitTestBar(empty, 60, 10), kKrThemePieceNone);
  EXPECT_EQ(Text(KrThemeSliderTrack(bar, false, 4)), "10,8,100,4");
}

TEST(ThemeLayoutTest, ProgressFill) {
  struct Case {
    KrRectangle content;
    bool vertical;
    KrThemeRange range;
    const char *fill;
  };
  const Case kCases[] = {
      {{2, 2, 100, 10}, false, {0, 50, 100, 0}, "2,2,50,10"},
      {{2, 2, 10, 100}, true, {0, 50, 100, 0}, "2,52,10,50"},
      {{2, 2, 100, 10}, false, {0, 100, 100, 0}, "2,2,100,10"},
      // The fill counts from the minimum.
      {{2, 2, 100, 10}, false, {50, 100, 150, 0}, "2,2,50,10"},
      {{2, 2, 100, 10}, false, {0, 150, 100, 0}, "2,2,100,10"},
      {{2, 2, 100, 10}, false, {0, -5, 100, 0}, "2,2,0,10"},
      {{2, 2, 100, 10}, false, {40, 40, 40, 0}, "0,0,0,0"},
      {{2, 2, 100, 10}, false, {0, NAN, 100, 0}, "2,2,0,10"},
      {{2, 2, 100, 10}, false, {-INFINITY, 0, 100, 0}, "2,2,0,10"},
      {{2, 2, 0, 10}, false, {0, 50, 100, 0}, "0,0,0,0"},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.fill);
    EXPECT_EQ(Text(KrThemeProgressFill(c.content, c.vertical, c.range)), c.fill);
  }
}

TEST(ThemeLayoutTest, SpinFieldButtonAndTextArea) {
  EXPECT_EQ(Text(KrThemeSpinButton({10, 10, 100, 20})), "91,11,18,18");
  EXPECT_EQ(Text(KrThemeSpinTextArea({10, 10, 100, 20})), "11,11,80,18");
  EXPECT_EQ(Text(KrThemeSpinButton({0, 0, 1, 1})), "0,1,0,0");
  EXPECT_EQ(Text(KrThemeSpinTextArea({0, 0, 1, 1})), "1,1,0,0");
}

TEST(ThemeLayoutTest, TabItemPlacement) {
  struct Case {
    bool selected;
    uint32_t options;
    const char *destination, *clip;
  };
  const Case kCases[] = {
      {true, 0, "10,0,40,20", "10,0,40,20"},
      {false, 0, "10,0,40,20", "10,0,40,19"},
      {true, 0x8000, "8,0,42,21", "8,0,42,20"},
      {false, 0x8000, "10,0,40,20", "10,0,40,19"},
      {false, 0x2000, "8,0,42,20", "10,0,40,19"},
      {false, 0x4000, "10,0,42,20", "10,0,40,19"},
      {false, 0x6000, "10,0,42,20", "10,0,40,19"},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(std::to_string(c.options) + (c.selected ? " selected" : ""));
    const KrThemeTabPlacement placement = KrThemePlaceTabItem({10, 0, 40, 20}, c.selected, c.options);
    EXPECT_EQ(Text(placement.destination), c.destination);
    EXPECT_EQ(Text(placement.clip), c.clip);
  }
}

TEST(ThemeLayoutTest, MetricsAndDefaultMenuColors) {
  const int32_t kMetrics[] = {-1, 12, 11, 2, 2, -1, 0, 0, 0, 0, 0, 0, 20, 0};
  for (uint32_t code = 0; code < std::size(kMetrics); ++code) EXPECT_EQ(KrThemeNativeMetric(code), kMetrics[code]);
  EXPECT_STREQ(KrThemeDefaultMenuColor(0), "0,0,0");
  EXPECT_STREQ(KrThemeDefaultMenuColor(1), "255,0,0");
  EXPECT_STREQ(KrThemeDefaultMenuColor(2), "255,255,0");
  EXPECT_STREQ(KrThemeDefaultMenuColor(3), "155,155,155");
  EXPECT_EQ(KrThemeDefaultMenuColor(4), nullptr);
}

}  // namespace
