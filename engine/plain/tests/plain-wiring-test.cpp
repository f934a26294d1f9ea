// The plain engine's wiring leaves no slot of any table of the engine's
// native libraries empty: the check names each one it finds.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>

#include "engine/exec/dialogs.h"
#include "engine/exec/engine-commands.h"
#include "engine/exec/engine-functions.h"
#include "engine/exec/interface-properties.h"
#include "engine/exec/interface-state.h"
#include "engine/exec/interface-windows.h"
#include "engine/exec/system-operations.h"
#include "engine/objects/audio-clip.h"
#include "engine/objects/control.h"
#include "engine/objects/dispatch.h"
#include "engine/objects/external-handlers.h"
#include "engine/objects/object.h"
#include "engine/objects/pattern-image-list.h"
#include "engine/objects/player.h"
#include "engine/objects/stack-list.h"
#include "engine/objects/stack-menu.h"
#include "engine/objects/stack.h"
#include "engine/exec/clipboard.h"
#include "engine/plain/plain-engine.h"
#include "engine/render/drawing-context.h"
#include "engine/runtime/event-queue.h"
#include "engine/runtime/headless-screen.h"
#include "engine/render/printer.h"
#include "engine/runtime/stream.h"
#include "engine/runtime/system.h"
#include "engine/runtime/wiring.h"
#include "engine/script/exec-context.h"
#include "engine/script/statement-nodes.h"
#include "foundation/tests/foundation-fixture.h"

namespace {

// What the wiring check writes, and whether it found every slot filled in.
std::string WiringReport(bool &r_complete) {
  char *text = nullptr;
  size_t size = 0;
  FILE *stream = open_memstream(&text, &size);
  r_complete = KrWiringCheck(stream);
  std::fclose(stream);
  const std::string report(text, size);
  std::free(text);
  return report;
}

TEST(PlainWiringTest, EveryTableIsFilledIn) {
  KrPlainEngineInstall();
  bool complete = false;
  EXPECT_EQ(WiringReport(complete), "");
  EXPECT_TRUE(complete);
  EXPECT_NE(KrWiringTables(), nullptr);
}

// A program that leaves the event queue's way into the objects out is told
// so at start-up, by name.
TEST(PlainWiringTest, TheCheckNamesTheEventQueuesTargetWhenItIsLeftOut) {
  KrPlainEngineInstall();
  KrTheEventDispatchTarget = nullptr;
  bool complete = true;
  EXPECT_EQ(WiringReport(complete), "KrTheEventDispatchTarget is not installed\n");
  EXPECT_FALSE(complete);
  KrPlainEngineInstall();
}

// What the engine has no part for yet answers as the engine does without
// it, rather than stopping at an empty slot: no external library loads, no
// control shows a submenu, no menu item has a label or an accelerator, no
// button pops up a menu, no image gives a
// pattern, no view is hosted, the theme has no colour or font, text
// measures 0, the editing keys leave an image alone, unlocking the menus
// has no menu bar to update, and there is no audio device and no player
// back end.
class PlainEngineAnswersTest : public KrFoundationTest {};

TEST_F(PlainEngineAnswersTest, WhatIsNotBuiltGivesTheEngineAnswer) {
  KrPlainEngineInstall();
  KrExternalHandlerList externals;
  KrAutoValue<__KrString> path(KrTestString("/nowhere/external.so"));
  EXPECT_FALSE(externals.loadExternal(path.get()));
  EXPECT_TRUE(externals.isEmpty());
  EXPECT_EQ(KrTheObjectMenuHooks.cascade_menu(nullptr), nullptr);
  EXPECT_EQ(KrTheStackMenuHooks.button_label(nullptr), nullptr);
  uint32_t key = 1;
  uint16_t modifiers = 1;
  KrTheStackMenuHooks.button_accelerator(nullptr, key, modifiers);
  EXPECT_EQ(key, 0u);
  EXPECT_EQ(modifiers, 0);

  KrStack *menu = reinterpret_cast<KrStack *>(&externals);
  EXPECT_FALSE(KrThePopupHooks.find_popup_menu(nullptr, menu));
  EXPECT_EQ(menu, nullptr);
  KrPattern *pattern = reinterpret_cast<KrPattern *>(&externals);
  EXPECT_FALSE(KrTheImagePatternHooks.create_pattern(nullptr, pattern));
  EXPECT_EQ(pattern, nullptr);
  KrNativeLayer *layer = reinterpret_cast<KrNativeLayer *>(&externals);
  EXPECT_FALSE(KrTheObjectModelHooks.create_native_layer(nullptr, &externals, layer));
  EXPECT_EQ(layer, nullptr);
  KrColor color{};
  EXPECT_FALSE(KrTheThemeHooks.get_system_color(0, 0, 0, 239, false, color));
  __KrName *font = nullptr;
  uint16_t size = 0, style = 0;
  EXPECT_FALSE(KrTheThemeHooks.get_font(0, 0, 0, font, size, style));

  for (const auto *edit : {&KrTheStackInputHooks.copy_image_selection, &KrTheStackInputHooks.cut_image_selection,
                           &KrTheStackInputHooks.delete_image_selection})
    (*edit)(reinterpret_cast<KrObject *>(&externals));
  KrTheStackInputHooks.update_menubar(nullptr);
  KrTheControlHooks.set_tooltip(path.get());
  // Platform fonts have no handle and no metrics: text measures 0.
  void *table = KrThePlatformFontTableHooks.create();
  ASSERT_NE(table, nullptr);
  __KrName *face = KrNAME("Helvetica");
  uint16_t face_size = 12;
  const KrPlatformFont *platform = KrThePlatformFontTableHooks.lookup(table, face, face_size, 0x55, false);
  ASSERT_NE(platform, nullptr);
  EXPECT_EQ(platform->handle, nullptr);
  EXPECT_EQ(platform->ascent, 0);
  EXPECT_EQ(KrThePlatformFontTableHooks.lookup(table, face, face_size, 0x55, false), platform);
  KrThePlatformFontTableHooks.destroy(table);
  EXPECT_FALSE(KrTheDrawingServices.draw_theme_part(nullptr, 0, nullptr));

  EXPECT_FALSE(KrTheAudioOutput->hasDevice());
  EXPECT_FALSE(KrTheAudioOutput->isOpen());
  EXPECT_FALSE(KrTheAudioOutput->play(nullptr, true, 0xFFFF));
  EXPECT_TRUE(KrTheAudioOutput->isDone());
  uint32_t volume = 7;
  EXPECT_FALSE(KrTheAudioOutput->readVolume(volume));
  KrTheAudioOutput->writeVolume(0x8000);
  KrTheAudioOutput->close();
  EXPECT_FALSE(KrTheAudioOutput->isOpen());
  KrPlatformPlayer *player = nullptr;
  EXPECT_FALSE(KrPlatformPlayerCreate(0, player));
  EXPECT_EQ(player, nullptr);
  EXPECT_STREQ(KrPlatformPlayerVersion(), "0.0");
}

// Without choosers of its own the platform leaves the dialog stacks to stand
// in, a chooser asked anyway answers a cancel, and the engine keeps the
// custom colours at 8 bits a channel.
TEST_F(PlainEngineAnswersTest, ThePlatformHasNoChoosers) {
  KrPlainEngineInstall();
  EXPECT_FALSE(KrTheSystemDialogs.has_chooser(kKrSystemFileChooser));
  EXPECT_FALSE(KrTheSystemDialogs.has_chooser(kKrSystemColorChooser));
  KrColor color{};
  EXPECT_FALSE(KrTheSystemDialogs.choose_color(nullptr, color, color));
  __KrString *paths = kKrEmptyString;
  __KrString *type = kKrEmptyString;
  KrTheSystemDialogs.choose_file(nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0, paths, type);
  EXPECT_EQ(paths, nullptr);
  EXPECT_EQ(type, nullptr);

  KrColor colors[kKrCustomColorCount] = {};
  colors[3] = {0xFF00, 0x1234, 0x00FF};
  KrTheSystemDialogs.set_custom_colors(colors);
  KrColor kept[kKrCustomColorCount];
  KrTheSystemDialogs.get_custom_colors(kept);
  EXPECT_EQ(kept[3].red, 0xFF);
  EXPECT_EQ(kept[3].green, 0x12);
  EXPECT_EQ(kept[3].blue, 0);
  EXPECT_EQ(kept[0].red, 0);
}

// Drag and drop inside the program: no drag starts from a window and a
// drag asked for anyway ends with no action, over the engine's own drag
// board. No module answers a message, no
// button is activated from its mnemonic and no other instance takes a
// relaunch over.
TEST_F(PlainEngineAnswersTest, NoDragAndDropModulesMnemonicsOrRelaunch) {
  KrPlainEngineInstall();
  ASSERT_TRUE(KrClipboardsOpen());
  EXPECT_FALSE(KrTheDispatchHooks.can_drag());
  KrAutoValue<__KrString> dragged(KrTestString("dragged"));
  ASSERT_TRUE(KrTheDragBoard->addText(dragged.get()));
  EXPECT_FALSE(KrTheDispatchHooks.drag_board_is_empty());
  KrTheDispatchHooks.clear_drag_board();
  KrTheDispatchHooks.pull_drag_board();
  EXPECT_TRUE(KrTheDispatchHooks.drag_board_is_empty());
  KrTheDispatchHooks.release_drag_board();
  KrClipboardsClose();
  EXPECT_EQ(KrTheDispatchHooks.drag_drop(KrWindow(), kKrDragActionCopy | kKrDragActionMove, nullptr, 0, 0),
            uint32_t(kKrDragActionNone));
  EXPECT_EQ(KrTheDispatchHooks.handle_module_message(nullptr, nullptr), kKrExecStatusNotHandled);
  KrAutoValue<__KrString> key(KrTestString("a"));
  EXPECT_FALSE(KrTheDispatchHooks.activate_mnemonic(key.get(), 'a'));
  EXPECT_FALSE(KrTheDispatchHooks.handle_relaunch());
}

// Without a platform the engine's own system object stands in: start-up
// makes none in its place and fails, every service fails as it would
// without the platform, and the clock is still the wall clock.
TEST_F(PlainEngineAnswersTest, TheSystemObjectIsTheEnginesOwn) {
  KrPlainEngineInstall();
  ASSERT_EQ(KrTheSystem.get(), KrSystemNone());
  EXPECT_FALSE(KrSystemCreate());
  EXPECT_EQ(KrTheSystem.get(), KrSystemNone());
  EXPECT_FALSE(KrSystemReinitialize());
  EXPECT_NEAR(KrSystemGetCurrentTime(), double(std::time(nullptr)), 2.0);
  KrAutoValue<__KrString> name(KrTestString("PATH"));
  __KrString *value = nullptr;
  EXPECT_FALSE(KrSystemGetEnvironmentVariable(name.get(), value));
  EXPECT_EQ(value, nullptr);
  EXPECT_EQ(KrFileOpen(name.get(), kKrSystemFileRead, false, false, 0), nullptr);
  EXPECT_FALSE(KrSystemIsInteractive(0));
  EXPECT_EQ(KrSystemGetSystemError(), 0u);
}

// Until the engine opens its own debugger none follows the scripts: no line
// is heard, no error is taken for another try, no store is watched and the
// message box tells no one; the handlers answer for their own it.
TEST_F(PlainEngineAnswersTest, NoDebuggerFollowsTheScripts) {
  KrPlainEngineInstall();
  KrExecContext context(nullptr, nullptr, nullptr);
  EXPECT_FALSE(KrTheExecDebugger->isActive());
  KrTheExecDebugger->checkLine(context, 1, 1);
  EXPECT_FALSE(KrTheExecDebugger->reportError(context, 1, 1, 7));
  EXPECT_FALSE(KrTheVariableDebugger->mayWatch());
  EXPECT_EQ(KrTheVariableDebugger->getWatchedVariables().size, 0u);
  KrAutoValue<__KrString> text(KrTestString("hello"));
  KrTheVariableDebugger->messageBoxChanged(context, text.get());
  EXPECT_EQ(context.getStatus(), kKrExecStatusNormal);
  EXPECT_EQ(KrTheExecHandlerScope.get(), KrScriptHandlersScope());
}

// The plain engine has no screen: what scripts ask of it is answered as on a
// machine without one, and nothing is kept for an event loop that never
// runs. Each case gives the script's answer as text.
TEST_F(PlainEngineAnswersTest, TheHeadlessScreenAnswersAsTheEngineWithoutAScreen) {
  KrPlainEngineInstall();
  ASSERT_EQ(KrTheScreen.get(), KrHeadlessScreenGet());
  KrExecContext context(nullptr, nullptr, nullptr);
  auto text = [](__KrString *string) {
    const std::string result = KrTestText(string);
    KrValueRelease(string);
    return result;
  };
  auto name = [](__KrName *value) {
    const std::string result = KrTestText(KrNameGetString(value));
    KrValueRelease(value);
    return result;
  };
  auto named = [&](bool (*eval)(KrExecContext &, __KrName *&)) {
    __KrName *value = nullptr;
    EXPECT_TRUE(eval(context, value));
    return name(value);
  };
  auto listed = [&](bool (*eval)(KrExecContext &, __KrString *&)) {
    __KrString *value = nullptr;
    EXPECT_TRUE(eval(context, value));
    return text(value);
  };
  struct Case {
    const char *what;
    std::function<std::string()> answer;
    const char *expected;
  };
  const Case cases[] = {
      {"the screenType", [&] { return named(KrInterfaceEvalScreenType); }, "TrueColor"},
      {"the screenVendor", [&] { return named(KrInterfaceEvalScreenVendor); }, ""},
      {"the screenDepth",
       [&] {
         uint32_t depth = 7;
         EXPECT_TRUE(KrInterfaceEvalScreenDepth(context, depth));
         return std::to_string(depth);
       },
       "0"},
      {"the lockMoves after it is set",
       [&] {
         KrInterfaceSetLockMoves(context, true);
         bool locked = true;
         KrInterfaceGetLockMoves(context, locked);
         return std::string(locked ? "true" : "false");
       },
       "false"},
      {"the beepSound",
       [&] {
         __KrString *sound = nullptr;
         KrInterfaceGetBeepSound(context, sound);
         return text(sound);
       },
       ""},
      {"setting the beepSound",
       [&] {
         KrAutoValue<__KrString> system(KrTestString("system"));
         KrInterfaceSetBeepSound(context, system.get());
         const bool failed = context.getStatus() == kKrExecStatusError;
         context.setStatus(kKrExecStatusNormal);
         return std::string(failed ? "fails" : "succeeds");
       },
       "fails"},
      {"the keysDown", [&] { return listed(KrInterfaceEvalKeysDown); }, ""},
      {"the mouseColor",
       [&] {
         KrColor color = {1, 2, 3};
         EXPECT_TRUE(KrInterfaceEvalMouseColor(context, color));
         return std::to_string(color.red) + "," + std::to_string(color.green) + "," + std::to_string(color.blue);
       },
       "0,0,0"},
      {"the mouse",
       [&] {
         __KrName *state = nullptr;
         EXPECT_TRUE(KrInterfaceEvalMouse(context, 1, state));
         return name(state);
       },
       "up"},
      {"the systemPixelScale",
       [&] {
         double scale = 0;
         KrInterfaceGetSystemPixelScale(context, scale);
         return std::to_string(scale);
       },
       "1.000000"},
      {"the polySides beyond the screen's points",
       [&] {
         KrInterfaceSetPolySides(context, 20000);
         uint32_t sides = 0;
         KrInterfaceGetPolySides(context, sides);
         KrInterfaceSetPolySides(context, 4);
         return std::to_string(sides);
       },
       "20000"},
      {"the pendingMessages after a message and a timer",
       [&] {
         EXPECT_TRUE(KrTheScreen->addMessage(nullptr, nullptr, nullptr, nullptr));
         EXPECT_TRUE(KrTheScreen->addTimer(nullptr, nullptr, 10));
         return listed(KrEngineEvalPendingMessages) + std::to_string(KrTheScreen->getPendingMessageCount());
       },
       "0"},
      {"the movingControls after a move",
       [&] {
         const KrMovePoint path[] = {{0, 0}, {100, 100}};
         double duration = 1;
         EXPECT_TRUE(KrTheScreen->addMove(nullptr, path, 2, duration, true));
         return listed(KrInterfaceEvalMovingControls);
       },
       ""},
      {"the modifier keys while input is simulated",
       [&] {
         KrModifierState = 0xFF;
         KrTheScreen->setSimulatingInput(true);
         const uint16_t modifiers = KrTheScreen->queryModifiers();
         KrTheScreen->setSimulatingInput(false);
         KrModifierState = 0;
         return std::to_string(modifiers);
       },
       "0"},
      {"a run-loop action of an extension",
       [&] {
         KrRunloopAction *action = nullptr;
         return std::string(KrEngineAddRunloopAction([](void *) {}, nullptr, action) ? "kept" : "refused");
       },
       "refused"},
      {"a window's id and an id's window",
       [&] {
         KrWindow window = &context;
         const uint32_t id = KrTheScreen->windowToId(window);
         const bool found = KrTheScreen->idToWindow(1, window);
         return std::to_string(id) + (found || window != nullptr ? " found" : " none");
       },
       "0 none"},
  };
  for (const Case &each : cases) {
    EXPECT_EQ(each.answer(), each.expected) << each.what;
    EXPECT_EQ(context.getStatus(), kKrExecStatusNormal) << each.what;
  }

  // A wait returns at once, and is no abort.
  const auto start = std::chrono::steady_clock::now();
  KrEngineExecWaitFor(context, 30, kKrDelayUnitSeconds, true);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(context.getStatus(), kKrExecStatusNormal);
  EXPECT_FALSE(KrTheScreen->hasEventLoop());
}

// No document format has a printer of its own, whatever the options.
TEST_F(PlainEngineAnswersTest, NoPrinterIsMadeForADocumentFormat) {
  KrPlainEngineInstall();
  KrAutoValue<__KrString> path(KrTestString("/tmp/out.pdf"));
  for (const char *format : {"pdf", "postscript", ""}) {
    KrAutoValue<__KrString> name(KrTestString(format));
    KrPrinter *printer = reinterpret_cast<KrPrinter *>(&path);
    EXPECT_FALSE(KrTheCustomPrinterFactory(name.get(), path.get(), nullptr, printer)) << format;
    EXPECT_EQ(printer, nullptr) << format;
  }
}

}  // namespace
