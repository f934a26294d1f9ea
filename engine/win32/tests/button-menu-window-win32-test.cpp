// Menu buttons in a stack window through the real Windows message queue and
// window procedure: a posted click opens the menu in a window of its own,
// posted moves and a click on an item choose it, and the button is sent
// "menuPick" with the item, as do Down and Return; an option menu shows
// the item it chose, and a combo box the line clicked in its list. Each
// button notes the messages it is sent.
// The fixture first: the Windows headers make "interface" a keyword.
#include "engine/objects/tests/window-stack.h"
#include "engine/win32/tests/button-window-win32.h"

#include <windows.h>

#include <string>

#include "engine/objects/button-behaviour.h"
#include "engine/objects/button-menu-hooks.h"
#include "engine/objects/field.h"
#include "engine/objects/stack-list.h"
#include "engine/objects/stack-menu.h"
#include "engine/runtime/event-queue.h"
#include "engine/runtime/headless-screen.h"
#include "engine/runtime/interface.h"
#include "engine/win32/screen-win32.h"
#include "engine/win32/system-interface-win32.h"
#include "engine/win32/window-events-win32.h"

namespace {

const wchar_t kClassName[] = L"KrTestMenuButtonWindow";

// The menus' panels get real popup windows of the test's class, so that
// the pointer taken for them and their showing are the system's.
class MenuWindowScreen : public KrWin32Screen {
 public:
  uint32_t windowToId(KrWindow window) override { return uint32_t(reinterpret_cast<uintptr_t>(window)); }
  bool createWindow(KrObject *, KrRectangle rectangle, bool, KrWindow &r_window) override {
    HWND window = CreateWindowExW(WS_EX_TOOLWINDOW, kClassName, L"menu", WS_POPUP, rectangle.x, rectangle.y,
                                  rectangle.width, rectangle.height, nullptr, nullptr, GetModuleHandleW(nullptr),
                                  nullptr);
    r_window = window;
    return window != nullptr;
  }
  void openWindow(KrWindow window, bool) override { ShowWindow(Handle(window), SW_SHOWNA); }
  void closeWindow(KrWindow window) override { ShowWindow(Handle(window), SW_HIDE); }
  void destroyWindow(KrWindow window) override { DestroyWindow(Handle(window)); }
  void setWindowRect(KrWindow window, KrRectangle rectangle) override {
    MoveWindow(Handle(window), rectangle.x, rectangle.y, rectangle.width, rectangle.height, FALSE);
  }
  static HWND Handle(KrWindow window) { return static_cast<HWND>(window); }
};

class ButtonMenuWindowTest : public KrScriptedTreeTest {
 protected:
  void SetUp() override {
    KrScriptedTreeTest::SetUp();
    KrTheScreen = &menu_screen;
    KrSecurityAddEventEntropy = KrSecurityNoEventEntropy;
    KrTheStackListHooks.activate_button = KrButtonActivateFromKey;
    KrObjectsInstallButtonMenus();
    window = KrTestCreateScreenWindow(kClassName, 400, 300);
    ASSERT_NE(window, nullptr);
    windowed = make<KrTestWindowedStack>();
    ASSERT_TRUE(windowed->setNameFromCString("Installer"));
    windowed->setParent(root);
    windowed->setRectangle({0, 0, 400, 300});
    objects.push_back(windowed);
    page = make<KrCard>();
    windowed->insertCard(page);
    page->setRectangle({0, 0, 400, 300});
    KrTheDispatcher = root;
    file = place("File", {20, 20, 80, 24}, kKrButtonMenuModePulldown, "Open\nQuit");
    size = place("Size", {120, 20, 120, 24}, kKrButtonMenuModeOption, "Small\nMedium\nLarge");
    fruit = place("Fruit", {260, 20, 120, 24}, kKrButtonMenuModeComboBox, "Apple\nPear\nPlum");
    windowed->showIn(window, page);
    root->addStack(windowed);
    for (KrButton *each : {file, size, fruit}) ASSERT_TRUE(each->findMenu(true));
    // The pointer is over the window, as the system says when it moves in.
    KrTheObjectServices->setMouseStack(windowed);
    s_log.clear();
  }
  void TearDown() override {
    for (KrButton *each : {file, size, fruit})
      if (each->getExtraFlag(kKrButtonStateMenuOpen)) each->closeMenu(true, true);
    KrTheObjectServices->setMouseStack(nullptr);
    windowed->close();
    for (KrButton *each : {file, size, fruit}) each->freeMenu(true);
    KrTheDispatcher = nullptr;
    DestroyWindow(window);
    root->removeStack(windowed);
    KrWin32PointerGrabbed = false;
    KrMouseButtonsDown = 0;
    KrButtonState = 0;
    KrMenuDepth = 0;
    KrTheStackListHooks.activate_button = KrStackListNoButtonActivation;
    KrTheStackMenuHooks = KrObjectsStackMenuHooksNone();
    KrTheObjectMenuHooks = KrObjectsNoCascadeMenus();
    KrScriptedTreeTest::TearDown();
    KrTheScreen = KrHeadlessScreenGet();
  }

  KrButton *place(const char *button_name, KrRectangle rectangle, KrButtonMenuMode mode, const char *menu_text) {
    KrButton *made = make<KrTestNotingButton>();
    EXPECT_TRUE(made->setNameFromCString(button_name));
    made->setId(windowed->newObjectId());
    made->setRectangle(rectangle);
    made->setFlag(true, kKrButtonFlagsDefault);
    made->setFlag(false, kKrButtonFlagStyle);
    made->setFlag(true, kKrButtonStyleMenu);
    made->setMenuModeValue(mode);
    windowed->appendControl(made);
    page->appendControl(made);
    KrAutoValue<__KrString> value(KrTestString(menu_text));
    EXPECT_TRUE(made->setText(value.get()));
    return made;
  }
  void post(UINT message, WPARAM wparam, LPARAM lparam) { PostMessageW(window, message, wparam, lparam); }
  // A click at the point, the pointer moving there first, and its messages
  // handled.
  void click(LPARAM at) {
    post(WM_MOUSEMOVE, 0, at);
    post(WM_LBUTTONDOWN, MK_LBUTTON, at);
    post(WM_LBUTTONUP, 0, at);
    KrTestPumpWindowMessages();
  }
  // The middle of the n-th item of the button's open menu, in the terms of
  // the window the messages are posted to.
  LPARAM itemPoint(KrButton *button, uint32_t number) {
    KrStack *menu = button->getMenuStack();
    EXPECT_TRUE(menu != nullptr && menu->isOpen());
    if (menu == nullptr) return 0;
    KrControl *item = menu->getCurrentCard()->getChildByNumber(number, kKrObjectTypeButton, 0);
    EXPECT_NE(item, nullptr);
    if (item == nullptr) return 0;
    int16_t x = int16_t(item->getRectangle().x + item->getRectangle().width / 2);
    int16_t y = int16_t(item->getRectangle().y + item->getRectangle().height / 2);
    KrStackMapPoint(menu, windowed, x, y);
    return MAKELPARAM(x, y);
  }
  // The menu's own window shows.
  static bool panelShown(KrButton *button) {
    KrStack *menu = button->getMenuStack();
    return menu != nullptr && menu->isOpen() && menu->getWindow() != nullptr &&
           IsWindowVisible(MenuWindowScreen::Handle(menu->getWindow()));
  }

  MenuWindowScreen menu_screen;
  HWND window = nullptr;
  KrTestWindowedStack *windowed = nullptr;
  KrCard *page = nullptr;
  KrButton *file = nullptr;
  KrButton *size = nullptr;
  KrButton *fruit = nullptr;
};

TEST_F(ButtonMenuWindowTest, AClickOpensThePulldownAndAClickOnAnItemPicksIt) {
  click(MAKELPARAM(50, 30));
  ASSERT_TRUE(panelShown(file)) << "a click leaves the menu open";
  EXPECT_EQ(GetCapture(), window) << "the menu holds the pointer";
  const LPARAM quit = itemPoint(file, 2);
  click(quit);
  EXPECT_FALSE(panelShown(file));
  EXPECT_EQ(log(), "mouseDown File 1 menuPick File Quit");
  EXPECT_EQ(GetCapture(), nullptr) << "the pointer is let go";
  EXPECT_EQ(KrMenuDepth, 0);
}

// A menu left open by a click takes the keys: Down moves from the first
// item to the second and Return picks it.
TEST_F(ButtonMenuWindowTest, DownAndReturnPickFromAMenuLeftOpen) {
  click(MAKELPARAM(50, 30));
  ASSERT_TRUE(panelShown(file));
  post(WM_KEYDOWN, VK_DOWN, 1 | (0x50 << 16) | (1 << 24));
  post(WM_KEYUP, VK_DOWN, 1 | (0x50 << 16) | (1 << 24) | (3u << 30));
  KrTestPumpWindowMessages();
  EXPECT_TRUE(panelShown(file));
  post(WM_KEYDOWN, VK_RETURN, 1 | (0x1C << 16));
  post(WM_KEYUP, VK_RETURN, 1 | (0x1C << 16) | (3u << 30));
  KrTestPumpWindowMessages();
  EXPECT_FALSE(panelShown(file));
  EXPECT_EQ(log(), "mouseDown File 1 menuPick File Quit");
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(KrMenuDepth, 0);
}

TEST_F(ButtonMenuWindowTest, AnOptionMenuShowsTheItemChosenByADrag) {
  post(WM_MOUSEMOVE, 0, MAKELPARAM(150, 30));
  post(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(150, 30));
  KrTestPumpWindowMessages();
  ASSERT_TRUE(panelShown(size));
  const LPARAM large = itemPoint(size, 3);
  post(WM_MOUSEMOVE, MK_LBUTTON, large);
  KrTestPumpWindowMessages();
  // The release comes later than the quick release that keeps it open.
  Sleep(300);
  post(WM_LBUTTONUP, 0, large);
  KrTestPumpWindowMessages();
  EXPECT_FALSE(panelShown(size));
  EXPECT_EQ(log(), "mouseDown Size 1 menuPick Size Large");
  EXPECT_EQ(KrTestText(size->getStoredLabel()), "Large");
  EXPECT_EQ(size->getMenuHistory(), 3u);
}

// A click on the combo box's arrow opens its list; a click on a line, after
// the quick release that keeps the list open, picks it.
TEST_F(ButtonMenuWindowTest, AComboBoxTakesTheLineClickedInItsList) {
  ASSERT_NE(fruit->getEntryField(), nullptr);
  click(MAKELPARAM(372, 32));
  ASSERT_TRUE(panelShown(fruit)) << "a quick click leaves the list open";
  KrStack *menu = fruit->getMenuStack();
  KrField *list = KrAsField(menu->getCurrentCard()->getControlRefs()->getControl());
  ASSERT_NE(list, nullptr);
  const int32_t line = fruit->getTextHeight();
  int16_t x = int16_t(list->getRectangle().x + 10);
  int16_t y = int16_t(list->getRectangle().y + list->getTopMargin() + line + line / 2);
  KrStackMapPoint(menu, windowed, x, y);
  Sleep(300);
  click(MAKELPARAM(x, y));
  EXPECT_FALSE(panelShown(fruit));
  EXPECT_EQ(log(), "mouseDown Fruit 1 menuPick Fruit Pear");
  EXPECT_EQ(KrTestText(fruit->getEffectiveLabel()), "Pear");
  EXPECT_EQ(fruit->getMenuHistory(), 2u);
  EXPECT_EQ(GetCapture(), nullptr);
}

// A menu that is a stack of the project's own shows its buttons as they
// are: released over one, that button hears "mouseUp" as its own, and the
// menu's button is told of the pick by the item's name.
TEST_F(ButtonMenuWindowTest, AnItemOfANamedMenuStackHearsItsMouseUp) {
  KrStack *choices = make<KrStack>();
  ASSERT_TRUE(choices->setNameFromCString("Choices"));
  choices->setParent(root);
  choices->setRectangle({0, 0, 100, 24});
  objects.push_back(choices);
  KrCard *card = make<KrCard>();
  choices->insertCard(card);
  card->setRectangle({0, 0, 100, 24});
  KrButton *pick = make<KrTestNotingButton>();
  ASSERT_TRUE(pick->setNameFromCString("Pick"));
  pick->setId(choices->newObjectId());
  pick->setRectangle({0, 0, 100, 24});
  pick->setFlag(true, kKrButtonFlagsDefault);
  choices->appendControl(pick);
  card->appendControl(pick);
  root->addStack(choices);
  KrButton *named = place("Named", {260, 20, 80, 24}, kKrButtonMenuModePulldown, "");
  KrAutoValue<__KrString> menu_name(KrTestString("Choices"));
  ASSERT_TRUE(named->trySetStringProp(kKrPropertyMenuname, menu_name.get()));
  ASSERT_TRUE(named->findMenu(true));
  ASSERT_EQ(named->getMenuStack(), choices);

  click(MAKELPARAM(300, 30));
  ASSERT_TRUE(panelShown(named)) << "a click leaves the menu open";
  const LPARAM item = itemPoint(named, 1);
  click(item);
  EXPECT_FALSE(panelShown(named));
  EXPECT_EQ(log(), "mouseDown Named 1 mouseUp Pick 1 menuPick Named Pick");
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(KrMenuDepth, 0);
  if (named->getExtraFlag(kKrButtonStateMenuOpen)) named->closeMenu(true, true);
  named->freeMenu(true);
  choices->close();
  root->removeStack(choices);
}

}  // namespace
