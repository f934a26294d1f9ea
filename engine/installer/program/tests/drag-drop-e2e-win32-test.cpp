// Drag and drop through real stack windows: the installer program's own
// wiring opens the engine on a project with two stacks; the drop target of
// a stack window is called as the system calls it, with a data object that
// OLE made of the clipboard, and a drag of a field's text runs through the
// system's drag loop under real input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/installer/program/tests/installer-program-test.h"
#include "engine/runtime/event-queue.h"
#include "engine/win32/drag-drop-win32.h"
#include "engine/win32/stack-window-win32.h"

namespace {

// The inputs of the vector, one every 60 ms.
DWORD WINAPI SendEachInput(void *argument) {
  for (INPUT &input : *static_cast<std::vector<INPUT> *>(argument)) {
    Sleep(60);
    SendInput(1, &input, sizeof(INPUT));
  }
  return 0;
}

class DragDropTest : public KrInstallerProgramTest {
 protected:
  static void SetUpTestSuite() { StartShowing({L"Drag", L"Other"}); }
  void SetUp() override {
    window = KrInstallerFindStackWindow(L"Drag");
    other = KrInstallerFindStackWindow(L"Other");
    ASSERT_NE(window, nullptr);
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(KrInstallerSetGlobalText("gEvents", ""));
    setText(window, "Target", "into");
  }
  void TearDown() override {
    for (IDataObject *each : data_objects) each->Release();
  }

  static KrWin32DropTarget *targetOf(HWND of) {
    KrWin32StackWindow *record = KrWin32StackWindowOf(of);
    return record != nullptr ? record->drop_target : nullptr;
  }
  static std::string textOf(HWND of, const char *name) {
    KrField *found = FieldOf(of, name);
    KrAutoValue<__KrString> text;
    if (found == nullptr || !found->getTextOfRange(0, INT32_MAX, text.out())) return "<none>";
    char *bytes = nullptr;
    uint32_t length = 0;
    std::string result;
    if (KrStringConvertToUTF8(text.get(), bytes, length)) result.assign(bytes, length);
    KrMemoryDeallocate(bytes);
    return result;
  }
  static void setText(HWND of, const char *name, const char *text) {
    KrField *found = FieldOf(of, name);
    ASSERT_NE(found, nullptr);
    KrAutoValue<__KrString> value(Text(text));
    EXPECT_TRUE(found->setTextFromString(0, value.get(), false));
  }
  // The screen point of a point of the window's client area.
  static POINTL screenPoint(HWND of, int x, int y) {
    POINT point = {x, y};
    ClientToScreen(of, &point);
    return {point.x, point.y};
  }
  // Text another program put on the clipboard, as OLE's data object of it.
  IDataObject *foreignText(const wchar_t *text) {
    const size_t bytes = (wcslen(text) + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    memcpy(GlobalLock(memory), text, bytes);
    GlobalUnlock(memory);
    EXPECT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    EXPECT_NE(SetClipboardData(CF_UNICODETEXT, memory), nullptr);
    CloseClipboard();
    IDataObject *data_object = nullptr;
    EXPECT_EQ(OleGetClipboard(&data_object), S_OK);
    if (data_object != nullptr) data_objects.push_back(data_object);
    return data_object;
  }
  // The window's pixels over the rectangle, row by row.
  std::vector<COLORREF> pixels(RECT area) {
    std::vector<COLORREF> found;
    HDC context = GetDC(window);
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x) found.push_back(GetPixel(context, x, y));
    ReleaseDC(window, context);
    return found;
  }

  HWND window = nullptr;
  HWND other = nullptr;
  std::vector<IDataObject *> data_objects;
};

// Text from another program dropped on a field goes in at the drop cursor,
// which the field draws under the pointer while the drag is over it; the
// field's own choice is a copy.
TEST_F(DragDropTest, ForeignTextDropsIntoAFieldAtItsDropCursor) {
  KrWin32DropTarget *target = targetOf(window);
  ASSERT_NE(target, nullptr);
  IDataObject *data_object = foreignText(L" dropped");
  ASSERT_NE(data_object, nullptr);
  const POINTL at = screenPoint(window, 290, 70);
  DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  const RECT inside = {12, 62, 298, 88};
  KrInstallerPumpUntil([] { return false; }, 0.3);
  const std::vector<COLORREF> before = pixels(inside);
  EXPECT_EQ(target->DragEnter(data_object, MK_LBUTTON, at, &effect), S_OK);
  EXPECT_EQ(effect, DWORD(DROPEFFECT_NONE));
  effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  EXPECT_EQ(target->DragOver(MK_LBUTTON, at, &effect), S_OK);
  EXPECT_EQ(effect, DWORD(DROPEFFECT_COPY));
  // The drop cursor: a thin upright line after the text, and nothing else
  // of the field changed.
  KrInstallerPumpUntil([] { return false; }, 0.3);
  const std::vector<COLORREF> during = pixels(inside);
  const int width = inside.right - inside.left;
  int first = width, last = -1, rows = 0;
  for (int y = 0; y < inside.bottom - inside.top; ++y) {
    bool changed = false;
    for (int x = 0; x < width; ++x) {
      if (before[y * width + x] == during[y * width + x]) continue;
      changed = true;
      if (x < first) first = x;
      if (x > last) last = x;
    }
    rows += changed ? 1 : 0;
  }
  EXPECT_GE(last, first) << "no drop cursor drawn";
  EXPECT_LE(last - first, 2) << "columns " << first << " to " << last;
  EXPECT_GE(rows, 8) << "the drop cursor is no line";
  effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  EXPECT_EQ(target->Drop(data_object, 0, at, &effect), S_OK);
  EXPECT_EQ(effect, DWORD(DROPEFFECT_COPY));
  EXPECT_EQ(textOf(window, "Target"), "into dropped");
  EXPECT_TRUE(KrTheDispatchHooks.drag_board_is_empty());
}

// Over the button the script chooses a move: the target answers it only
// where the source allows a move, else a copy. The handlers hear the
// control key the drag carries, and the modifiers outside the drag stay.
TEST_F(DragDropTest, AScriptsMoveIsAnsweredWithinTheAllowedEffects) {
  struct Case {
    DWORD allowed;
    DWORD answered;
  };
  const Case kCases[] = {
      {DROPEFFECT_COPY, DROPEFFECT_COPY},
      {DROPEFFECT_COPY | DROPEFFECT_MOVE, DROPEFFECT_MOVE},
      {DROPEFFECT_COPY | DROPEFFECT_LINK, DROPEFFECT_COPY},
  };
  KrWin32DropTarget *target = targetOf(window);
  ASSERT_NE(target, nullptr);
  IDataObject *data_object = foreignText(L"moved");
  KrModifierState = 0;
  DWORD effect = DROPEFFECT_COPY;
  EXPECT_EQ(target->DragEnter(data_object, MK_LBUTTON | MK_CONTROL, screenPoint(window, 50, 130), &effect), S_OK);
  int x = 50;
  for (const Case &each : kCases) {
    effect = each.allowed;
    // A new point each time, so that the move is not a repeat.
    EXPECT_EQ(target->DragOver(MK_LBUTTON | MK_CONTROL, screenPoint(window, ++x, 130), &effect), S_OK);
    EXPECT_EQ(effect, each.answered) << "allowed " << each.allowed;
    EXPECT_EQ(KrModifierState, 0);
  }
  EXPECT_EQ(target->DragLeave(), S_OK);
  EXPECT_EQ(KrModifierState, 0);
  EXPECT_EQ(KrInstallerGlobalText("gEvents"), "dragEnter down\ndragMove down\ndragMove down\ndragMove down\n");
  EXPECT_TRUE(KrTheDispatchHooks.drag_board_is_empty());
}

// The engine's actions and the system's effects, each way.
TEST_F(DragDropTest, ActionsAndEffectsMapEachWay) {
  EXPECT_EQ(KrWin32DropEffectsFromActions(kKrDragActionMove | kKrDragActionLink),
            DWORD(DROPEFFECT_MOVE | DROPEFFECT_LINK));
  EXPECT_EQ(KrWin32DropEffectsFromActions(kKrDragActionCopy), DWORD(DROPEFFECT_COPY));
  EXPECT_EQ(KrWin32DropEffectsFromActions(kKrDragActionNone), DWORD(DROPEFFECT_NONE));
  struct Case {
    DWORD effect;
    uint32_t action;
  };
  const Case kEnded[] = {
      {DROPEFFECT_MOVE, kKrDragActionMove},
      {DROPEFFECT_COPY, kKrDragActionCopy},
      {DROPEFFECT_LINK, kKrDragActionLink},
      {DROPEFFECT_MOVE | DROPEFFECT_COPY, kKrDragActionMove},
      {DROPEFFECT_NONE, kKrDragActionNone},
  };
  for (const Case &each : kEnded) EXPECT_EQ(KrWin32ActionFromDropEffect(each.effect), each.action) << each.effect;
  struct Answer {
    uint32_t action;
    DWORD allowed;
    DWORD over;
    DWORD dropped;
  };
  const Answer kAnswers[] = {
      {kKrDragActionNone, DROPEFFECT_COPY, DROPEFFECT_NONE, DROPEFFECT_NONE},
      {kKrDragActionMove, DROPEFFECT_COPY, DROPEFFECT_COPY, DROPEFFECT_MOVE},
      {kKrDragActionMove, DROPEFFECT_MOVE, DROPEFFECT_MOVE, DROPEFFECT_MOVE},
      {kKrDragActionCopy, DROPEFFECT_MOVE, DROPEFFECT_COPY, DROPEFFECT_COPY},
      {kKrDragActionLink, DROPEFFECT_COPY, DROPEFFECT_COPY, DROPEFFECT_LINK},
      {kKrDragActionLink, DROPEFFECT_LINK, DROPEFFECT_LINK, DROPEFFECT_LINK},
      {3, DROPEFFECT_LINK, DROPEFFECT_LINK, DROPEFFECT_LINK},
  };
  for (const Answer &each : kAnswers) {
    EXPECT_EQ(KrWin32DragOverEffect(each.action, each.allowed), each.over) << each.action << " " << each.allowed;
    EXPECT_EQ(KrWin32DropEffectOfAction(each.action, each.allowed), each.dropped) << each.action;
  }
  EXPECT_EQ(KrWin32ModifiersFromKeyState(MK_LBUTTON | MK_SHIFT | MK_CONTROL | 0x20),
            uint16_t(kKrModifierShift | kKrModifierControl | kKrModifierOption));
  EXPECT_EQ(KrWin32ModifiersFromKeyState(MK_LBUTTON), 0);
}

// The drop source: escape cancels, the left button's release drops, the
// system's cursors show.
TEST_F(DragDropTest, TheDropSourceAnswersTheDragLoop) {
  KrWin32DropSource *source = KrWin32DropSource::create();
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->QueryContinueDrag(TRUE, MK_LBUTTON), DRAGDROP_S_CANCEL);
  EXPECT_EQ(source->QueryContinueDrag(FALSE, 0), DRAGDROP_S_DROP);
  EXPECT_EQ(source->QueryContinueDrag(FALSE, MK_LBUTTON | MK_CONTROL), S_OK);
  EXPECT_EQ(source->GiveFeedback(DROPEFFECT_COPY), DRAGDROP_S_USEDEFAULTCURSORS);
  IUnknown *same = nullptr;
  EXPECT_EQ(source->QueryInterface(IID_IDropSource, reinterpret_cast<void **>(&same)), S_OK);
  EXPECT_EQ(same, static_cast<IUnknown *>(source));
  void *other_kind = nullptr;
  EXPECT_EQ(source->QueryInterface(IID_IDataObject, &other_kind), E_NOINTERFACE);
  EXPECT_EQ(same->Release(), 1u);
  EXPECT_EQ(source->Release(), 0u);
}

// The shell's helper is made at the first drag, let go with the last drop
// target, and made again at the next drag.
TEST_F(DragDropTest, TheHelperIsMadeAgainAfterTheLastTargetWent) {
  KrWin32DropTarget *target = targetOf(window);
  ASSERT_NE(target, nullptr);
  IDataObject *data_object = foreignText(L"helped");
  DWORD effect = DROPEFFECT_COPY;
  ASSERT_EQ(target->DragEnter(data_object, MK_LBUTTON, screenPoint(window, 5, 5), &effect), S_OK);
  ASSERT_EQ(target->DragLeave(), S_OK);
  EXPECT_TRUE(KrDropTargetHelperTried);
  const bool made = KrDropTargetHelper != nullptr;
  // As though the stack windows' targets had gone: one more, the last.
  const uint32_t live = KrDropTargetCount;
  KrDropTargetCount = 0;
  KrWin32DropTarget *last = KrWin32DropTargetCreate(window);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(KrDropTargetCount, 1u);
  EXPECT_EQ(last->Release(), 0u);
  EXPECT_EQ(KrDropTargetCount, 0u);
  EXPECT_EQ(KrDropTargetHelper, nullptr);
  EXPECT_FALSE(KrDropTargetHelperTried);
  KrDropTargetCount = live;
  ASSERT_EQ(target->DragEnter(data_object, MK_LBUTTON, screenPoint(window, 5, 5), &effect), S_OK);
  ASSERT_EQ(target->DragLeave(), S_OK);
  EXPECT_TRUE(KrDropTargetHelperTried);
  EXPECT_EQ(KrDropTargetHelper != nullptr, made);
}

// A press on a field's selection, a move to the other window's field and
// the release: the text goes over through the system's drag loop and, a
// move, leaves its source. With a drag image the shell's helper is given it
// to show under the pointer.
class RealDragTest : public DragDropTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RealDragTest, MovesAFieldsTextToAnotherWindow) {
  ASSERT_TRUE(KrInstallerSetGlobalText("gDragImage", GetParam() ? "yes" : ""));
  setText(window, "Source", "drag me");
  setText(other, "Far", "far");
  KrField *source = FieldOf(window, "Source");
  ASSERT_NE(source, nullptr);
  BringToFront(window);
  source->setSelection(0, 4, true, true);
  KrInstallerPumpUntil([] { return false; }, 0.3);
  const int screen_width = GetSystemMetrics(SM_CXSCREEN), screen_height = GetSystemMetrics(SM_CYSCREEN);
  auto at = [&](HWND of, int x, int y, DWORD flags) {
    const POINTL point = screenPoint(of, x, y);
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dx = LONG(point.x * 65535 / (screen_width - 1));
    input.mi.dy = LONG(point.y * 65535 / (screen_height - 1));
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | flags;
    return input;
  };
  // The system's drag loop runs inside the main loop's pass that started
  // it, so the input comes from another thread, a step at a time.
  std::vector<INPUT> inputs = {at(window, 20, 22, 0), at(window, 20, 22, MOUSEEVENTF_LEFTDOWN)};
  for (int step = 1; step <= 8; ++step) inputs.push_back(at(window, 20 + step * 8, 22 + step * 2, 0));
  inputs.push_back(at(other, 280, 20, 0));
  inputs.push_back(at(other, 281, 20, 0));
  inputs.push_back(at(other, 281, 20, MOUSEEVENTF_LEFTUP));
  // A thread of the system's own: a Winelib program's other threads cannot
  // call it.
  HANDLE user = CreateThread(nullptr, 0, SendEachInput, &inputs, 0, nullptr);
  ASSERT_NE(user, nullptr);
  EXPECT_TRUE(KrInstallerPumpUntil([&] { return textOf(other, "Far") == "fardrag"; }, 10))
      << "far: " << textOf(other, "Far");
  WaitForSingleObject(user, INFINITE);
  CloseHandle(user);
  EXPECT_EQ(textOf(window, "Source"), " me");
  EXPECT_TRUE(KrTheDispatchHooks.drag_board_is_empty());
  EXPECT_FALSE(KrTheDispatcher->isDraggingOut());
  // The script's choice of image lasts until the next press.
  EXPECT_EQ(KrDragImageId != 0, GetParam());
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutADragImage, RealDragTest, ::testing::Bool());

}  // namespace
