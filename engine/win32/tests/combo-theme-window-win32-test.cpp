// A combo box in a stack window under Wine's visual style: its entry field
// sits at the theme's text area, centred in the button and left of the
// theme's button square. Without the theme the field sits inside the
// border, left of the arrow, as before.
// The fixture first: the Windows headers make "interface" a keyword.
#include "engine/win32/tests/button-window.h"

#include "engine/objects/button-behaviour.h"
#include "engine/objects/button-menu-hooks.h"
#include "engine/objects/field.h"
#include "engine/objects/stack-list.h"
#include "engine/objects/tests/rectangle-text.h"
#include "engine/runtime/system.h"
#include "engine/runtime/theme.h"
#include "engine/win32/native-theme.h"
#include "engine/win32/tests/uxtheme-style-win32.h"

namespace {

const wchar_t kClassName[] = L"KrTestComboThemeWindow";

class ComboThemeWindowTest : public KrButtonWindowTest {
 protected:
  // The base's names stay set up: without them every message the engine
  // sends on its own, such as "mouseEnter", would go by a null name.
  static void SetUpTestSuite() {
    KrButtonWindowTest::SetUpTestSuite();
    LoadUxThemeWithWineStyle();
  }
  void SetUp() override {
    KrButtonWindowTest::SetUp();
    KrObjectsInstallButtonMenus();
    KrTheStackListHooks.activate_button = KrButtonActivateFromKey;
    theme = KrWin32ThemeCreate();
    ASSERT_NE(theme, nullptr);
    if (!theme->load() || !theme->isWidgetSupported(kKrThemePartComboBox)) GTEST_SKIP() << "no visual style";
    openWindow(kClassName);
    windowed->setRectangle({0, 0, 300, 200});
  }
  void TearDown() override {
    if (combo != nullptr) {
      if (combo->getExtraFlag(kKrButtonStateMenuOpen)) combo->closeMenu(true, true);
      if (KrField *entry = combo->getEntryField()) KrTheScreen->cancelMessages(entry, nullptr, nullptr);
    }
    KrActiveField.clear();
    KrTheObjectServices->setMouseStack(nullptr);
    if (windowed != nullptr) windowed->close();
    if (combo != nullptr) combo->freeMenu(true);
    KrButtonWindowTest::TearDown();
    KrCurrentTheme = nullptr;
    if (theme != nullptr) theme->unload();
    delete theme;
    KrTheStackListHooks.activate_button = KrStackListNoButtonActivation;
    KrTheStackMenuHooks = KrObjectsStackMenuHooksNone();
    KrTheObjectMenuHooks = KrObjectsNoCascadeMenus();
  }
  // A combo box of three lines at the rectangle, shown in the window.
  void showCombo(KrRectangle rectangle) {
    combo = makeButton("Fruit", rectangle);
    combo->setFlag(false, kKrButtonFlagStyle);
    combo->setFlag(true, kKrButtonStyleMenu);
    combo->setMenuModeValue(kKrButtonMenuModeComboBox);
    KrAutoValue<__KrString> lines(KrTestString("Apple\nPear\nPlum"));
    EXPECT_TRUE(combo->setText(lines.get()));
    windowed->appendControl(combo);
    page->appendControl(combo);
    showStack();
    KrTheObjectServices->setMouseStack(windowed);
    ASSERT_NE(combo->getEntryField(), nullptr);
    s_log.clear();
  }
  // The theme's answer for a piece of the combo box.
  KrRectangle piece(uint32_t sub_part, uint32_t kind) {
    KrThemeWidgetRecord record = {kKrThemePartComboBox, 0, 0, 0, nullptr, combo};
    record.sub_part = sub_part;
    KrRectangle part = {0, 0, 0, 0};
    EXPECT_TRUE(theme->getWidgetRect(record, kind, combo->getRectangle(), part));
    return part;
  }

  KrTheme *theme = nullptr;
  KrButton *combo = nullptr;
};

TEST_F(ComboThemeWindowTest, TheEntryFieldSitsAtTheThemesTextArea) {
  KrCurrentTheme = theme;
  showCombo({20, 20, 140, 26});
  const KrRectangle area = piece(kKrThemePieceTextArea, kKrThemeMetricContent);
  const KrRectangle face = combo->getRectangle();
  const KrRectangle centred = {area.x, int16_t(face.y + (face.height - area.height) / 2), area.width, area.height};
  EXPECT_EQ(KrTestRectangleText(combo->getEntryField()->getRectangle()), KrTestRectangleText(centred));
  // Left of the theme's button square, which stays the arrow's.
  const KrRectangle square = piece(7, kKrThemeMetricContent);
  EXPECT_LE(area.x + area.width, square.x);
}

TEST_F(ComboThemeWindowTest, WithoutTheThemeTheFieldSitsInsideTheBorder) {
  showCombo({20, 20, 140, 26});
  const int16_t border = combo->getBorderWidth();
  const KrRectangle inside = {int16_t(20 + border), int16_t(20 + border), uint16_t(140 - 2 * border - 26),
                              uint16_t(26 - 2 * border)};
  EXPECT_EQ(KrTestRectangleText(combo->getEntryField()->getRectangle()), KrTestRectangleText(inside));
}

// The pointer moving over the combo box, with no button down, reaches its
// entry field and then the arrow, and does no more than note the moves.
TEST_F(ComboThemeWindowTest, APointerMovingOverTheComboBoxOnlyMoves) {
  showCombo({20, 20, 140, 26});
  for (int16_t x : {40, 150}) post(WM_MOUSEMOVE, 0, MAKELPARAM(x, 32));
  pump();
  EXPECT_FALSE(combo->getExtraFlag(kKrButtonStateMenuOpen));
  EXPECT_EQ(log(), "");
  EXPECT_EQ(GetCapture(), nullptr);
}

}  // namespace
