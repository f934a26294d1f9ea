// The page recorder: how attribute records are shared and renewed, which
// calls open groups, what each mark keeps, that replaying a page through a
// graphics context gives the pixels of drawing it there directly, and how a
// device's page walk composites what it cannot draw.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/meta-context.h"
#include "engine/render/tests/font-stand-in.h"
#include "engine/render/tests/graphics-context-fixture.h"
#include "engine/runtime/tests/native-theme-stand-in.h"
#include "engine/runtime/theme.h"
#include "foundation/string.h"

namespace {

// The page has the 32 by 32 size of the graphics contexts it is compared with, so their pixel
// buffers match index for index.
constexpr KrRectangle kPage = {0, 0, 32, 32};

// A device that draws the marks its predicate accepts (it only lists them)
// and hands out page-sized composites, whose pixels it keeps.
class TestDevice : public KrMetaContext {
 public:
  explicit TestDevice(KrRectangle page = kPage) : KrMetaContext(page) {}
  // Composites stay alive until the device goes, because the tests read their pixels after
  // renderPage has returned. The device owns the contexts it hands out, and the tests must not
  // release them.
  ~TestDevice() override {
    for (KrGContext *composite : composites) KrGContextRelease(composite);
  }

  // With no predicate set each mark is refused, which is how a test makes the page walk ask for a
  // composite without further setup.
  bool canRenderMark(const KrMark *mark) override { return can_render && can_render(mark); }
  // The pointers are into the page's own marks, so a test can compare them with getRoot()->first
  // and last while the page lives.
  void renderMark(const KrMark *mark) override { rendered.push_back(mark); }
  bool beginComposite(KrRectangle bounds, KrGContext *&r_context) override {
    // The bounds are noted before anything can fail, so a refused request still counts in
    // composite_bounds.
    composite_bounds.push_back(bounds);
    // The context is made as large as the page, not as large as the bounds, so page coordinates
    // index its pixels directly. When composites_work is false the || stops first and r_context is
    // left as it was.
    if (!composites_work || !KrGContextCreate(kPage.width, kPage.height, true, r_context)) return false;
    composites.push_back(r_context);
    return true;
  }
  // Counts the ends as well as keeping their regions: the size of this list shows whether each
  // begin was matched, even one that failed.
  void endComposite(KrRegion *region) override { ended.push_back(region); }

  std::function<bool(const KrMark *)> can_render;
  bool composites_work = true;
  std::vector<const KrMark *> rendered;
  std::vector<KrRectangle> composite_bounds;
  std::vector<KrGContext *> composites;
  std::vector<KrRegion *> ended;
};

// Walks one level in recording order and does not go into nested groups; Outline does that by
// calling itself.
std::vector<const KrMark *> Children(const KrMarkGroup *group) {
  std::vector<const KrMark *> marks;
  for (const KrMark *mark = group->first; mark != nullptr; mark = mark->next) marks.push_back(mark);
  return marks;
}

// The kinds of a group's marks, a nested group in brackets.
std::string Outline(const KrMarkGroup *group) {
  // The numbers the tests expect here are 1 for a line, 4 for a rectangle, 7 for an image and 10
  // for a theme part. A line in a group followed by a line beside it reads "[1] 1", and an empty
  // page gives "".
  std::string text;
  for (const KrMark *mark : Children(group)) {
    if (!text.empty()) text += ' ';
    if (mark->kind == kKrMarkGroup)
      text += "[" + Outline(static_cast<const KrMarkGroup *>(mark)) + "]";
    else
      text += std::to_string(mark->kind);
  }
  return text;
}

std::vector<uint32_t> Pixels(KrGContext *context) {
  const uint32_t *pixels = static_cast<const uint32_t *>(KrGContextGetPixelPtr(context));
  // Reads the rows as one run of width times height pixels, 1024 for a page-sized context, which
  // relies on rows that have no padding between them.
  return std::vector<uint32_t>(pixels, pixels + KrGContextGetWidth(context) * KrGContextGetHeight(context));
}

bool SameRect(KrRectangle a, KrRectangle b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// An image of one colour; without alpha it is opaque.
KrGImage *SolidImage(uint32_t width, uint32_t height, uint32_t pixel, bool has_alpha) {
  std::vector<uint32_t> pixels(width * height, pixel);
  const KrGRaster raster = {has_alpha ? kKrGRasterFormatPremultiplied : kKrGRasterFormatOpaque, width, height,
                            width * 4, pixels.data()};
  // The raster points into the local vector, which is gone on return, so the image has to be made
  // from a copy. The caller owns the reference it gets and releases it.
  KrGImage *image = nullptr;
  EXPECT_TRUE(KrGImageCreateWithRasterCopy(raster, image));
  return image;
}

KrImageDescription Description(KrGImage *image) {
  KrImageDescription description = {};
  description.image = image;
  // The rest of the description is zeroed, and a scale of zero is no use for drawing, so both
  // scales are set to 1.
  description.x_scale = description.y_scale = 1;
  return description;
}

class MetaContextTest : public GraphicsContextTest {};

TEST_F(MetaContextTest, ChangedLineAttributesStartAFreshStrokeRecord) {
  TestDevice page;
  const uint8_t dashes[] = {4, 2};
  // No line is drawn between these three setters, so the dashes, the miter limit and the width are
  // all expected together in the first mark's record.
  page.setDashes(1, dashes, 2);
  page.setMiterLimit(3.0);
  page.setLineAttributes(2, kKrLineStyleDashed, 0, 0);
  page.drawLine(0, 0, 10, 0);
  // Setting equal values again must not count as a change: the second line has to point at the
  // very same record, not at an equal one.
  page.setLineAttributes(2, kKrLineStyleDashed, 0, 0);
  page.drawLine(0, 1, 10, 1);
  // The record is already in use by two marks, so the change has to begin another. That one starts
  // from defaults: the dashes are gone and the miter limit is 10 again, not the 3 set above.
  page.setLineAttributes(3, kKrLineStyleSolid, 2, 1);
  page.drawLine(0, 2, 10, 2);

  const std::vector<const KrMark *> marks = Children(page.getRoot());
  ASSERT_EQ(marks.size(), 3u);
  const KrMarkStroke *first = marks[0]->stroke;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->width, 2);
  EXPECT_EQ(first->dash_count, 2);
  EXPECT_EQ(first->dashes[0], 4);
  EXPECT_EQ(first->dash_phase, 1);
  EXPECT_EQ(first->miter_limit, 3.0);
  EXPECT_EQ(marks[1]->stroke, first) << "the same attributes share the record";
  const KrMarkStroke *third = marks[2]->stroke;
  ASSERT_NE(third, first);
  EXPECT_EQ(third->width, 3);
  EXPECT_EQ(third->style, kKrLineStyleSolid);
  EXPECT_EQ(third->cap, 2);
  EXPECT_EQ(third->join, 1);
  EXPECT_EQ(third->dash_count, 0);
  EXPECT_EQ(third->miter_limit, 10.0);
  EXPECT_EQ(first->width, 2) << "a shared record never changes";
  // No colour was set between the lines, so a new stroke record must leave the fill record shared
  // by the three marks.
  for (const KrMark *mark : marks) EXPECT_EQ(mark->fill, marks[0]->fill);
}

TEST_F(MetaContextTest, ChangedFillAttributesStartAFreshRecordWithDefaults) {
  TestDevice page;
  const KrColor red = {0xFFFF, 0, 0}, blue = {0, 0, 0xFFFF};
  KrGradientStop stops[] = {{0, 0xFF000000}, {65535, 0xFFFFFFFF}};
  KrGradientFill gradient = {};
  gradient.kind = 3;
  gradient.stop_count = 2;
  gradient.to = {10, 0};
  gradient.via = {0, 10};
  gradient.stops = stops;
  page.setForeground(red);
  // Style and gradient come after the colour on purpose. A colour that differs starts a record
  // with defaults, as the blue below does, and would drop a style or gradient set before it.
  page.setFillStyle(kKrFillStyleStippled, nullptr, 0, 0);
  page.setGradient(&gradient);
  page.fillRect({0, 0, 4, 4}, false);
  page.setForeground(red);
  page.fillRect({4, 0, 4, 4}, false);
  page.setForeground(blue);
  page.fillRect({8, 0, 4, 4}, false);

  const std::vector<const KrMark *> marks = Children(page.getRoot());
  ASSERT_EQ(marks.size(), 3u);
  // A filled shape carries no stroke record, so code that reads a mark's stroke has to allow for
  // null.
  EXPECT_EQ(marks[0]->stroke, nullptr);
  EXPECT_EQ(marks[1]->fill, marks[0]->fill) << "the same colour again keeps the record";
  const KrMarkFill *fresh = marks[2]->fill;
  ASSERT_NE(fresh, marks[0]->fill);
  EXPECT_EQ(fresh->color.blue, 0xFFFF);
  EXPECT_EQ(fresh->style, kKrFillStyleSolid);
  EXPECT_EQ(fresh->gradient, nullptr);
  EXPECT_EQ(marks[0]->fill->style, kKrFillStyleStippled);

  // The gradient was copied with its stops: changing the graphic's own
  // record afterwards does not reach the page.
  stops[1].color = 0xFF00FF00;
  gradient.kind = 4;
  const KrGradientFill *kept = marks[0]->fill->gradient;
  ASSERT_NE(kept, nullptr);
  EXPECT_NE(kept, &gradient);
  EXPECT_EQ(kept->kind, 3u);
  EXPECT_EQ(kept->stops[1].color, 0xFFFFFFFFu);
}

TEST_F(MetaContextTest, TiledStyleWithoutAPatternIsSolid) {
  TestDevice page;
  // The offsets 5 and 6 belong to the pattern, so without one they are dropped along with the
  // tiled style and read back as 0.
  page.setFillStyle(kKrFillStyleTiled, nullptr, 5, 6);
  uint16_t style;
  KrPattern *pattern;
  int16_t x, y;
  page.getFillStyle(style, pattern, x, y);
  EXPECT_EQ(style, kKrFillStyleSolid);
  EXPECT_EQ(pattern, nullptr);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);

  TestDevice fresh;
  uint16_t width, line_style, cap, join;
  // The limit starts at -1 so that the 0 expected below proves the getter wrote it.
  double limit = -1;
  // These are the answers before any attribute is set. The miter limit is 0 here, whereas a record
  // renewed by changed line attributes holds 10.
  fresh.getLineAttributes(width, line_style, cap, join);
  fresh.getMiterLimit(limit);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(line_style, 0);
  EXPECT_EQ(cap, 1);
  EXPECT_EQ(join, 2);
  EXPECT_EQ(limit, 0);
}

TEST_F(MetaContextTest, GroupsOpenOnlyWhenTheyChangeHowDrawingBlends) {
  struct Case {
    const char *name;
    bool force;
    uint8_t opacity;
    uint32_t ink;
    const char *outline;
  };
  // In kKrTestInkNames ink 3 is srcCopy, 29 is blendSrcOver and 6 is srcXor. At full opacity the
  // first two need no group, so both lines stay siblings; otherwise the first line sits in a
  // group.
  const Case kCases[] = {
      {"plain", false, 255, 3, "1 1"},
      {"ink 29", false, 255, 29, "1 1"},
      {"forced", true, 255, 3, "[1] 1"},
      {"translucent", false, 128, 3, "[1] 1"},
      {"other ink", false, 255, 6, "[1] 1"},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    TestDevice page;
    page.setOpacity(c.opacity);
    page.setFunction(c.ink);
    page.begin(c.force);
    page.drawLine(0, 0, 1, 1);
    // The end is called even where begin opened no group, so the pair has to balance either way.
    // The line after it proves the group was closed: left open, the outline would be "[1 1]".
    page.end();
    page.drawLine(0, 0, 1, 1);
    EXPECT_EQ(Outline(page.getRoot()), c.outline);
  }

  // An end too many leaves the root open.
  TestDevice page;
  page.end();
  page.end();
  page.drawLine(0, 0, 1, 1);
  EXPECT_EQ(Outline(page.getRoot()), "1");
}

TEST_F(MetaContextTest, EffectsGroupsCoverOnlyWhatTheEffectsShow) {
  KrBitmapEffects effects = {};
  effects.flags = kKrBitmapEffectsOuterGlow;
  effects.effects[kKrBitmapEffectTypeOuterGlow].packed = 4u << 7;  // size 4

  TestDevice page;
  page.setClip({0, 0, 10, 10});
  // The rectangle starts at 20 and the glow reaches 4 pixels out, to 16, still past the clip's
  // edge at 10. Nothing shows, so no group opens, and the refusal is not followed by an end.
  EXPECT_FALSE(page.beginWithEffects(effects, {20, 20, 5, 5}));
  EXPECT_EQ(Outline(page.getRoot()), "");

  ASSERT_TRUE(page.beginWithEffects(effects, {2, 2, 20, 20}));
  page.fillRect({2, 2, 20, 20}, false);
  page.end();
  const std::vector<const KrMark *> marks = Children(page.getRoot());
  ASSERT_EQ(marks.size(), 1u);
  const KrMarkGroup *group = static_cast<const KrMarkGroup *>(marks[0]);
  ASSERT_NE(group->effects, nullptr);
  EXPECT_NE(group->effects, &effects) << "the control's record is copied";
  EXPECT_EQ(group->effects->flags, kKrBitmapEffectsOuterGlow);
  EXPECT_TRUE(SameRect(group->effects_rect, {2, 2, 20, 20}));
  // The glow's sources reach 4 pixels past the clip.
  EXPECT_TRUE(SameRect(group->first->clip, {2, 2, 12, 12}));

  // Replayed into a target where nothing of the effects shows, the group
  // and everything in it are skipped.
  TestDevice other;
  // With a size of 1 the glow of a rectangle at 20 reaches back to 19. That is outside the 5 by 5
  // target area used first but inside the whole page used second.
  effects.effects[kKrBitmapEffectTypeOuterGlow].packed = 1u << 7;
  ASSERT_TRUE(other.beginWithEffects(effects, {20, 20, 5, 5}));
  other.fillRect({20, 20, 5, 5}, false);
  other.end();
  TestDevice target;
  EXPECT_FALSE(KrMetaContext::replayMark(target, other.getRoot()->first, nullptr, {0, 0, 5, 5}));
  EXPECT_EQ(Outline(target.getRoot()), "");
  // The result is true here, where the third argument is the very mark replayed, and false in the
  // calls that pass null for it. The mark is still replayed in full, as the outline shows.
  EXPECT_TRUE(KrMetaContext::replayMark(target, other.getRoot()->first, other.getRoot()->first, kPage));
  EXPECT_EQ(Outline(target.getRoot()), "[4]");
}

TEST_F(MetaContextTest, TextKeepsItsCharactersOnlyWhenThereAreAny) {
  __KrString *native = KrTestString("Hello");
  __KrString *wide = nullptr;
  const char16_t kWide[] = u"\u05D0\u05D1c";
  ASSERT_TRUE(KrStringCreateWithChars(kWide, 3, wide));
  __KrString *empty = KrTestString("");

  TestDevice page;
  // Three ways to have no characters: an empty string, a range of length 0, and a range that
  // starts at 9 in a string of 5. None may leave a mark.
  page.drawText(1.9f, 10, empty, nullptr, false, 1, 0);
  page.drawTextSubstring(1, 10, native, {2, 0}, nullptr, false, 1, 0);
  page.drawTextSubstring(1, 10, native, {9, 3}, nullptr, false, 1, 0);
  EXPECT_EQ(Outline(page.getRoot()), "");

  page.setBackground({0, 0xFFFF, 0});
  // The range asks for 100 characters from index 3 of "Hello" and is cut to the two that are
  // there, "lo". The position 7.9 loses its fraction and is kept as 7.
  page.drawTextSubstring(7.9f, 12, native, {3, 100}, nullptr, true, 1, 0);
  page.drawText(2, 3, wide, nullptr, false, 1, 1);
  // 1e9 does not fit a 16-bit position, so it is held at the largest one, 32767, instead of
  // wrapping round to somewhere on the page.
  page.drawText(1e9f, 3, native, nullptr, false, 1, 0);
  const std::vector<const KrMark *> marks = Children(page.getRoot());
  ASSERT_EQ(marks.size(), 3u);
  EXPECT_EQ(static_cast<const KrMarkText *>(marks[2])->x, 32767) << "far positions stay far";
  const KrMarkText *first = static_cast<const KrMarkText *>(marks[0]);
  EXPECT_EQ(first->x, 7);
  EXPECT_EQ(first->y, 12);
  EXPECT_EQ(first->wide, 0);
  EXPECT_EQ(std::string(static_cast<const char *>(first->chars), first->length), "lo");
  ASSERT_NE(first->background, nullptr);
  EXPECT_EQ(first->background->color.green, 0xFFFF);
  EXPECT_EQ(first->stroke, nullptr);
  const KrMarkText *second = static_cast<const KrMarkText *>(marks[1]);
  EXPECT_EQ(second->wide, 1);
  ASSERT_EQ(second->length, 3u);
  // Three characters of two bytes each make the 6 bytes compared; length counts characters, not
  // bytes.
  EXPECT_EQ(std::memcmp(second->chars, kWide, 6), 0);
  EXPECT_EQ(second->background, nullptr);
  EXPECT_EQ(second->right_to_left, 1);

  KrValueRelease(native);
  KrValueRelease(wide);
  KrValueRelease(empty);
}

TEST_F(MetaContextTest, TextReplaysWithItsDirectionInChunks) {
  KrTestFontStandIn fonts;
  ASSERT_NE(fonts.font(), nullptr);
  __KrString *text = KrTestString("ab cd");
  TestDevice page;
  page.drawText(4, 9, text, fonts.font(), false, 0, 0);
  // The range {1, 4} of "ab cd" is "b cd", drawn from right to left.
  page.drawTextSubstring(5, 8, text, {1, 4}, fonts.font(), false, 0, 1);
  KrGraphicsContext target(32, 32, true);
  KrMetaContext::replayMark(target, page.getRoot(), nullptr, kPage);
  KrValueRelease(text);
  // The replay draws in chunks whatever the recording asked.
  const std::vector<KrTestDrawnText> expected = {
      {u"ab", 4, 9, false}, {u" cd", 8, 9, false}, {u" cd", 5, 8, true}, {u"b", 11, 8, true}};
  EXPECT_EQ(KrTestFontStandIn::drawn(), expected);
}

TEST_F(MetaContextTest, ImagesThatBlendSitInAGroupOfTheirOwn) {
  KrGImage *opaque = SolidImage(4, 4, 0xFFFF0000, false);
  KrGImage *clear = SolidImage(4, 4, 0x80800000, true);
  struct Case {
    const char *name;
    KrGImage *image;
    uint8_t opacity;
    uint32_t ink;
    const char *outline;
  };
  // Ink 29 opens no group for begin, yet an image drawn with it gets one. An image stays a plain
  // mark here when it is opaque, at full opacity and drawn with ink 3.
  const Case kCases[] = {
      {"opaque", opaque, 255, 3, "7"},
      {"translucent opacity", opaque, 128, 3, "[7]"},
      {"other ink", opaque, 255, 29, "[7]"},
      {"image with alpha", clear, 255, 3, "[7]"},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    TestDevice page;
    page.setClip({0, 0, 20, 20});
    page.setOpacity(c.opacity);
    page.setFunction(c.ink);
    // The 3 by 3 piece of the image lands at 18, 2, where the clip ends at 20. The mark's clip is
    // therefore 2 wide and 3 high.
    page.drawImage(Description(c.image), 1, 1, 3, 3, 18, 2);
    EXPECT_EQ(Outline(page.getRoot()), c.outline);
    // The narrower clip belongs to the mark alone; the page's own clip must come out unchanged, or
    // later drawing would be cut too.
    EXPECT_TRUE(SameRect(page.getClip(), {0, 0, 20, 20}));
    const KrMark *mark = page.getRoot()->first;
    // Where the image was put in a group, the image mark is that group's first child.
    if (mark->kind == kKrMarkGroup) mark = static_cast<const KrMarkGroup *>(mark)->first;
    EXPECT_TRUE(SameRect(mark->clip, {18, 2, 2, 3}));
    EXPECT_EQ(static_cast<const KrMarkImage *>(mark)->description.image, c.image);
  }
  // The marks held their own references until their pages went.
  KrGImageRelease(opaque);
  KrGImageRelease(clear);
}

// A theme whose drawing records are 12 bytes long.
class TestTheme : public KrTestNativeTheme {
 public:
  // The recorder learns from the theme how much of a record to copy: 12 bytes are the first three
  // of the four integers passed below.
  uint32_t getThemeRecordSize() override { return 12; }
};

TEST_F(MetaContextTest, ThemePartsAndRasterDrawingAreRecorded) {
  TestDevice page;
  EXPECT_TRUE(page.drawTheme(7, nullptr));
  EXPECT_EQ(Outline(page.getRoot()), "[10]");
  const KrMarkTheme *part =
      static_cast<const KrMarkTheme *>(static_cast<const KrMarkGroup *>(page.getRoot()->first)->first);
  EXPECT_EQ(part->part_type, 7u);
  EXPECT_EQ(part->record, nullptr) << "no theme, no copy";

  TestTheme theme;
  KrCurrentTheme = &theme;
  uint32_t record[4] = {1, 2, 3, 4};
  EXPECT_TRUE(page.drawTheme(8, record));
  // The theme is a local of this test, so the global pointer is cleared before it can be left
  // dangling.
  KrCurrentTheme = nullptr;
  part = static_cast<const KrMarkTheme *>(static_cast<const KrMarkGroup *>(page.getRoot()->last)->first);
  ASSERT_NE(part->record, nullptr);
  EXPECT_NE(part->record, record);
  EXPECT_EQ(part->record_size, 12u);
  EXPECT_EQ(std::memcmp(part->record, record, 12), 0);
  EXPECT_EQ(Outline(page.getRoot()), "[10] [10]");

  page.setClip({4, 5, 6, 3});
  KrGContext *raster = nullptr;
  ASSERT_TRUE(page.lockGContext(raster));
  KrGContextSetFillRGBAColor(raster, 0, 0, 1, 1);
  // The rectangle is in page coordinates although the image kept is just the 6 by 3 clip: page
  // point 4, 5 becomes its pixel 0, 0, which is read back below.
  KrGContextAddRectangle(raster, {4, 5, 6, 3});
  KrGContextFill(raster);
  // Unlocking is what records the drawing, as an image mark in a group of its own placed at the
  // clip's corner.
  page.unlockGContext(raster);
  EXPECT_EQ(Outline(page.getRoot()), "[10] [10] [7]");
  const KrMarkGroup *group = static_cast<const KrMarkGroup *>(page.getRoot()->last);
  const KrMarkImage *image = static_cast<const KrMarkImage *>(group->first);
  EXPECT_EQ(image->dx, 4);
  EXPECT_EQ(image->dy, 5);
  EXPECT_EQ(image->width, 6);
  uint32_t pixel = 0;
  ASSERT_TRUE(KrGImageGetPixel(image->description.image, 0, 0, pixel));
  EXPECT_EQ(pixel, 0xFF0000FFu);

  // A lock that cannot be had leaves no clip saved behind it.
  page.setClip({40, 40, 2, 2});
  // The clip at 40, 40 is off the 32 by 32 page, so there is nothing to draw into.
  EXPECT_FALSE(page.lockGContext(raster));
  page.clipToDeviceRect({1, 1, 3, 3});
  // There is no save to match this restore. Had the failed lock left one behind, the restore would
  // bring back the older clip in place of {1, 1, 3, 3}.
  page.restore();
  EXPECT_TRUE(SameRect(page.getClip(), {1, 1, 3, 3}));
}

TEST_F(MetaContextTest, PathsAndLargeDataSurviveRecording) {
  TestDevice page;
  std::vector<uint8_t> commands = {kKrPathCommandMove};
  std::vector<int32_t> points = {256, 256};
  // Lines take one point and quadratic curves two. With the move that makes 1 + 1000 + 2000 = 3001
  // points, or 6002 numbers, and 2003 commands with the close and the end.
  for (int32_t index = 0; index < 2000; ++index) {
    commands.push_back(index % 2 == 0 ? kKrPathCommandLine : kKrPathCommandQuadratic);
    for (int32_t n = 0; n < (index % 2 == 0 ? 1 : 2); ++n) {
      points.push_back(index * 3 + n);
      points.push_back(-index);
    }
  }
  commands.push_back(kKrPathCommandClose);
  commands.push_back(kKrPathCommandEnd);
  const KrPath path = {1, commands.data(), points.data()};
  page.fillPath(&path, true);
  page.drawPath(&path);
  std::vector<uint8_t> metafile(10000);
  // Stepping by 7 makes the bytes repeat just once in 256, so a block copied to the wrong offset
  // is likely to show in the comparison.
  for (size_t index = 0; index < metafile.size(); ++index) metafile[index] = uint8_t(index * 7);
  page.drawMetafile(metafile.data(), uint32_t(metafile.size()), true, {0, 0, 5, 5}, {0, 0, 100, 100});

  const std::vector<const KrMark *> marks = Children(page.getRoot());
  ASSERT_EQ(marks.size(), 3u);
  for (int index = 0; index < 2; ++index) {
    const KrMarkPath *mark = static_cast<const KrMarkPath *>(marks[index]);
    EXPECT_EQ(mark->command_count, commands.size());
    // point_count counts pairs of coordinates, so it is doubled to compare with the flat list.
    ASSERT_EQ(mark->point_count * 2, points.size());
    EXPECT_EQ(std::memcmp(mark->points, points.data(), points.size() * 4), 0);
    EXPECT_EQ(std::memcmp(mark->commands, commands.data(), commands.size()), 0);
    // The first mark is the even-odd fill and the second the outline, so the rule is set on the
    // first and the stroke record on the second.
    EXPECT_EQ(mark->even_odd, index == 0 ? 1 : 0);
    EXPECT_EQ(mark->stroke != nullptr, index == 1);
  }
  const KrMarkMetafile *kept = static_cast<const KrMarkMetafile *>(marks[2]);
  EXPECT_EQ(kept->copied, 1);
  EXPECT_NE(kept->data, metafile.data());
  EXPECT_EQ(std::memcmp(kept->data, metafile.data(), metafile.size()), 0);

  for (int index = 0; index < 5000; ++index) page.drawLine(int16_t(index), 0, 0, 0);
  // The 5000 lines join the two paths and the metafile recorded before them, and the last must
  // still be the last one drawn.
  EXPECT_EQ(Children(page.getRoot()).size(), 5003u);
  EXPECT_EQ(static_cast<const KrMarkLine *>(page.getRoot()->last)->x1, 4999);
}

// Each scene is drawn straight into a graphics context and recorded, then
// the recording is replayed into a second one: the pixels must agree.
struct Scene {
  const char *name;
  std::function<void(KrDrawingContext &)> draw;
};

// Puts both contexts in the same starting state, so that a difference in pixels comes from the
// recording and not from differing defaults.
void Prepare(KrDrawingContext &context) {
  context.setLineAttributes(1, kKrLineStyleSolid, 1, 2);
  context.setMiterLimit(10.0);
  context.setForeground({0, 0, 0});
}

// The scenes are built before any image exists, so they read this pointer when they draw.
// ReplayTest makes the image before drawing and releases it after the replay.
KrGImage *g_opaque_image = nullptr;

const Scene kScenes[] = {
    {"lines",
     [](KrDrawingContext &c) {
       c.setForeground({0xFFFF, 0, 0});
       c.drawLine(1, 1, 30, 20);
       c.drawLine(5, 3, 5, 25);
     }},
    {"closed and open outlines",
     [](KrDrawingContext &c) {
       c.setLineAttributes(2, kKrLineStyleSolid, 1, 2);
       const KrPoint triangle[] = {{3, 3}, {28, 6}, {10, 27}};
       c.drawLines(triangle, 3, true);
       const KrPoint zigzag[] = {{1, 30}, {8, 20}, {15, 30}, {22, 20}};
       c.drawLines(zigzag, 4, false);
     }},
    {"sharp joins",
     [](KrDrawingContext &c) {
       c.setLineAttributes(4, kKrLineStyleSolid, 0, 0);
       // The limit differs from the 10 that Prepare sets, so the recording has to carry it to the
       // replay along with the width.
       c.setMiterLimit(1.0);
       const KrPoint spike[] = {{2, 28}, {16, 2}, {30, 28}};
       c.drawLines(spike, 3, false);
     }},
    {"dashed rectangle inside",
     [](KrDrawingContext &c) {
       const uint8_t dashes[] = {3, 2};
       c.setDashes(0, dashes, 2);
       c.setLineAttributes(3, kKrLineStyleDashed, 0, 0);
       c.setForeground({0, 0, 0xFFFF});
       c.drawRect({2, 2, 26, 20}, true);
     }},
    {"fills",
     [](KrDrawingContext &c) {
       c.setForeground({0, 0x8000, 0});
       const KrRectangle rects[] = {{1, 1, 5, 5}, {20, 20, 9, 3}};
       c.fillRects(rects, 2);
       // The star's edges cross one another, so direct drawing and replay must also agree on which
       // inner parts are filled.
       const KrPoint star[] = {{16, 2}, {20, 28}, {4, 10}, {28, 10}, {12, 28}};
       c.fillPolygon(star, 5);
       c.fillRoundRect({2, 20, 12, 10}, 6, false);
       c.fillArc({18, 2, 12, 12}, 30, 200, false);
     }},
    {"outlined shapes",
     [](KrDrawingContext &c) {
       c.setLineAttributes(2, kKrLineStyleSolid, 1, 2);
       c.drawRoundRect({1, 1, 20, 14}, 8, true);
       c.drawArc({4, 12, 24, 18}, 10, 250, false);
       c.drawSegment({10, 2, 20, 20}, 90, 90, false);
     }},
    {"paths",
     [](KrDrawingContext &c) {
       uint8_t commands[] = {1, 2, 2, 5, 1, 2, 2, 5, 0};
       // The two triangles overlap and run in the same direction. The even-odd fill leaves the
       // overlap empty, and a replay that lost the rule would fill it.
       int32_t points[] = {512, 512, 7680, 512, 4096, 7680, 1024, 2048, 6656, 2048, 4096, 6144};
       const KrPath path = {1, commands, points};
       c.setForeground({0xFFFF, 0x8000, 0});
       c.fillPath(&path, true);
       c.setForeground({0, 0, 0});
       c.drawPath(&path);
     }},
    {"translucent group and images",
     [](KrDrawingContext &c) {
       c.setForeground({0xFFFF, 0, 0});
       c.fillRect({0, 0, 20, 20}, false);
       c.setOpacity(128);
       c.begin(false);
       c.setForeground({0, 0, 0xFFFF});
       c.fillRect({10, 10, 20, 20}, false);
       c.end();
       c.setOpacity(255);
       // At full opacity this opaque image is recorded as a plain mark; the one drawn at opacity
       // 100 goes into a group, so the scene replays both forms.
       c.drawImage(Description(g_opaque_image), 0, 0, 8, 8, 22, 2);
       c.setOpacity(100);
       c.drawImage(Description(g_opaque_image), 2, 2, 4, 4, 2, 24);
     }},
    {"clipped",
     [](KrDrawingContext &c) {
       c.save();
       c.setClip({5, 5, 10, 10});
       c.fillRect({0, 0, 32, 32}, false);
       c.restore();
       c.setForeground({0, 0xFFFF, 0});
       // This square lies outside the clip of 5 to 15, so it appears only if restore has brought
       // the earlier clip back.
       c.fillRect({20, 20, 4, 4}, false);
     }},
};

class ReplayTest : public MetaContextTest, public ::testing::WithParamInterface<Scene> {};

TEST_P(ReplayTest, ReplayDrawsWhatDirectDrawingDraws) {
  g_opaque_image = SolidImage(8, 8, 0xFF20C040, false);
  KrGraphicsContext direct(32, 32, true);
  Prepare(direct);
  GetParam().draw(direct);

  TestDevice page;
  Prepare(page);
  GetParam().draw(page);
  KrGraphicsContext replayed(32, 32, true);
  // The page is replayed whole, from its root, with no mark named in the third argument, and the
  // result is then false.
  EXPECT_FALSE(KrMetaContext::replayMark(replayed, page.getRoot(), nullptr, kPage));
  EXPECT_EQ(Pixels(replayed.getGContext()), Pixels(direct.getGContext()))
      << KrTestCoverage(replayed.getGContext()) << "\n" << KrTestCoverage(direct.getGContext());
  KrGImageRelease(g_opaque_image);
  g_opaque_image = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Scenes, ReplayTest, ::testing::ValuesIn(kScenes),
                         [](const ::testing::TestParamInfo<Scene> &info) {
                           std::string name;
                           // Test names may not hold spaces, so "sharp joins" becomes
                           // "sharpjoins". Names of scenes must still differ once their other
                           // characters are dropped. The cast keeps isalnum defined for characters
                           // that would be negative.
                           for (const char *p = info.param.name; *p != '\0'; ++p)
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           return name;
                         });

TEST_F(MetaContextTest, PageWalkCompositesWhatTheDeviceCannotDraw) {
  TestDevice page;
  // The device draws the two rectangles itself and refuses the group between them, which the walk
  // has to composite.
  page.can_render = [](const KrMark *mark) { return mark->kind != kKrMarkGroup; };
  page.setForeground({0xFFFF, 0, 0});
  page.fillRect({0, 0, 16, 16}, false);
  page.setOpacity(128);
  page.setClip({8, 8, 16, 16});
  page.begin(false);
  page.setForeground({0, 0, 0xFFFF});
  page.fillRect({0, 0, 32, 32}, false);
  page.end();
  page.setOpacity(255);
  page.fillRect({30, 30, 2, 2}, false);
  page.renderPage();

  ASSERT_EQ(page.rendered.size(), 2u);
  EXPECT_EQ(page.rendered[0], page.getRoot()->first);
  EXPECT_EQ(page.rendered[1], page.getRoot()->last);
  ASSERT_EQ(page.composite_bounds.size(), 1u);
  // The composite is asked for the group's clip alone, though the blue rectangle inside it covers
  // the whole page.
  EXPECT_TRUE(SameRect(page.composite_bounds[0], {8, 8, 16, 16}));
  ASSERT_EQ(page.ended.size(), 1u);
  EXPECT_EQ(page.ended[0], nullptr);

  // The composite holds the red beneath and the half-blue group over it,
  // each blended once, and nothing outside the bounds.
  KrGraphicsContext expected(32, 32, true);
  expected.clipToDeviceRect({8, 8, 16, 16});
  expected.setForeground({0xFFFF, 0, 0});
  expected.fillRect({0, 0, 16, 16}, false);
  expected.setOpacity(128);
  expected.begin(true);
  // The group already applies 128. Left at 128 inside it too, the blue would be blended twice and
  // end with an alpha of about 64.
  expected.setOpacity(255);
  expected.setForeground({0, 0, 0xFFFF});
  expected.fillRect({0, 0, 32, 32}, false);
  expected.end();
  ASSERT_EQ(page.composites.size(), 1u);
  EXPECT_EQ(Pixels(page.composites[0]), Pixels(expected.getGContext()));
  // Point 20, 20 is past the red's edge at 16, so it holds nothing but the half-blue. Point 4, 4
  // is red on the page but outside the composite's bounds, so it stays empty.
  EXPECT_EQ(KrTestAlpha(KrTestPixel(page.composites[0], 20, 20)), 128u);
  EXPECT_EQ(KrTestPixel(page.composites[0], 4, 4), 0u);

  // A composite that cannot be had still ends, with no region.
  TestDevice failing;
  failing.composites_work = false;
  failing.setOpacity(100);
  // Opacity 100 makes this begin open a group even though it is not forced, and with no predicate
  // set the device refuses it.
  failing.begin(false);
  failing.fillRect({0, 0, 4, 4}, false);
  failing.end();
  failing.renderPage();
  EXPECT_EQ(failing.composite_bounds.size(), 1u);
  EXPECT_EQ(failing.ended.size(), 1u);
}

}  // namespace
