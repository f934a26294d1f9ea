// Graphics in a real stack window: a filled rectangle in a thick stroke, a
// filled antialiased oval, a dashed open polygon with square markers, a line
// with arrowheads at both ends, a filled pie and a filled hexagon, painted
// when the window asks and read back from the window's pixels, against
// graphic-drawing-reference.png.
//
// The reference is the window's own picture, written by
// window-reference.sh and checked by eye at 8x zoom: the
// rectangle's green fill inside its three-pixel red frame; the oval's green
// fill and red outline with soft edges; the polygon's dashed red segments and
// a blue-outlined yellow square at each of its three points; the line's two
// red arrowheads past its ends; the pie's two radii closing the quarter; the
// hexagon's outline round its fill. A change of any of these shows as more
// pixels off than the tolerance allows.
// The fixture first: the Windows headers make "interface" a keyword.
#include "engine/render/tests/layer-fixture.h"

#include "engine/objects/graphic.h"
#include "engine/render/graphic-drawing.h"
#include "engine/win32/tests/stack-window-picture.h"

namespace {

class GraphicWindowTest : public KrLayerTest {
 protected:
  void SetUp() override {
    KrLayerTest::SetUp();
    KrRenderInstallGraphicDrawing();
    KrLookAndFeel = kKrLookAndFeelWindows95;
    uint16_t position;
    ASSERT_TRUE(card->getColorSlot(kKrColorBack, position));
    const_cast<KrObjectColor *>(card->getColors())[position] = {0xEEEE, 0xEEEE, 0xEEEE};

    KrGraphic *frame = graphic({2, 2, 18, 14}, kKrGraphicStyleRectangle, 3, true);
    frame->setFlag(false, kKrGraphicFlagAntialiased);
    graphic({22, 2, 18, 14}, kKrGraphicStyleOval, 1, true);
    KrGraphic *polygon = graphic({0, 0, 0, 0}, kKrGraphicStylePolygon, 1, false);
    polygon->setFlag(false, kKrGraphicFlagAntialiased);
    polygon->setFlag(true, kKrGraphicFlagMarkerDrawn | kKrGraphicFlagMarkerFilled);
    // Butt caps: round ones would close the dashes' two-pixel gaps.
    set(polygon, kKrPropertyCapstyle, "butt");
    polygon->setDashList({4, 2});
    polygon->setMarkerPointList({{-2, -2}, {2, -2}, {2, 2}, {-2, 2}, {-2, -2}});
    polygon->setPointList({{5, 24}, {19, 24}, {12, 38}});
    polygon->fitToPoints();
    KrGraphic *line = graphic({0, 0, 0, 0}, kKrGraphicStyleLine, 2, false);
    line->setFlag(false, kKrGraphicFlagAntialiased);
    line->setFlag(true, kKrGraphicFlagStartArrow | kKrGraphicFlagEndArrow);
    line->setPointList({{28, 26}, {38, 40}});
    line->fitToPoints();
    KrGraphic *pie = graphic({44, 2, 18, 18}, kKrGraphicStyleOval, 1, true);
    pie->setFlag(false, kKrGraphicFlagAntialiased);
    set(pie, kKrPropertyArcangle, "90");
    KrGraphic *hexagon = graphic({44, 24, 18, 20}, kKrGraphicStyleRegular, 1, true);
    hexagon->setFlag(false, kKrGraphicFlagAntialiased);
    set(hexagon, kKrPropertyPolysides, "6");
    card->open();
  }
  void TearDown() override {
    KrRenderRemoveGraphicDrawing();
    KrLayerTest::TearDown();
  }

  void set(KrGraphic *graphic, uint32_t property, const char *text) {
    KrExecContext context(nullptr, nullptr, nullptr);
    KrAutoValue<__KrString> value(KrTestString(text));
    EXPECT_TRUE(graphic->setStringProp(context, 0, property, false, value.get()));
  }
  KrGraphic *graphic(KrRectangle rectangle, KrGraphicStyle style, uint16_t line_size, bool filled) {
    auto *made = add<KrProbe<KrGraphic>>(rectangle);
    made->setStyle(style);
    made->setFlag(filled, kKrObjectFlagOpaque);
    set(made, kKrPropertyLinesize, std::to_string(line_size).c_str());
    KrTestSetColor(made, kKrColorFore, {0xCCCC, 0, 0});
    KrTestSetColor(made, kKrColorBack, {0, 0xAAAA, 0});
    KrTestSetColor(made, kKrColorHilite, {0, 0, 0xCCCC});
    KrTestSetColor(made, kKrColorBorder, {0xFFFF, 0xDDDD, 0});
    return made;
  }
};

TEST_F(GraphicWindowTest, TheGraphicsOfAStackWindowDrawAsTheReferenceShows) {
  // A channel may be a few steps off (the window's pixel format); a few
  // pixels may differ along the antialiased oval's edge.
  const std::vector<uint32_t> drawn = KrTestPaintStackWindow(stack, L"KrTestGraphicDrawingWindow", kWidth, kHeight);
  ASSERT_EQ(drawn.size(), size_t(kWidth) * kHeight);
  KrTestExpectReference(drawn, kWidth, kHeight, std::string(KR_WIN32_TESTS_DIR) + "/graphic-drawing-reference.png", 4,
                        8);
}

}  // namespace
