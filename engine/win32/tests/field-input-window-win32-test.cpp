// An unlocked field in a stack window, through the real Windows message
// queue and window procedure: a posted click gives it the focus, posted key
// presses (the pump's own translation makes their characters) type "abc",
// Backspace deletes the "c", Ctrl+Z brings it back, and after Right Shift+Left
// selects it again. The text is read back after each step, and the window's
// picture at the end is checked against field-input-reference.png, written
// by window-reference.sh and checked by eye at 8x zoom: the field's sunken
// border on the grey card, "ab" in black and the selected "c" under the
// navy hilite. An input method's composition string, set in the window's
// input context, shows in the field with the cursor at its cursor, and
// stays once completed.
// The fixture first: the Windows headers make "interface" a keyword.
#include "engine/win32/tests/button-window.h"

#include <string>

#include "engine/objects/field-compose.h"
#include "engine/objects/field-edit.h"
#include "engine/objects/field.h"
#include "engine/objects/paragraph.h"
#include "engine/objects/tests/paragraph-fixture.h"
#include "engine/render/card-drawing.h"
#include "engine/render/control-drawing.h"
#include "engine/render/field-drawing.h"
#include "engine/render/object-drawing.h"
#include "engine/render/stack-drawing.h"
#include "engine/render/stack-view-hooks.h"
#include "engine/win32/tests/program-text-win32.h"
#include "engine/win32/tests/stack-window-picture.h"

#include <imm.h>

namespace {

constexpr int32_t kPictureWidth = 120;
constexpr int32_t kPictureHeight = 50;

// Notes the focus and text messages as its script would hear them, and
// leaves them unhandled.
class NotingField : public KrField {
 public:
  KrExecStatus handleMessage(uint32_t kind, __KrName *name, KrParameter *parameters, KrObject *passing) override {
    const std::string message = KrTestText(KrNameGetString(name));
    if (message == "openField" || message == "textChanged" || message == "mouseDown" || message == "mouseUp")
      s_log.push_back(message);
    return KrField::handleMessage(kind, name, parameters, passing);
  }
};

// The test's stack opened as the program opens one, at the top level, in
// the window the test made: a click can give its fields the focus only then.
class TopLevelStack : public KrTestWindowedStack {
 public:
  void openIn(HWND window) {
    m_window = static_cast<KrWindow>(static_cast<void *>(window));
    setExtraFlag(true, kKrStackStateWindowAdopted);
    open();
  }
};

class FieldInputWindowTest : public KrButtonWindowTest {
 protected:
  void SetUp() override {
    KrButtonWindowTest::SetUp();
    // The text in a font the prefix has, drawn as the program draws it.
    ASSERT_TRUE(program_text.install());
    saved_stack_hooks = KrTheStackHooks;
    KrRenderInstallObjectDrawing();
    KrRenderInstallControlDrawing();
    KrRenderInstallCardDrawing();
    KrRenderInstallStackDrawing();
    KrRenderInstallFieldDrawing();
    KrRenderInstallStackView();
    KrLookAndFeel = kKrLookAndFeelWindows95;
    ASSERT_NO_FATAL_FAILURE(openWindow<TopLevelStack>(L"KrTestFieldInputWindow"));
    top = static_cast<TopLevelStack *>(windowed);
    entry = make<NotingField>();
    ASSERT_TRUE(entry->setNameFromCString("Entry"));
    entry->setId(windowed->newObjectId());
    entry->setRectangle({10, 10, 100, 30});
    KrExecContext context(nullptr, nullptr, nullptr);
    KrAutoValue<__KrString> face(KrTestString("DejaVu Sans"));
    entry->setTextFontProp(context, face.get());
    windowed->appendControl(entry);
    page->appendControl(entry);
    root->addStack(windowed);
    KrTheDispatcher = root;
    top->openIn(window);
    s_log.clear();
  }
  void TearDown() override {
    KrButtonWindowTest::TearDown();
    KrLookAndFeel = kKrLookAndFeelMotif;
    KrRenderRemoveStackView();
    KrRenderRemoveFieldDrawing();
    KrRenderRemoveStackDrawing();
    KrRenderRemoveCardDrawing();
    KrRenderRemoveControlDrawing();
    KrRenderRemoveObjectDrawing();
    KrTheStackHooks = saved_stack_hooks;
    program_text.remove();
  }

  // A press and release of the key, with the modifier keys given held in
  // the thread's keyboard state, as the pump reads them.
  void pressKey(WPARAM key, UINT scan, std::initializer_list<int> held = {}) {
    BYTE keys[256];
    GetKeyboardState(keys);
    for (int modifier : held) keys[modifier] = 0x80;
    SetKeyboardState(keys);
    post(WM_KEYDOWN, key, 1 | (LPARAM(scan) << 16));
    post(WM_KEYUP, key, 1 | (LPARAM(scan) << 16) | (LPARAM(3) << 30));
    pump();
    for (int modifier : held) keys[modifier] = 0;
    SetKeyboardState(keys);
  }
  std::string text() {
    KrAutoValue<__KrString> read;
    EXPECT_TRUE(entry->getTextOfRange(0, int32_t(entry->getTextLength()) - 1, read.out()));
    return KrTestUtf8(read.get(), {0, KrStringGetLength(read.get())});
  }
  std::string selection() {
    int32_t start = 0, end = 0;
    if (!entry->getSelectionRange(false, start, end, true, false)) return "none";
    return std::to_string(start) + "-" + std::to_string(end);
  }

  KrStackHooks saved_stack_hooks;
  KrTestProgramText program_text;
  KrField *entry = nullptr;
  TopLevelStack *top = nullptr;
};

TEST_F(FieldInputWindowTest, PostedKeysTypeDeleteSelectAndUndoInTheField) {
  post(WM_MOUSEMOVE, 0, MAKELPARAM(40, 25));
  post(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 25));
  post(WM_LBUTTONUP, 0, MAKELPARAM(40, 25));
  pump();
  ASSERT_EQ(page->getFocusedControl(), entry) << "the click gives the field the focus";
  EXPECT_EQ(log(), "openField") << "an unlocked field hears no mouseDown or mouseUp";
  s_log.clear();

  pressKey('A', 0x1E);
  pressKey('B', 0x30);
  pressKey('C', 0x2E);
  EXPECT_EQ(text(), "abc");
  EXPECT_EQ(log(), "textChanged textChanged textChanged");

  pressKey(VK_BACK, 0x0E);
  EXPECT_EQ(text(), "ab");

  pressKey('Z', 0x2C, {VK_CONTROL});
  EXPECT_EQ(text(), "abc") << "undo brings the deleted c back";

  // Right leaves the undone c's selection at its end; shift with left then
  // selects the c again.
  pressKey(VK_RIGHT, 0x4D | 0x100);
  EXPECT_EQ(selection(), "3-3");
  pressKey(VK_LEFT, 0x4B | 0x100, {VK_SHIFT});
  EXPECT_EQ(selection(), "2-3");

  const std::vector<uint32_t> drawn =
      KrTestPaintStackWindow(windowed, L"KrTestFieldInputPicture", kPictureWidth, kPictureHeight);
  ASSERT_EQ(drawn.size(), size_t(kPictureWidth) * kPictureHeight);
  KrTestExpectReference(drawn, kPictureWidth, kPictureHeight,
                        std::string(KR_WIN32_TESTS_DIR) + "/field-input-reference.png", 8, 0);
}

// The composition reaches the focused field through the window procedure
// and the queue.
TEST_F(FieldInputWindowTest, ThePlatformsCompositionShowsInTheFieldUntilCommitted) {
  post(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 25));
  post(WM_LBUTTONUP, 0, MAKELPARAM(40, 25));
  pump();
  ASSERT_EQ(page->getFocusedControl(), entry);
  const KrCompositionHooks saved = KrTheCompositionHooks;
  KrFieldsInstallCompositionHooks();
  HIMC context = ImmGetContext(window);
  ASSERT_NE(context, nullptr);
  const wchar_t composed[] = L"\u304B\u306A";
  const BOOL set = ImmSetCompositionStringW(context, SCS_SETSTR, composed, sizeof composed - sizeof(wchar_t),
                                            nullptr, 0);
  ImmReleaseContext(window, context);
  if (!set) {
    KrTheCompositionHooks = saved;
    GTEST_SKIP() << "this input context takes no composition string";
  }
  post(WM_IME_COMPOSITION, 0, GCS_COMPSTR | GCS_CURSORPOS);
  pump();
  while (KrEventQueueDispatch()) {
  }
  EXPECT_TRUE(KrFieldComposing);
  EXPECT_EQ(text(), "\xE3\x81\x8B\xE3\x81\xAA");
  // The insertion cursor stands at the composition's cursor, not at the
  // end of the composed text.
  int16_t at[2];
  for (int32_t cursor : {0, 2}) {
    KrFieldSetCompositionCursor(entry, cursor);
    entry->placeCursor(false, false);
    ASSERT_TRUE(KrCursorShown);
    at[cursor / 2] = KrCursorRects[0].x;
  }
  EXPECT_LT(at[0], at[1]);
  // Completed, the input method hands over the result: the committed text.
  context = ImmGetContext(window);
  ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_COMPLETE, 0);
  ImmReleaseContext(window, context);
  pump();
  while (KrEventQueueDispatch()) {
  }
  EXPECT_FALSE(KrFieldComposing);
  EXPECT_EQ(text(), "\xE3\x81\x8B\xE3\x81\xAA");
  EXPECT_EQ(selection(), "2-2");
  entry->stopComposition(false, false);
  KrTheCompositionHooks = saved;
}

}  // namespace
