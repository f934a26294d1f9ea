// Links in a field: a press on link-styled text shows the run pressed,
// the pointer leaving its rectangle shows it plain again, and a release
// over it sends "linkClicked" with the link text and marks it visited.
// Text measures 10 a code unit and every line is 16 high.
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "engine/objects/block.h"
#include "engine/objects/field-links.h"
#include "engine/objects/field.h"
#include "engine/objects/font.h"
#include "engine/objects/paragraph.h"
#include "engine/objects/tests/input-fixture.h"
#include "engine/objects/tests/paragraph-fixture.h"
#include "engine/objects/tests/ten-wide-text.h"
#include "engine/objects/undo.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/interface.h"
#include "foundation/name.h"

namespace {

class FieldLinksTest : public KrInputTest {
 protected:
  void SetUp() override {
    KrInputTest::SetUp();
    measured.emplace(root);
    field = makeControl<KrField>(stack, "Page");
    field->setRectangle({10, 10, 300, 60});
    page->appendControl(field);
    setLinkedText(nullptr);
    setScript(field, KrNotingHandlers({"focusIn", "openField", "mouseDown", "mouseUp", "mouseRelease"},
                                      {"linkClicked"})
                         .c_str());
    s_log.clear();
  }
  void TearDown() override {
    KrFieldForgetPressedLink(field);
    screen.cancelMessages(field, nullptr, nullptr);
    KrActiveField.clear();
    KrTheUndoList.clear();
    measured.reset();
    KrInputTest::TearDown();
  }

  // "see the docs now" (or, leading, "the docs now"), "the docs" styled as
  // a link, with the link text given or none; the run's rectangle and a
  // point on plain text found.
  void setLinkedText(const char *link_text, bool leading = false) {
    while (field->isOpen()) field->close();
    link_leads = leading;
    KrParagraph *ring = KrTestMakeRing({leading ? "the docs| now" : "see |the docs| now"});
    KrBlock *linked = leading ? ring->getBlocks() : ring->getBlocks()->next();
    ASSERT_TRUE(linked->setFontStyle(0x55 | kKrTextStyleLink, true));
    if (link_text != nullptr) {
      __KrName *link = nullptr;
      ASSERT_TRUE(KrNameCreateWithNativeChars(link_text, uint32_t(strlen(link_text)), link));
      KrAutoValue<__KrName> held(link);
      ASSERT_TRUE(linked->setLinkText(link));
    }
    ASSERT_TRUE(field->setParagraphs(ring, 0, true));
    field->open();
    field->recomputeLayout(true);
    int32_t start = leading ? 2 : 6, end = start + 1;
    KrBlock *first = nullptr, *last = nullptr;
    ASSERT_TRUE(field->getLinkBlocksAt(start, end, link_rect, first, last));
    on_link = {int16_t(link_rect.x + link_rect.width / 2), int16_t(link_rect.y + link_rect.height / 2)};
    on_plain = {int16_t(leading ? link_rect.x + link_rect.width + 25 : link_rect.x - 25), on_link.y};
  }
  KrBlock *linkBlock() {
    KrBlock *first = field->getParagraphsForCard(0)->getBlocks();
    return link_leads ? first : first->next();
  }
  bool pressed() { return linkBlock()->hasFlag(kKrBlockFlagLinkHilited); }
  bool visited() { return linkBlock()->hasFlag(kKrBlockFlagLinkVisited); }

  void move(KrPoint point) {
    KrMouseX = point.x, KrMouseY = point.y;
    field->mouseMove(point.x, point.y);
  }
  void press(KrPoint point) {
    move(point);
    KrClickX = point.x, KrClickY = point.y;
    field->mouseDown(1);
  }
  void lock() { field->setFlag(true, kKrControlFlagLockText); }

  std::optional<KrTestTenWideText> measured;
  KrField *field;
  bool link_leads = false;
  KrRectangle link_rect = {};
  KrPoint on_link = {}, on_plain = {};
};

TEST_F(FieldLinksTest, AClickOnALinkSendsItsLinkText) {
  struct Case {
    bool locked;
    bool control;
    const char *link_text;
    const char *messages;
  };
  const Case kCases[] = {
      // The run's own text, or the link text it carries.
      {true, false, nullptr, "mouseDown 1, linkClicked the docs"},
      {true, false, "https://example.org/docs", "mouseDown 1, linkClicked https://example.org/docs"},
      // An unlocked field edits its links: the click takes the focus,
      // unless control is held.
      {false, false, nullptr, "openField"},
      {false, true, nullptr, "mouseDown 1, linkClicked the docs"},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.messages);
    setLinkedText(c.link_text);
    field->setFlag(c.locked, kKrControlFlagLockText);
    KrModifierState = c.control ? kKrModifierControl : 0;
    s_log.clear();
    press(on_link);
    const bool is_link = c.locked || c.control;
    EXPECT_EQ(pressed(), is_link) << "the pressed run draws in the hilite colour";
    field->mouseUp(1, false);
    EXPECT_EQ(joined(), c.messages);
    EXPECT_FALSE(pressed());
    EXPECT_EQ(visited(), is_link);
    if (KrStack *owner = field->getStack()) owner->setKeyFocus(nullptr);
  }
}

TEST_F(FieldLinksTest, APassedLinkClickGoesOnToMouseUp) {
  setScript(field, KrNotingHandlers({"mouseDown", "mouseUp", "linkClicked"}).c_str());
  lock();
  press(on_link);
  field->mouseUp(1, false);
  EXPECT_EQ(joined(), "mouseDown 1, linkClicked the docs, mouseUp 1");
}

TEST_F(FieldLinksTest, OnlyAReleaseOverThePressedLinkClicksIt) {
  lock();
  press(on_link);
  move(on_plain);
  EXPECT_FALSE(pressed()) << "off the link it is shown plain";
  move(on_link);
  EXPECT_TRUE(pressed()) << "and pressed again back on it";
  move(on_plain);
  field->mouseUp(1, false);
  EXPECT_EQ(joined(), "mouseDown 1, mouseUp 1");
  EXPECT_FALSE(visited());

  // Released outside the field, or after the pointer left it.
  s_log.clear();
  press(on_link);
  field->mouseUp(1, true);
  EXPECT_EQ(joined(), "mouseDown 1, mouseRelease 1");
  EXPECT_FALSE(pressed()) << "a release elsewhere leaves no run shown pressed";
  press(on_link);
  field->mouseLeave();
  EXPECT_FALSE(pressed());
  EXPECT_EQ(KrLinkFirstBlock, nullptr);
}

TEST_F(FieldLinksTest, APressOnPlainTextIsNoLink) {
  lock();
  press(on_plain);
  EXPECT_EQ(KrLinkFirstBlock, nullptr);
  field->mouseUp(1, false);
  EXPECT_EQ(joined(), "focusIn, mouseDown 1, mouseUp 1");
}

TEST_F(FieldLinksTest, TheClickQueriesKeepTheFieldsPressAfterLaterPresses) {
  lock();
  press(on_link);
  field->mouseUp(1, false);
  // A later press elsewhere, which no field takes, with the pointer there.
  KrClickX = KrMouseX = on_plain.x, KrClickY = KrMouseY = on_plain.y;
  const auto text_at = [&](bool click) {
    KrAutoValue<__KrString> text;
    EXPECT_TRUE(field->getTextAtPoint(click, text.out()));
    return KrTestText(text.get());
  };
  EXPECT_EQ(text_at(true), "the docs");
  EXPECT_EQ(text_at(false), "see");
}

TEST_F(FieldLinksTest, AHandlerThatReplacesTheTextEndsThePress) {
  // The pressed blocks are gone with the old text: the release must not
  // reach them.
  setScript(field, "on mouseDown\n  put \"plain words\" into me\nend mouseDown\n"
                   "on linkClicked p\n  note \"linkClicked\" && p\nend linkClicked\n");
  lock();
  press(on_link);
  field->mouseUp(1, false);
  EXPECT_EQ(joined(), "");
}

TEST_F(FieldLinksTest, AListFieldClicksALinkThatBeginsTheLine) {
  // A list field hit-tests whole lines: the link is the one the line
  // begins with, and the press also hilites the line.
  field->setFlag(true, kKrFieldFlagListBehavior);
  lock();
  setLinkedText(nullptr, true);
  press(on_plain);
  EXPECT_TRUE(pressed());
  field->mouseUp(1, false);
  EXPECT_EQ(joined(), "focusIn, mouseDown 1, linkClicked the docs");
  EXPECT_TRUE(visited());
  std::vector<uint32_t> lines;
  field->getHilitedLines(lines);
  EXPECT_EQ(lines, std::vector<uint32_t>{1});
}

TEST_F(FieldLinksTest, AListLineBeginningWithPlainTextIsNoLink) {
  field->setFlag(true, kKrFieldFlagListBehavior);
  lock();
  press(on_link);
  EXPECT_FALSE(pressed());
  field->mouseUp(1, false);
  EXPECT_EQ(joined(), "focusIn, mouseDown 1, mouseUp 1");
}

}  // namespace
