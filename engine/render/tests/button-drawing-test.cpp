// Buttons drawn in real pixels: each style's face, border, hilite fill,
// shadow, marks and default ring at chosen points, in the Windows 95 and
// Motif looks; the native theme asked for the parts it supports (with the
// button's state) and skipped for a button with its own colour; the label
// placed by its alignment with its mnemonic underline; the dotted focus
// rectangle of the Windows 95 look; and the shapes a button answers.
#include "engine/render/button-drawing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/objects/button.h"
#include "engine/objects/dispatch.h"
#include "engine/objects/font.h"
#include "engine/render/tests/drawing-fixture.h"
#include "engine/runtime/tests/native-theme-stand-in.h"
#include "engine/runtime/theme.h"
#include "foundation/string.h"
#include "graphics/text.h"

namespace {

// The colours the buttons are given, each told apart at a glance.
constexpr KrColor kBack = {0, 0xFFFF, 0};
constexpr KrColor kHilite = {0, 0, 0xFFFF};
constexpr KrColor kTop = {0xFFFF, 0xFFFF, 0};
constexpr KrColor kBottom = {0xFFFF, 0, 0xFFFF};
constexpr KrColor kFore = {0xFFFF, 0, 0};
constexpr KrColor kBorder = {0, 0xFFFF, 0xFFFF};
constexpr KrColor kShadow = {0x8080, 0x8080, 0};
constexpr uint32_t kBackPixel = 0xFF00FF00;
constexpr uint32_t kHilitePixel = 0xFF0000FF;
constexpr uint32_t kTopPixel = 0xFFFFFF00;
constexpr uint32_t kBottomPixel = 0xFFFF00FF;
constexpr uint32_t kForePixel = 0xFFFF0000;
constexpr uint32_t kBorderPixel = 0xFF00FFFF;
constexpr uint32_t kShadowPixel = 0xFF808000;

// The button the tests draw: 40 x 20 at (4, 4) in a 48 x 28 context.
constexpr KrRectangle kButtonRect = {4, 4, 40, 20};

// A theme that draws the parts it is told to support as a fill in black and
// notes every part asked for with its state.
class RecordingTheme : public KrTestNativeTheme {
 public:
  bool isWidgetSupported(uint32_t part) override {
    for (uint32_t supported : parts)
      if (supported == part) return true;
    return false;
  }
  int32_t getMetric(uint32_t index) override { return index == 12 ? 20 : 0; }
  bool drawWidget(KrDrawingContext *context, const KrThemeWidgetRecord &info, KrRectangle rectangle) override {
    drawn.push_back({info.part, info.state, rectangle});
    context->setForeground(*context->getBlack());
    context->fillRect(rectangle, false);
    return true;
  }
  struct Drawn {
    uint32_t part;
    uint32_t state;
    KrRectangle rectangle;
  };
  std::vector<uint32_t> parts;
  std::vector<Drawn> drawn;
};

class ButtonDrawingTest : public KrDrawingTest {
 protected:
  void SetUp() override {
    KrDrawingTest::SetUp();
    KrRenderInstallButtonDrawing();
    KrLookAndFeel = kKrLookAndFeelWindows95;
    button = new KrProbe<KrButton>(&alive);
    button->setRectangle(kButtonRect);
    // What a new button takes on top of the object's defaults.
    button->setFlag(true, kKrButtonFlagsDefault);
    KrTestSetColor(button, kKrColorFore, kFore);
    KrTestSetColor(button, kKrColorBack, kBack);
    KrTestSetColor(button, kKrColorHilite, kHilite);
    KrTestSetColor(button, kKrColorBorder, kBorder);
    KrTestSetColor(button, kKrColorTop, kTop);
    KrTestSetColor(button, kKrColorBottom, kBottom);
    KrTestSetColor(button, kKrColorShadow, kShadow);
  }
  void TearDown() override {
    KrCurrentTheme = nullptr;
    button->setLabelForTest(nullptr);
    delete button;
    KrRenderRemoveButtonDrawing();
    KrDrawingTest::TearDown();
  }

  void setStyle(uint8_t style) {
    button->setFlag(false, kKrButtonFlagStyle);
    button->setFlag(true, style);
  }

  // The button drawn over the under colour.
  void drawInto(KrGraphicsContext &context) {
    drawOverUnder(context, *button, {0, 0, 48, 28});
  }

  KrButton *button = nullptr;
};

TEST_F(ButtonDrawingTest, EachStyleDrawsItsFaceBorderAndHilite) {
  struct Case {
    const char *name;
    uint8_t style;
    uint32_t set_flags;
    uint32_t clear_flags;
    uint32_t state;
    std::vector<KrTestProbe> probes;
  };
  // The face of (4, 4, 40, 20) with a border of 2: the raised border puts
  // the top colour on the left and top, the bottom colour on the right and
  // bottom; the lowered one the other way round.
  const Case kCases[] = {
      {"standard",
       kKrButtonStyleStandard,
       0,
       0,
       0,
       {{20, 14, kBackPixel, "face"}, {4, 14, kTopPixel, "left edge"}, {42, 14, kBottomPixel, "inner right edge"},
        {43, 14, kKrTestBlackPixel, "outer right edge"}, {20, 4, kTopPixel, "top edge"},
        {20, 22, kBottomPixel, "inner bottom edge"}, {2, 2, kKrTestUnder, "outside"}}},
      // A hilited push button in the Windows 95 look is pressed in: the
      // border is lowered and the face keeps its colour (its content moves
      // by a pixel instead).
      {"standard hilited",
       kKrButtonStyleStandard,
       0,
       0,
       kKrButtonStateHilited,
       {{20, 14, kBackPixel, "face"}, {4, 14, kKrTestBlackPixel, "outer left edge"},
        {5, 14, kBottomPixel, "inner left edge"}, {43, 14, kTopPixel, "right edge"}}},
      {"rectangle hilited fills with the hilite",
       kKrButtonStyleRectangle,
       0,
       0,
       kKrButtonStateHilited,
       {{20, 14, kHilitePixel, "face"}, {5, 14, kBottomPixel, "inner left edge"}}},
      {"rectangle without hiliteFill",
       kKrButtonStyleRectangle,
       0,
       kKrButtonFlagHiliteFill,
       kKrButtonStateHilited,
       {{20, 14, kBackPixel, "face"}}},
      {"transparent",
       kKrButtonStyleStandard,
       0,
       kKrObjectFlagOpaque | kKrObjectFlagShowBorder,
       0,
       {{20, 14, kKrTestUnder, "face"}, {4, 14, kKrTestUnder, "left edge"}}},
      {"flat border",
       kKrButtonStyleStandard,
       0,
       kKrObjectFlagThreeD,
       0,
       {{20, 14, kBackPixel, "face"}, {4, 14, kBorderPixel, "left edge"}, {43, 14, kBorderPixel, "right edge"}}},
      // The shadow of offset 4 takes the right and bottom strips; the face
      // is 4 smaller.
      {"shadow",
       kKrButtonStyleStandard,
       kKrObjectFlagShadow,
       0,
       0,
       {{42, 14, kShadowPixel, "right strip"}, {20, 22, kShadowPixel, "bottom strip"},
        {38, 14, kBottomPixel, "face's right edge"}, {20, 14, kBackPixel, "face"}, {5, 22, kKrTestUnder, "under the corner"}}},
      {"roundrect",
       kKrButtonStyleRoundRect,
       0,
       0,
       0,
       {{20, 14, kBackPixel, "face"}, {4, 4, kKrTestUnder, "rounded corner"}, {20, 4, kForePixel, "top outline"}}},
      {"oval",
       kKrButtonStyleOval,
       0,
       0,
       0,
       {{24, 14, kBackPixel, "centre"}, {5, 5, kKrTestUnder, "corner"}, {24, 4, kForePixel, "top of the outline"}}},
      {"oval without border",
       kKrButtonStyleOval,
       0,
       uint32_t(kKrObjectFlagShowBorder) | kKrButtonFlagHiliteBorder,
       0,
       {{24, 14, kBackPixel, "centre"}, {24, 4, kKrTestUnder, "no outline"}}},
      // The default ring is a one-pixel frame just outside the face.
      {"default ring",
       kKrButtonStyleStandard,
       0,
       0,
       kKrButtonStateDefaultRing,
       {{3, 14, kBorderPixel, "ring"}, {20, 3, kBorderPixel, "ring top"}, {4, 14, kTopPixel, "border inside"}}},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    setStyle(c.style);
    button->setFlag(true, c.set_flags);
    button->setFlag(false, c.clear_flags);
    button->setExtraFlag(true, c.state);
    KrGraphicsContext context(48, 28, true);
    drawInto(context);
    expectProbes(context, c.probes);
    button->setFlag(false, c.set_flags);
    button->setFlag(true, c.clear_flags);
    button->setExtraFlag(false, c.state);
  }
}

TEST_F(ButtonDrawingTest, CheckBoxesAndRadioButtonsShowTheirMarksWhenHilited) {
  // Without a back colour of its own the face takes the screen's and the
  // box's inside is white; the dot takes the button's own hilite colour.
  constexpr uint32_t kFacePixel = 0xFFC0C0C0;
  // The box is 13 x 13 at (face.x + left margin - 2, face.y + (20 - 13) / 2
  // + 1) = (6, 8); its inside starts 2 further in, and the check mark
  // crosses (inside + 3, inside + 6). The radio's dot is at (L + 4, Y - 1)
  // with L = 8, Y = 14.
  struct Case {
    const char *name;
    uint8_t style;
    bool hilited;
    bool show_hilite;
    std::vector<KrTestProbe> probes;
  };
  const Case kCases[] = {
      {"check box off",
       kKrButtonStyleCheckbox,
       false,
       false,
       {{11, 16, kKrTestWhitePixel, "empty box"}, {6, 12, kBottomPixel, "lowered box edge"}, {30, 14, kFacePixel, "face"}}},
      {"check box on", kKrButtonStyleCheckbox, true, false, {{11, 16, kKrTestBlackPixel, "mark"}}},
      {"check box off with showHilite",
       kKrButtonStyleCheckbox,
       false,
       true,
       {{11, 16, kFacePixel, "no box"}, {6, 12, kFacePixel, "no box edge"}}},
      {"check box on with showHilite", kKrButtonStyleCheckbox, true, true, {{11, 16, kKrTestBlackPixel, "mark"}}},
      {"radio off", kKrButtonStyleRadio, false, false, {{12, 13, kKrTestWhitePixel, "empty interior"}}},
      {"radio on", kKrButtonStyleRadio, true, false, {{11, 13, kHilitePixel, "dot"}, {12, 12, kHilitePixel, "dot"}}},
      {"radio off with showHilite", kKrButtonStyleRadio, false, true, {{12, 13, kFacePixel, "no mark"}}},
  };
  uint16_t position;
  ASSERT_TRUE(button->getColorSlot(kKrColorBack, position));
  button->removeColorSlot(kKrColorBack, position);
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    setStyle(c.style);
    button->setExtraFlag(c.hilited, kKrButtonStateHilited);
    button->setFlag(c.show_hilite, kKrButtonFlagShowHilite);
    // Check boxes and radio buttons come without a border.
    button->setFlag(false, kKrObjectFlagShowBorder);
    KrGraphicsContext context(48, 28, true);
    drawInto(context);
    expectProbes(context, c.probes);
  }
}

// The Macintosh look draws a radio button as one of the dispatcher's four
// pictures, centred at (L + 4, Y) = (12, 14): a white disc in a black ring,
// darker while a press is tracked inside, with a black dot when hilited;
// the picture's transparent corners leave the face. Disabled, or before the
// pictures are made, it is drawn by hand as in the Windows 95 look.
TEST_F(ButtonDrawingTest, TheMacintoshLookDrawsRadioButtonsAsItsPictures) {
  constexpr uint32_t kGreyPixel = 0xFFAAAAAA;
  KrDispatch dispatch;
  KrTheDispatcher = &dispatch;
  KrLookAndFeel = kKrLookAndFeelMacintosh;
  setStyle(kKrButtonStyleRadio);
  button->setFlag(false, kKrObjectFlagShowBorder);
  KrGraphicsContext before(48, 28, true);
  drawInto(before);
  const uint32_t hand_drawn = pixel(before, 12, 14);
  ASSERT_TRUE(dispatch.makeRadioImages());
  struct Case {
    const char *name;
    bool hilited;
    bool pressed;
    uint32_t centre;
    uint32_t beside;
  };
  const Case kCases[] = {
      {"off", false, false, kKrTestWhitePixel, kKrTestWhitePixel},
      {"off pressed", false, true, kGreyPixel, kGreyPixel},
      {"on", true, false, kKrTestBlackPixel, kKrTestWhitePixel},
      {"on pressed", true, true, kKrTestBlackPixel, kGreyPixel},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    button->setExtraFlag(c.hilited, kKrButtonStateHilited);
    button->setExtraFlag(c.pressed, kKrButtonStatePressed);
    button->setMousePosition(20, 14);
    KrGraphicsContext context(48, 28, true);
    drawInto(context);
    EXPECT_EQ(pixel(context, 12, 14), c.centre);
    EXPECT_EQ(pixel(context, 16, 14), c.beside);
    EXPECT_EQ(pixel(context, 6, 15), kKrTestBlackPixel) << "ring";
    EXPECT_EQ(pixel(context, 6, 8), pixel(context, 30, 8)) << "transparent corner";
  }
  button->setExtraFlag(false, kKrButtonStatePressed | kKrButtonStateHilited);
  KrGraphicsContext again(48, 28, true);
  drawInto(again);
  EXPECT_NE(pixel(again, 12, 14), hand_drawn) << "the picture, not the hand-drawn mark";
  button->setFlag(true, kKrObjectFlagDisabled);
  KrGraphicsContext disabled(48, 28, true);
  drawInto(disabled);
  EXPECT_NE(pixel(disabled, 12, 14), kKrTestWhitePixel) << "no interior when disabled";
  KrTheDispatcher = nullptr;
}

TEST_F(ButtonDrawingTest, TheMotifLookDrawsItsOwnMarksAndRing) {
  KrLookAndFeel = kKrLookAndFeelMotif;
  // The Motif check box sits 2 right and 1 up; a hilited one is lowered and
  // filled with the hilite colour.
  setStyle(kKrButtonStyleCheckbox);
  button->setFlag(false, kKrObjectFlagShowBorder);
  button->setExtraFlag(true, kKrButtonStateHilited);
  {
    KrGraphicsContext context(48, 28, true);
    drawInto(context);
    EXPECT_EQ(pixel(context, 14, 14), kHilitePixel);
    EXPECT_EQ(pixel(context, 8, 14), kBottomPixel);
  }
  button->setExtraFlag(false, kKrButtonStateHilited);
  {
    KrGraphicsContext context(48, 28, true);
    drawInto(context);
    EXPECT_EQ(pixel(context, 14, 14), kBackPixel);
    EXPECT_EQ(pixel(context, 8, 14), kTopPixel);
  }
  // The default ring stands 4 pixels out.
  setStyle(kKrButtonStyleStandard);
  button->setFlag(true, kKrObjectFlagShowBorder);
  button->setRectangle({8, 6, 32, 16});
  button->setExtraFlag(true, kKrButtonStateDefaultRing);
  KrGraphicsContext context(48, 28, true);
  drawInto(context);
  // The lowered ring and the plain border over it, both one pixel wide.
  EXPECT_EQ(pixel(context, 4, 14), kBorderPixel) << "the ring's left edge";
  EXPECT_EQ(pixel(context, 7, 14), kKrTestUnder) << "between the ring and the face";
}

TEST_F(ButtonDrawingTest, TheThemeDrawsTheNativeFaceUnlessTheButtonHasItsOwnColour) {
  RecordingTheme theme;
  theme.parts = {3, 2, 5};
  KrCurrentTheme = &theme;
  {
    // The button's own back colour means a hand-drawn face.
    KrGraphicsContext context(48, 28, true);
    drawInto(context);
    EXPECT_TRUE(theme.drawn.empty());
    EXPECT_EQ(pixel(context, 20, 14), kBackPixel);
  }
  uint16_t position;
  ASSERT_TRUE(button->getColorSlot(kKrColorBack, position));
  button->removeColorSlot(kKrColorBack, position);
  struct Case {
    const char *name;
    uint32_t state;
    uint32_t theme_state;
  };
  const Case kCases[] = {
      {"plain", 0, 0},
      {"hilited", kKrButtonStateHilited, 0x4 | 0x2},
      {"focused", kKrButtonStateFocused, 0x20},
      {"default", kKrButtonStateDefaultRing, 0x8},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    theme.drawn.clear();
    button->setExtraFlag(true, c.state);
    KrGraphicsContext context(48, 28, true);
    drawInto(context);
    ASSERT_EQ(theme.drawn.size(), 1u);
    EXPECT_EQ(theme.drawn[0].part, 3u);
    EXPECT_EQ(theme.drawn[0].state, c.theme_state);
    EXPECT_EQ(pixel(context, 20, 14), kKrTestBlackPixel) << "the theme's face";
    button->setExtraFlag(false, c.state);
  }
  // A check box without autoArm is the theme's, in the 13 x 13 box.
  theme.drawn.clear();
  setStyle(kKrButtonStyleCheckbox);
  KrGraphicsContext context(48, 28, true);
  drawInto(context);
  ASSERT_EQ(theme.drawn.size(), 1u);
  EXPECT_EQ(theme.drawn[0].part, 2u);
  EXPECT_EQ(theme.drawn[0].rectangle.x, 6);
  EXPECT_EQ(theme.drawn[0].rectangle.y, 8);
  EXPECT_EQ(theme.drawn[0].rectangle.width, 13);
  // The rectangle push button part is not the Windows theme's: drawn by
  // hand.
  theme.drawn.clear();
  setStyle(kKrButtonStyleRectangle);
  drawInto(context);
  EXPECT_TRUE(theme.drawn.empty());
}

TEST_F(ButtonDrawingTest, TheThemeStateFollowsThePressHiliteHoverAndFocus) {
  struct Case {
    const char *name;
    uint32_t part;
    uint32_t state;
    bool disabled;
    int16_t mouse_x;
    uint32_t expected;
  };
  const Case kCases[] = {
      {"pressed inside", 5, kKrButtonStatePressed, false, 10, 0x2},
      {"pressed outside", 5, kKrButtonStatePressed, false, 100, 0},
      {"pressed push button not hilited", 3, kKrButtonStatePressed, false, 10, 0},
      {"pressed push button hilited", 3, kKrButtonStatePressed | kKrButtonStateHilited, false, 10, 0x6},
      {"hilited check box", 2, kKrButtonStateHilited, false, 10, 0x4},
      {"focused", 2, kKrButtonStateFocused, false, 10, 0x20},
      {"disabled takes nothing else", 3, kKrButtonStateHilited | kKrButtonStateFocused, true, 10, 0x1},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    button->setExtraFlag(true, c.state);
    button->setFlag(c.disabled, kKrObjectFlagDisabled);
    button->setMousePosition(c.mouse_x, 10);
    KrThemeWidgetRecord info = {c.part, 0xFFFF, 0, 0, nullptr, nullptr};
    button->getThemeInfo(info);
    EXPECT_EQ(info.part, c.part);
    EXPECT_EQ(info.state, c.expected);
    EXPECT_EQ(info.object, button);
    button->setExtraFlag(false, c.state);
  }
}

// Text through a stand-in text engine: 6 pixels a UTF-16 unit, ascent 9,
// descent 3; each draw noted as "x,y:text".
std::vector<std::string> s_texts;
KrPlatformFont &FakePlatformFont() {
  static int s_handle;
  static KrPlatformFont s_font = {&s_handle, 12, 0, 9, 3, 0, 6};
  return s_font;
}
constexpr KrGTextPlatform kFakeText = {
    nullptr,
    nullptr,
    [](KrGContext *, const char16_t *text, uint32_t count, KrGPoint origin, const KrGFont &, bool) {
      std::string drawn;
      for (uint32_t index = 0; index < count; ++index) drawn += char(text[index]);
      s_texts.push_back(std::to_string(int32_t(origin.x)) + "," + std::to_string(int32_t(origin.y)) + ":" + drawn);
    },
    [](const char16_t *, uint32_t count, const KrGFont &, float &r_width) {
      r_width = float(count * 6);
      return true;
    },
    nullptr,
    nullptr,
    nullptr,
    nullptr};

// The stand-in text engine and font in place for the button's label.
class FakeFontScope {
 public:
  explicit FakeFontScope(KrButton *button) : m_button(button) {
    KrThePlatformFontTableHooks = {[]() -> void * { return &FakePlatformFont(); }, [](void *) {},
                                   [](void *, __KrName *, uint16_t &, KrTextStyle, bool) { return &FakePlatformFont(); }};
    KrGTextSetPlatform(&kFakeText);
    KrTheDispatcher = &m_dispatch;
    button->computeFont(false);
    KrTheDispatcher = nullptr;
  }
  ~FakeFontScope() {
    m_button->releaseFont();
    // The table goes with the stand-in's hooks, before they are put back.
    m_dispatch.flushPlatformFonts();
    KrGTextSetPlatform(nullptr);
    KrThePlatformFontTableHooks = m_saved;
  }

 private:
  KrButton *m_button;
  const KrPlatformFontTableHooks m_saved = KrThePlatformFontTableHooks;
  KrDispatch m_dispatch;
};

// A screen whose Alt key is down.
class AltScreen : public KrScreen {
 public:
  uint16_t queryModifiers() override { return 4; }
};

TEST_F(ButtonDrawingTest, LabelLinesFollowTheAlignmentAndTheMnemonicIsUnderlinedWithAlt) {
  FakeFontScope fonts(button);
  ASSERT_NE(button->getFont(), nullptr);
  __KrString *label;
  ASSERT_TRUE(KrStringCreateWithCString("Hi", label));
  ASSERT_TRUE(button->setLabelForTest(label));
  // The face centre is (24, 14); one line's baseline (9 - 3) / 2 + 14 = 17.
  // Left text starts at face.x + margin + border - 2 = 8, right text ends
  // at face's right less the margin.
  struct Case {
    const char *name;
    uint32_t align;
    uint8_t style;
    const char *drawn;
  };
  const Case kCases[] = {
      {"centre", 1, kKrButtonStyleStandard, "18,17:Hi"},
      {"left", 0, kKrButtonStyleStandard, "8,17:Hi"},
      {"right", 2, kKrButtonStyleStandard, "28,17:Hi"},
      // A check box's text starts past the margin and the mark, one left
      // and one lower in the Windows 95 look.
      {"left check box", 0, kKrButtonStyleCheckbox, "24,18:Hi"},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    s_texts.clear();
    setStyle(c.style);
    button->setFlag(false, kKrObjectFlagTextAlign);
    button->setFlag(true, c.align << 9);
    KrGraphicsContext context(48, 28, true);
    drawInto(context);
    ASSERT_EQ(s_texts.size(), 1u);
    EXPECT_EQ(s_texts[0], c.drawn);
  }
  // The mnemonic's underline shows only while Alt is down (the theme is
  // native): under the second character, x + 6 - 1 to x + 12 - 2, one below
  // the baseline.
  setStyle(kKrButtonStyleStandard);
  button->setFlag(false, kKrObjectFlagTextAlign);
  button->setFlag(true, 1u << 9);
  button->setMnemonicForTest(2);
  {
    KrGraphicsContext context(48, 28, true);
    drawInto(context);
    EXPECT_EQ(pixel(context, 25, 18), kBackPixel);
  }
  AltScreen alt;
  KrTheScreen = &alt;
  {
    KrGraphicsContext context(48, 28, true);
    drawInto(context);
    EXPECT_EQ(pixel(context, 23, 18), kForePixel);
    EXPECT_EQ(pixel(context, 27, 18), kForePixel);
    EXPECT_EQ(pixel(context, 21, 18), kBackPixel) << "not under the first character";
    EXPECT_EQ(pixel(context, 30, 18), kBackPixel);
  }
  // Two lines: the mnemonic 3 is the first character of the second line.
  // Baselines 14 - 2 * 12 / 2 + 9 = 11 and 23.
  ASSERT_TRUE(KrStringCreateWithCString("Ab\nCd", label));
  ASSERT_TRUE(button->setLabelForTest(label));
  button->setMnemonicForTest(3);
  button->setRectangle({4, 2, 40, 24});
  {
    s_texts.clear();
    KrGraphicsContext context(48, 28, true);
    drawInto(context);
    ASSERT_EQ(s_texts.size(), 2u);
    EXPECT_EQ(s_texts[0], "18,11:Ab");
    EXPECT_EQ(s_texts[1], "18,23:Cd");
    EXPECT_EQ(pixel(context, 19, 24), kForePixel);
    EXPECT_EQ(pixel(context, 19, 12), kBackPixel) << "nothing under the first line";
  }
  KrTheScreen = &screen;
  button->setLabelForTest(nullptr);
}

TEST_F(ButtonDrawingTest, TheWindows95FocusRectangleIsDottedOnEverySide) {
  FakeFontScope fonts(button);
  ASSERT_NE(button->getFont(), nullptr);
  __KrString *label;
  ASSERT_TRUE(KrStringCreateWithCString("Go", label));
  ASSERT_TRUE(button->setLabelForTest(label));
  button->setFlag(false, kKrButtonFlagAutoArm);
  button->setExtraFlag(true, kKrButtonStateFocused);
  KrGraphicsContext context(48, 28, true);
  drawInto(context);
  // The face inset by 3, (7, 7) to (41, 21), drawn one less wide and high by
  // a line one pixel wide on its edges: columns 6 to 39, rows 6 to 19. Every
  // other pixel is black, the rest the face.
  expectDottedBox(context, 6, 6, 39, 19, kKrTestBlackPixel, kBackPixel);
  button->setLabelForTest(nullptr);
}

TEST_F(ButtonDrawingTest, AButtonAnswersItsRectangleAndAnIconButtonWithoutIconNoShape) {
  KrObjectShape shape;
  ASSERT_TRUE(button->lockShape(shape));
  EXPECT_EQ(shape.kind, kKrObjectShapeRectangle);
  EXPECT_EQ(shape.rectangle.width, kButtonRect.width);
  button->unlockShape(shape);
  // Only an icon, no name, border, fill or shadow: the icon's shape, and
  // with no icon shown none at all.
  button->setFlag(true, kKrButtonFlagShowIcon);
  button->setFlag(false, uint32_t(kKrButtonFlagShowName) | kKrObjectFlagShowBorder | kKrObjectFlagOpaque | kKrObjectFlagShadow);
  ASSERT_TRUE(button->lockShape(shape));
  EXPECT_EQ(shape.kind, kKrObjectShapeNone);
  button->unlockShape(shape);
  // A focus border that shows makes it a rectangle again.
  button->setExtraFlag(true, kKrButtonStateFocused);
  ASSERT_TRUE(button->lockShape(shape));
  EXPECT_EQ(shape.kind, kKrObjectShapeRectangle);
}

}  // namespace
