// Menus under the native theme: a real popup menu built from a button's
// text, its items and its background drawn by the engine into a context,
// and a menu-bar item, each against UxTheme's own drawing of the same menu
// parts over the same rectangles.
// The fixture first: the Windows headers make "interface" a keyword.
#include "engine/render/tests/layer-fixture.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/objects/button-menu-hooks.h"
#include "engine/objects/button.h"
#include "engine/objects/group.h"
#include "engine/objects/stack-menu.h"
#include "engine/render/button-drawing.h"
#include "engine/render/card-drawing.h"
#include "engine/render/graphics-context.h"
#include "engine/runtime/system.h"
#include "engine/runtime/system-interface.h"
#include "engine/runtime/theme.h"
#include "engine/win32/native-theme.h"
#include "engine/win32/system-interface-win32.h"
#include "engine/win32/tests/uxtheme-style-win32.h"
#include "foundation/name.h"

namespace {

// UxTheme's menu parts.
enum { kMenuBarBackground = 7, kMenuBarItem = 8, kPopupBackground = 9, kPopupBorders = 10, kPopupItem = 14,
       kPopupSeparator = 15 };

class MenuThemeTest : public KrLayerTest {
 protected:
  static constexpr int32_t kPixelsWide = 240, kPixelsHigh = 160;
  static void SetUpTestSuite() {
    KrTheSystem = KrSystemInterfaceCreate();
    ASSERT_TRUE(KrTheSystem->initialize());
    LoadUxThemeWithWineStyle();
  }
  void SetUp() override {
    KrLayerTest::SetUp();
    KrRenderInstallButtonDrawing();
    KrObjectsInstallButtonMenus();
    KrLookAndFeel = kKrLookAndFeelWindows95;
    theme = KrWin32ThemeCreate();
    ASSERT_NE(theme, nullptr);
    if (!theme->load()) {
      delete theme;
      theme = nullptr;
      GTEST_SKIP() << "no visual style is active";
    }
    menu_data = system.open(L"Menu");
    if (menu_data == nullptr) GTEST_SKIP() << "the visual style has no menu parts";
    KrCurrentTheme = theme;
    KrTheDrawingServices.draw_theme_part = KrWin32ThemeDrawMark;
    drawn.assign(size_t(kPixelsWide) * kPixelsHigh, 0xFFFFFFFF);
    BITMAPINFO info = {};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), kPixelsWide, -kPixelsHigh, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    previous = SelectObject(dc, bitmap);
    std::memset(bits, 0xFF, size_t(kPixelsWide) * kPixelsHigh * 4);
  }
  void TearDown() override {
    if (owner != nullptr) owner->freeMenu(true);
    KrCurrentTheme = nullptr;
    if (dc != nullptr) {
      SelectObject(dc, previous);
      DeleteObject(bitmap);
      DeleteDC(dc);
    }
    if (menu_data != nullptr) system.close(menu_data);
    if (theme != nullptr) {
      theme->unload();
      delete theme;
    }
    KrTheStackMenuHooks = KrObjectsStackMenuHooksNone();
    KrRenderRemoveButtonDrawing();
    KrLayerTest::TearDown();
  }

  // A pulldown on the card whose menu is the text; the items of its panel,
  // their names hidden so that only what the theme paints shows.
  std::vector<KrButton *> popup(const char *text) {
    owner = add<KrProbe<KrButton>>({4, 4, 60, 20});
    owner->setFlag(false, kKrButtonFlagStyle);
    owner->setFlag(true, kKrButtonStyleMenu);
    owner->setMenuModeValue(kKrButtonMenuModePulldown);
    KrAutoValue<__KrString> menu_text(KrTestString(text));
    EXPECT_TRUE(owner->setText(menu_text.get()));
    EXPECT_TRUE(owner->findMenu(true));
    panel = owner->getMenuStack();
    std::vector<KrButton *> found;
    KrCard *shown = panel != nullptr ? panel->getCurrentCard() : nullptr;
    KrCardControlRef *first = shown != nullptr ? shown->getControlRefs() : nullptr;
    if (first == nullptr) return found;
    KrCardControlRef *entry = first;
    do {
      KrButton *item = KrAsButton(entry->getControl());
      item->setFlag(false, kKrButtonFlagShowName);
      found.push_back(item);
      entry = static_cast<KrCardControlRef *>(entry->nextNode());
    } while (entry != first);
    return found;
  }
  void drawButton(KrButton *button) {
    const KrRectangle r = button->getRectangle();
    ASSERT_LE(r.x + r.width, kPixelsWide);
    ASSERT_LE(r.y + r.height, kPixelsHigh);
    KrGraphicsContext context(kPixelsWide, kPixelsHigh, kPixelsWide * 4, drawn.data(), true);
    button->drawFace(&context, r, true, false);
  }
  void reference(int part, int state, KrRectangle r) {
    const RECT rectangle = {r.x, r.y, r.x + r.width, r.y + r.height};
    system.get<HRESULT(WINAPI *)(HTHEME, HDC, int, int, const RECT *, const RECT *)>("DrawThemeBackground")(
        menu_data, dc, part, state, &rectangle, nullptr);
    GdiFlush();
  }
  int32_t differences() const { return KrTestPixelDifferences(drawn, bits, kPixelsWide); }
  bool blank() const { return KrTestAllWhite(drawn); }

  KrTheme *theme = nullptr;
  System system;
  HTHEME menu_data = nullptr;
  KrButton *owner = nullptr;
  KrStack *panel = nullptr;
  std::vector<uint32_t> drawn;
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ previous = nullptr;
  void *bits = nullptr;
};

TEST_F(MenuThemeTest, APopupItemIsTheSystemsMenuItemInEachState) {
  const struct {
    bool armed;
    bool disabled;
    int state;
  } kCases[] = {{false, false, 1}, {true, false, 2}, {false, true, 3}, {true, true, 4}};
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.state);
    std::vector<KrButton *> items = popup("Open\nSave");
    ASSERT_EQ(items.size(), 2u);
    KrButton *item = items[1];
    ASSERT_EQ(item->getMenuItemKind(), kKrButtonMenuItemEntry);
    item->setExtraFlag(c.armed, kKrButtonStateArmed);
    item->setFlag(c.disabled, kKrObjectFlagDisabled);
    drawn.assign(drawn.size(), 0xFFFFFFFF);
    std::memset(bits, 0xFF, drawn.size() * 4);
    drawButton(item);
    // The plain state of the style may paint nothing.
    if (c.armed) {
      EXPECT_FALSE(blank());
    }
    reference(kPopupItem, c.state, item->getRectangle());
    EXPECT_EQ(differences(), 0);
    owner->freeMenu(true);
  }
}

TEST_F(MenuThemeTest, ASeparatorIsTheSystemsSeparator) {
  std::vector<KrButton *> items = popup("Open\n-\nQuit");
  ASSERT_EQ(items.size(), 3u);
  ASSERT_EQ(items[1]->getMenuItemKind(), kKrButtonMenuItemSeparator);
  drawButton(items[1]);
  reference(kPopupSeparator, 1, items[1]->getRectangle());
  EXPECT_EQ(differences(), 0);
}

// The whole panel: the theme's frame and background, then each item.
TEST_F(MenuThemeTest, APopupMenuIsTheSystemsBackgroundUnderItsItems) {
  KrRenderInstallCardDrawing();
  std::vector<KrButton *> items = popup("Open\nSave\nQuit");
  ASSERT_EQ(items.size(), 3u);
  panel->open();
  KrCard *shown = panel->getCurrentCard();
  const KrRectangle whole = shown->getRectangle();
  ASSERT_LE(whole.x + whole.width, kPixelsWide);
  ASSERT_LE(whole.y + whole.height, kPixelsHigh);
  {
    KrGraphicsContext context(kPixelsWide, kPixelsHigh, kPixelsWide * 4, drawn.data(), true);
    shown->draw(&context, whole);
  }
  panel->close();
  reference(kPopupBorders, 1, whole);
  reference(kPopupBackground, 1, KrRectInset(whole, 3));
  for (KrButton *item : items) reference(kPopupItem, 1, item->getRectangle());
  EXPECT_EQ(differences(), 0);
}

TEST_F(MenuThemeTest, AMenuBarItemIsTheSystemsInEachState) {
  auto *bar = add<KrProbe<KrGroup>>({0, 0, 200, 20});
  KrAutoValue<__KrName> name;
  ASSERT_TRUE(KrNameCreateWithNativeChars("bar", 3, name.out()));
  bar->setName(name.get());
  stack->setMenubar(name.get());
  auto *item = new KrProbe<KrButton>(&alive);
  item->setRectangle({4, 1, 40, 18});
  item->setFlag(false, kKrButtonFlagStyle | uint32_t(kKrButtonFlagShowName));
  item->setFlag(true, kKrButtonStyleMenu);
  item->setMenuModeValue(kKrButtonMenuModePulldown);
  item->setParent(bar);
  const struct {
    bool armed;
    bool disabled;
    int state;
  } kCases[] = {{false, false, 1}, {true, false, 3}, {false, true, 4}, {true, true, 6}};
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.state);
    item->setExtraFlag(c.armed, kKrButtonStateArmed);
    item->setFlag(c.disabled, kKrObjectFlagDisabled);
    drawn.assign(drawn.size(), 0xFFFFFFFF);
    std::memset(bits, 0xFF, drawn.size() * 4);
    drawButton(item);
    if (c.armed && !c.disabled) {
      EXPECT_FALSE(blank());
    }
    reference(kMenuBarItem, c.state, item->getRectangle());
    EXPECT_EQ(differences(), 0);
  }
  stack->setMenubar(nullptr);
  delete item;
}

}  // namespace
