// Stacks opened in windows of a screen that makes numbered windows and
// notes what is done to them, as the platform's screen would be asked, and
// tells the open stacks list when a window is shown or hidden. The
// fixture's own stacks are closed, so that the list holds only what a test
// opens.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/objects/stack-list.h"
#include "engine/objects/tests/card-fixture.h"

class KrWindowNotingScreen : public QueueScreen {
 public:
  bool createWindow(KrObject *stack, KrRectangle rectangle, bool popup, KrWindow &r_window) override {
    if (!make_windows) return QueueScreen::createWindow(stack, rectangle, popup, r_window);
    r_window = reinterpret_cast<KrWindow>(uintptr_t(++last_window));
    stacks[r_window] = static_cast<KrStack *>(stack);
    return true;
  }
  void openWindow(KrWindow window, bool popup) override {
    note("show", window);
    KrOpenStacks.enableWindowsForModal(stacks[window], false);
  }
  void closeWindow(KrWindow window) override {
    note("hide", window);
    KrOpenStacks.enableWindowsForModal(stacks[window], true);
  }
  void destroyWindow(KrWindow window) override {
    note("destroy", window);
    stacks.erase(window);
  }
  void setWindowTitle(KrWindow window, __KrString *title) override { titles[window] = KrTestText(title); }
  void enableWindow(KrWindow window, bool enable) override { enabled[window] = enable; }
  bool getWindowGeometry(KrWindow window, KrRectangle &r_rectangle) override {
    r_rectangle = geometry;
    return true;
  }
  const KrDisplayInfo *display() {
    uint32_t count = 0;
    const KrDisplayInfo *displays = nullptr;
    getDisplays(true, displays, count);
    return count != 0 ? displays : nullptr;
  }
  bool platformGetDisplays(bool working_area, KrDisplayInfo *&r_displays, uint32_t &r_count) override {
    if (!KrMemoryNewArray(1, r_displays)) return false;
    r_displays[0] = {0, {0, 0, 1024, 768}, {0, 0, 1024, 768}, 1.0f};
    r_count = 1;
    return true;
  }
  bool wait(double seconds, bool dispatch, bool return_on_any_event) override {
    waits += 1;
    return on_wait ? on_wait() : true;
  }

  void note(const char *what, KrWindow window) {
    KrStack *stack = stacks[window];
    calls.push_back(std::string(what) + " " + (stack != nullptr ? KrCardTest::nameOfObject(stack) : "?"));
  }

  bool make_windows = true;
  uintptr_t last_window = 100;
  std::map<KrWindow, KrStack *> stacks;
  std::map<KrWindow, std::string> titles;
  std::map<KrWindow, bool> enabled;
  std::vector<std::string> calls;
  KrRectangle geometry = {-1, -1, 0, 0};
  int waits = 0;
  // A turn of a modal wait; true reports an abort.
  std::function<bool()> on_wait;
};

class KrStackWindowTest : public KrCardTest {
 protected:
  void SetUp() override {
    KrCardTest::SetUp();
    stack->close();
    library->close();
    KrTheScreen = &windows;
    KrTheDispatcher = root;
    s_log.clear();
  }
  void TearDown() override {
    for (KrObject *object : objects)
      if (object->getType() == kKrObjectTypeStack) object->close();
    KrOpenStacks.clear();
    KrStacksToDestroy.clear();
    KrTopStack.clear();
    KrStaticDefaultStack.clear();
    KrDefaultStack.clear();
    KrTheDispatcher = nullptr;
    KrRaisePalettes = 1;
    KrTestInstallStackAnswers();
    KrCardTest::TearDown();
  }

  // A stack of the root with a card.
  KrTestStack *windowStack(const char *stack_name) {
    KrTestStack *made = makeStack(stack_name);
    makeCard(made);
    return made;
  }
  KrExecStatus openIn(KrStack *made, uint32_t mode, KrStack *owner = nullptr, uint32_t position = 0) {
    return made->openWindow(made->getRectangle(), mode, owner, position, 0);
  }
  // The open stacks front first.
  static std::string order() {
    std::string text;
    for (uint32_t position = 1; KrStack *each = KrOpenStacks.getStackAt(position); ++position)
      text += (text.empty() ? "" : " ") + nameOfObject(each);
    return text;
  }
  static std::string top() { return nameOfObject(KrTopStack.get()); }

  KrWindowNotingScreen windows;
};
