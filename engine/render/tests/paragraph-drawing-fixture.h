// Laid-out paragraphs for the drawing and geometry tests: a paragraph of
// the described blocks opened in a font whose every UTF-16 unit is 2 wide,
// with ascent 3 and descent 1, so that a line is 4 high and its baseline 2
// below its top; a field 40 wide; and rows of a context's pixels as text.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/objects/font.h"
#include "engine/objects/line.h"
#include "engine/objects/paragraph.h"
#include "engine/objects/tests/paragraph-fixture.h"
#include "engine/render/paragraph-drawing.h"
#include "engine/render/tests/font-stand-in.h"
#include "engine/render/tests/graphics-context-fixture.h"
#include "foundation/name.h"

constexpr KrColor kHilite{0xFFFF, 0, 0};
constexpr KrColor kBorder{0, 0, 0xFFFF};
constexpr KrColor kText{0, 0xFFFF, 0};
constexpr uint32_t kHilitePixel = 0xFFFF0000;
constexpr uint32_t kBorderPixel = 0xFF0000FF;
constexpr uint32_t kTextPixel = 0xFF00FF00;
constexpr uint32_t kEmpty = 0;

class ParagraphDrawingTest : public GraphicsContextTest {
 protected:
  void SetUp() override {
    GraphicsContextTest::SetUp();
    fonts = std::make_unique<KrTestFontStandIn>();
    ASSERT_NE(fonts->font(), nullptr);
    settings.content_width = 40;
    settings.space_width = 2;
    drawing.settings = &settings;
    drawing.font = fonts->font();
    drawing.text = drawing.fore = kText;
    drawing.hilite = kHilite;
    drawing.border = kBorder;
    drawing.selected_text = kText;
    drawing.field_right = 40;
    drawing.inside_width = 40;
  }
  void TearDown() override {
    delete paragraph;
    fonts.reset();
    GraphicsContextTest::TearDown();
  }

  // The paragraph of the description, opened in the font and laid out.
  // The paragraph has no field, so every block names the font: the blocks
  // the layout splits off make theirs from that.
  KrParagraph *make(const std::string &description) {
    delete paragraph;
    paragraph = build(description);
    return paragraph;
  }
  // The same, for a paragraph the caller owns.
  KrParagraph *build(const std::string &description) {
    KrParagraph *made = KrTestMakeParagraph(description);
    __KrName *face = nullptr;
    EXPECT_TRUE(KrNameCreateWithNativeChars("Test", 4, face));
    for (KrBlock *block = made->getBlocks();; block = block->next()) {
      EXPECT_TRUE(block->setFontName(face));
      EXPECT_TRUE(block->setFontSize(12, true));
      if (block == made->getLastBlock()) break;
    }
    KrValueRelease(face);
    made->open(fonts->font());
    made->layout(settings, true, false);
    return made;
  }
  void relayout() { paragraph->layout(settings, true, false); }

  void draw(KrGraphicsContext &context, int32_t x = 0, int32_t y = 0) {
    KrTestFontStandIn::drawn().clear();
    paragraph->draw(&context, drawing, x, y, 0, marks);
  }
  static uint32_t pixel(KrGraphicsContext &context, int32_t x, int32_t y) {
    return KrTestPixel(context.getGContext(), x, y);
  }
  // The columns of row y that are of the pixel, as '#', the others '.'.
  static std::string row(KrGraphicsContext &context, int32_t y, uint32_t of) {
    std::string text;
    for (int32_t x = 0; x < KrGContextGetWidth(context.getGContext()); ++x) text += pixel(context, x, y) == of ? '#' : '.';
    return text;
  }

  std::unique_ptr<KrTestFontStandIn> fonts;
  KrParagraphFieldSettings settings;
  KrParagraphDrawing drawing;
  KrParagraphMarks marks;
  KrParagraph *paragraph = nullptr;
};
