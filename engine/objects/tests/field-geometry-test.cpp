// A field's geometry over its frame: the border width, a shadow and each
// own scrollbar take their room from the text rectangle, the room for text
// and the width lines wrap at.
#include <gtest/gtest.h>

#include "engine/objects/field.h"
#include "engine/objects/paragraph-attributes.h"
#include "engine/objects/scrollbar.h"
#include "engine/objects/tests/object-fixture.h"
#include "engine/script/exec-context.h"

namespace {

class FieldGeometryTest : public KrObjectTest {};

// A 200 x 100 field at (10, 10) with its margins of 8; its scrollbars are
// 20 thick.
TEST_F(FieldGeometryTest, BorderShadowAndScrollbarsTakeTheirRoom) {
  struct Case {
    const char *what;
    uint32_t border;
    int16_t shadow;
    bool v_bar, h_bar;
    KrRectangle text;
    int32_t content_width, content_height, wrap_width;
  };
  const Case kCases[] = {
      {"no border", 0, 0, false, false, {10, 10, 200, 100}, 200, 100, 184},
      {"border 1 gives 2 more than the width", 1, 0, false, false, {11, 11, 198, 98}, 202, 98, 186},
      {"border 2 gives the width", 2, 0, false, false, {12, 12, 196, 96}, 200, 96, 184},
      {"shadow", 2, 4, false, false, {12, 12, 192, 92}, 196, 92, 180},
      {"vertical scrollbar", 2, 0, true, false, {12, 12, 177, 96}, 180, 96, 164},
      {"horizontal scrollbar", 2, 0, false, true, {12, 12, 196, 77}, 200, 76, 184},
      {"both scrollbars", 2, 0, true, true, {12, 12, 177, 77}, 180, 76, 164},
  };
  KrExecContext exec{nullptr, nullptr, nullptr};
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.what);
    KrField *field = make<KrField>();
    field->setRectangle({10, 10, 200, 100});
    field->setBorderWidthProp(exec, c.border);
    if (c.shadow != 0) field->setShadowProp(exec, KrShadowValue{0, c.shadow});
    for (bool vertical : {true, false}) {
      if (!(vertical ? c.v_bar : c.h_bar)) continue;
      auto *bar = new KrScrollbar;
      bar->setRectangle(vertical ? KrRectangle{0, 0, 20, 100} : KrRectangle{0, 0, 200, 20});
      field->adoptScrollbar(bar, vertical);
      field->setFlag(true, vertical ? kKrControlFlagVScrollbar : kKrControlFlagHScrollbar);
    }
    const KrRectangle text = field->getTextRect();
    EXPECT_EQ(text.x, c.text.x);
    EXPECT_EQ(text.y, c.text.y);
    EXPECT_EQ(text.width, c.text.width);
    EXPECT_EQ(text.height, c.text.height);
    EXPECT_EQ(field->getContentWidth(), c.content_width);
    EXPECT_EQ(field->getContentHeight(), c.content_height);
    EXPECT_EQ(field->getWrapWidth(), c.wrap_width);
    EXPECT_EQ(field->getTextLeft(), 10 + 8 + int32_t(c.border) - 2);
    EXPECT_EQ(field->getTextTop(), 10 + int32_t(c.border) - 6);
    delete field;
  }
}

// Room that does not fit the coordinates is none, and lines still wrap
// at 1.
// The field's textAlign bits reach its paragraphs as their alignment: left
// as read unshifted, a centred field's text laid out at the left.
TEST_F(FieldGeometryTest, TheParagraphsTakeTheFieldsAlignment) {
  const struct {
    uint32_t flags;
    uint32_t align;
  } kCases[] = {{0, kKrTextAlignLeft}, {0x200, kKrTextAlignCenter}, {0x400, kKrTextAlignRight}};
  for (const auto &c : kCases) {
    KrField field;
    field.setFlag(true, c.flags);
    KrParagraphFieldSettings settings;
    field.getParagraphSettings(settings);
    EXPECT_EQ(settings.text_align, c.align) << c.flags;
  }
}

TEST_F(FieldGeometryTest, AFieldTooSmallForItsFrameHasNoRoom) {
  KrExecContext exec{nullptr, nullptr, nullptr};
  KrField *field = make<KrField>();
  field->setRectangle({0, 0, 3, 3});
  field->setBorderWidthProp(exec, 4);
  EXPECT_EQ(field->getContentWidth(), 0);
  EXPECT_EQ(field->getContentHeight(), 0);
  EXPECT_EQ(field->getWrapWidth(), 1);
  EXPECT_EQ(field->getTextRect().width, 0);
  delete field;
}

}  // namespace
