// Groups drawn in real pixels: a transparent borderless group draws only its
// children, an opaque one fills its rectangle first; the flat, three-D and
// named borders; the children clipped to the content inside the border; and
// the native theme's group box asked for in place of the hand-drawn frame;
// the theme's menu-bar background under a group that is its stack's menu
// bar, and the theme's window background under an opaque group on a window
// the theme draws.
#include <gtest/gtest.h>

#include <vector>

#include "engine/objects/group.h"
#include "engine/objects/stack-menu.h"
#include "engine/objects/stack.h"
#include "engine/render/tests/drawing-fixture.h"
#include "engine/runtime/tests/native-theme-stand-in.h"
#include "engine/runtime/theme.h"

namespace {

constexpr KrColor kBack = {0, 0xFFFF, 0};
constexpr KrColor kBorder = {0xFFFF, 0, 0xFFFF};
constexpr KrColor kTop = {0xFFFF, 0xFFFF, 0};
constexpr KrColor kBottom = {0, 0xFFFF, 0xFFFF};
constexpr KrColor kChild = {0xFFFF, 0, 0};
constexpr uint32_t kBackPixel = 0xFF00FF00;
constexpr uint32_t kBorderPixel = 0xFFFF00FF;
constexpr uint32_t kTopPixel = 0xFFFFFF00;
constexpr uint32_t kBottomPixel = 0xFF00FFFF;
constexpr uint32_t kChildPixel = 0xFFFF0000;

// Fills its rectangle, as far as the clip lets it.
class FilledChild : public KrProbe<KrButton> {
 public:
  using KrProbe<KrButton>::KrProbe;
  void draw(KrDrawingContext *context, KrRectangle, bool, bool) override {
    context->setForeground(kChild);
    context->fillRect(getRectangle(), false);
  }
};

// Draws the group box it is asked for as a black fill and notes it.
class GroupBoxTheme : public KrTestNativeTheme {
 public:
  bool isWidgetSupported(uint32_t part) override { return part == 56; }
  bool drawWidget(KrDrawingContext *context, const KrThemeWidgetRecord &info, KrRectangle rectangle) override {
    parts.push_back(info.part);
    if (info.extra_code == kKrThemeDataExclude) gaps.push_back(*static_cast<const KrRectangle *>(info.data));
    context->setForeground(*context->getBlack());
    context->drawRect(rectangle, true);
    return true;
  }
  std::vector<uint32_t> parts;
  std::vector<KrRectangle> gaps;
};

// Fills the menu bar it is asked for in black and notes whether it was the
// one the screen shows.
class MenubarTheme : public KrTestNativeTheme {
 public:
  bool drawMenuBarBackground(KrDrawingContext *context, KrRectangle, KrRectangle rectangle, bool active) override {
    asked.push_back(active);
    context->setForeground(*context->getBlack());
    context->fillRect(rectangle, false);
    return true;
  }
  std::vector<bool> asked;
};

// Fills the window background it is asked for in black and notes for whom.
class WindowTheme : public KrTestNativeTheme {
 public:
  bool fillWindowBackground(KrDrawingContext *context, KrRectangle dirty, KrRectangle rectangle,
                            KrObject *object) override {
    asked.push_back(object);
    context->setForeground(*context->getBlack());
    context->fillRect(KrRectIntersect(dirty, rectangle), false);
    return true;
  }
  std::vector<KrObject *> asked;
};

class GroupDrawingTest : public KrDrawingTest {
 protected:
  void SetUp() override {
    KrDrawingTest::SetUp();
    KrLookAndFeel = kKrLookAndFeelWindows95;
    group = new KrProbe<KrGroup>(&alive);
    child = new FilledChild(&alive);
    // The child reaches past the group's right edge.
    child->setRectangle({10, 10, 40, 10});
    group->appendControl(child);
    group->setFlag(true, kKrObjectFlagLocked);
    group->setRectangle({4, 4, 40, 24});
    KrTestSetColor(group, kKrColorBack, kBack);
    KrTestSetColor(group, kKrColorBorder, kBorder);
    KrTestSetColor(group, kKrColorTop, kTop);
    KrTestSetColor(group, kKrColorBottom, kBottom);
    group->open();
  }
  void TearDown() override {
    KrCurrentTheme = nullptr;
    group->close();
    delete group;
    KrDrawingTest::TearDown();
  }

  void drawInto(KrGraphicsContext &context) {
    drawOverUnder(context, *group, {0, 0, 60, 36});
  }

  KrGroup *group = nullptr;
  FilledChild *child = nullptr;
};

TEST_F(GroupDrawingTest, TheBackgroundBorderAndChildrenOfEachKindOfGroup) {
  struct Case {
    const char *name;
    uint32_t flags;
    std::vector<KrTestProbe> probes;
  };
  // The group (4, 4, 40, 24) with a border of 2; the child (10, 10, 40, 10)
  // runs past the right edge at 44.
  const Case kCases[] = {
      {"transparent, no border",
       0,
       {{6, 6, kKrTestUnder, "nothing behind the children"},
        {12, 12, kChildPixel, "the child"},
        {46, 12, kKrTestUnder, "the child is clipped to the group"}}},
      {"opaque",
       kKrObjectFlagOpaque,
       {{6, 6, kBackPixel, "the fill"}, {4, 4, kBackPixel, "to the edge"}, {12, 12, kChildPixel, "the child on it"},
        {46, 12, kKrTestUnder, "the child clipped"}}},
      {"flat border",
       kKrObjectFlagShowBorder,
       {{4, 4, kBorderPixel, "outer edge"}, {5, 16, kBorderPixel, "the border's width"},
        {6, 16, kKrTestUnder, "inside the border"}, {42, 12, kBorderPixel, "the child stops at the border"}}},
      {"three-D border",
       kKrObjectFlagShowBorder | kKrObjectFlagThreeD,
       {{4, 16, kBottomPixel, "sunken: the left edge in shadow"},
        {43, 16, kTopPixel, "and the right edge lit"},
        {40, 12, kChildPixel, "the child inside the border"}}},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    group->setFlag(false, kKrObjectFlagOpaque | kKrObjectFlagShowBorder | kKrObjectFlagThreeD);
    group->setFlag(true, c.flags);
    KrGraphicsContext context(60, 36, true);
    drawInto(context);
    for (const KrTestProbe &probe : c.probes)
      EXPECT_EQ(pixel(context, probe.x, probe.y), probe.pixel) << probe.what << " at " << probe.x << ", " << probe.y;
  }
}

TEST_F(GroupDrawingTest, ANamedFrameLeavesAGapInItsTopEdge) {
  group->setFlag(false, kKrObjectFlagThreeD);
  group->setFlag(true, uint32_t(kKrObjectFlagShowBorder) | kKrGroupFlagShowName);
  KrGraphicsContext context(60, 36, true);
  drawInto(context);
  // Without a platform font the name has no height and no width: the gap
  // runs from 2 + 6 to that + 4 past the left edge.
  EXPECT_EQ(pixel(context, 4, 4), kBorderPixel) << "the top-left corner";
  EXPECT_EQ(pixel(context, 4 + 2 + 6 + 2, 4), kKrTestUnder) << "the gap for the name";
  EXPECT_EQ(pixel(context, 30, 4), kBorderPixel) << "the top edge after the gap";
  EXPECT_EQ(pixel(context, 43, 20), kBorderPixel) << "the right edge";
}

TEST_F(GroupDrawingTest, TheThemeDrawsTheGroupBoxOfABorderedThreeDGroup) {
  GroupBoxTheme theme;
  KrCurrentTheme = &theme;
  group->setFlag(true, kKrObjectFlagShowBorder | kKrObjectFlagThreeD);
  KrGraphicsContext context(60, 36, true);
  drawInto(context);
  EXPECT_EQ(theme.parts, std::vector<uint32_t>{56}) << "in the border pass, for a transparent group";
  EXPECT_EQ(pixel(context, 4, 4), kKrTestBlackPixel);
  // An opaque group with its own background colour is filled by hand;
  // without one the theme's box is its background.
  theme.parts.clear();
  group->setFlag(true, kKrObjectFlagOpaque);
  drawInto(context);
  EXPECT_TRUE(theme.parts.empty());
  EXPECT_EQ(pixel(context, 10, 6), kBackPixel);
  uint16_t position;
  ASSERT_TRUE(group->getColorSlot(kKrColorBack, position));
  group->removeColorSlot(kKrColorBack, position);
  drawInto(context);
  EXPECT_EQ(theme.parts, std::vector<uint32_t>{57});
  // A border of another width is drawn by hand.
  theme.parts.clear();
  KrExecContext exec(nullptr, nullptr, nullptr);
  group->setBorderWidthProp(exec, 3);
  drawInto(context);
  EXPECT_TRUE(theme.parts.empty());
}

TEST_F(GroupDrawingTest, TheThemesGroupBoxLeavesOutTheGapForTheName) {
  GroupBoxTheme theme;
  KrCurrentTheme = &theme;
  group->setFlag(true, uint32_t(kKrObjectFlagShowBorder) | kKrObjectFlagThreeD | kKrGroupFlagShowName);
  KrExecContext exec(nullptr, nullptr, nullptr);
  KrAutoValue<__KrString> label(KrTestString("Options"));
  group->setLabelProp(exec, label.get());
  KrGraphicsContext context(60, 36, true);
  drawInto(context);
  ASSERT_EQ(theme.gaps.size(), 1u);
  // Without a platform font the name has no width: the gap is 4 wide, 2 + 6
  // past the left edge, from the group's top.
  EXPECT_EQ(theme.gaps[0].x, 4 + 2 + 6);
  EXPECT_EQ(theme.gaps[0].y, 4);
  EXPECT_EQ(theme.gaps[0].width, 4);
  EXPECT_GT(theme.gaps[0].height, 0);
  theme.gaps.clear();
  group->setFlag(false, kKrGroupFlagShowName);
  drawInto(context);
  EXPECT_TRUE(theme.gaps.empty()) << "no name, no gap";
}

TEST_F(GroupDrawingTest, AStacksMenuBarGroupIsDrawnOnTheThemesMenuBarBackground) {
  MenubarTheme theme;
  KrCurrentTheme = &theme;
  KrStack stack;
  group->setParent(&stack);
  ASSERT_TRUE(group->setNameFromCString("Menus"));
  __KrName *menubar = nullptr;
  ASSERT_TRUE(KrNameCreateWithNativeChars("menus", 5, menubar));
  stack.setMenubar(menubar);
  KrValueRelease(menubar);
  KrGraphicsContext context(60, 36, true);
  drawInto(context);
  EXPECT_EQ(theme.asked, std::vector<bool>{false});
  EXPECT_EQ(pixel(context, 6, 6), kKrTestBlackPixel) << "a transparent group on the theme's background";
  EXPECT_EQ(pixel(context, 12, 12), kChildPixel) << "the children over it";
  KrCurrentMenubar.setObject(group);
  drawInto(context);
  EXPECT_EQ(theme.asked, (std::vector<bool>{false, true})) << "the menu bar the screen shows";
  KrCurrentMenubar.clear();
  // Another name is an ordinary group.
  ASSERT_TRUE(group->setNameFromCString("Other"));
  drawInto(context);
  EXPECT_EQ(theme.asked.size(), 2u);
  EXPECT_EQ(pixel(context, 6, 6), kKrTestUnder);
  group->setParent(nullptr);
}

TEST_F(GroupDrawingTest, AnOpaqueGroupOnAThemedWindowShowsTheWindowBackground) {
  WindowTheme theme;
  KrCurrentTheme = &theme;
  KrStack stack;
  group->setParent(&stack);
  struct Case {
    const char *name;
    bool opaque;
    bool own_decorations;
    int16_t decorations;
    bool asked;
    uint32_t background;
  };
  const Case kCases[] = {
      {"opaque on a metal window", true, true, kKrStackDecorationsDefault | kKrStackDecorationMetal, true,
       kKrTestBlackPixel},
      {"transparent: no background at all", false, true, kKrStackDecorationMetal, false, kKrTestUnder},
      {"a window without metal", true, true, kKrStackDecorationsDefault, false, kBackPixel},
      // The metal bit counts only while the stack has decorations of its own.
      {"decorations not its own", true, false, kKrStackDecorationMetal, false, kBackPixel},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    theme.asked.clear();
    group->setFlag(c.opaque, kKrObjectFlagOpaque);
    stack.setFlag(c.own_decorations, kKrStackFlagDecorations);
    stack.setDecorations(c.decorations);
    KrGraphicsContext context(60, 36, true);
    drawInto(context);
    EXPECT_EQ(theme.asked, c.asked ? std::vector<KrObject *>{group} : std::vector<KrObject *>{});
    EXPECT_EQ(pixel(context, 6, 6), c.background);
    EXPECT_EQ(pixel(context, 12, 12), kChildPixel) << "the children over it";
  }
  group->setParent(nullptr);
}

}  // namespace
