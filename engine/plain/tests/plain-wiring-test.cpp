// The plain engine's wiring leaves no slot of any table of the engine's
// native libraries empty: the check names each one it finds.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "engine/exec/dialogs.h"
#include "engine/exec/interface-windows.h"
#include "engine/objects/audio-clip.h"
#include "engine/objects/control.h"
#include "engine/objects/dispatch.h"
#include "engine/objects/external-handlers.h"
#include "engine/objects/object.h"
#include "engine/objects/pattern-image-list.h"
#include "engine/objects/player.h"
#include "engine/objects/stack-list.h"
#include "engine/objects/stack-menu.h"
#include "engine/plain/plain-engine.h"
#include "engine/render/drawing-context.h"
#include "engine/render/printer.h"
#include "engine/runtime/stream.h"
#include "engine/runtime/system.h"
#include "engine/runtime/wiring.h"
#include "foundation/tests/foundation-fixture.h"

namespace {

TEST(PlainWiringTest, EveryTableIsFilledIn) {
  KrPlainEngineInstall();
  char *text = nullptr;
  size_t size = 0;
  FILE *stream = open_memstream(&text, &size);
  const bool complete = KrWiringCheck(stream);
  std::fclose(stream);
  const std::string report(text, size);
  std::free(text);
  EXPECT_TRUE(complete);
  EXPECT_EQ(report, "");
  EXPECT_NE(KrWiringTables(), nullptr);
}

// What the engine has no part for yet answers as the engine does without
// it, rather than stopping at an empty slot: no external library loads, no
// control shows a submenu, no menu item has a label or an accelerator, no
// button pops up a menu or is clicked from the keyboard, no image gives a
// pattern, no view is hosted, the theme has no colour or font, text
// measures 0, there is no audio device and no player back end.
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

  KrTheStackListHooks.activate_button(nullptr, 'a');
  KrTheControlHooks.set_tooltip(path.get());
  EXPECT_EQ(KrTheDrawingServices.measure_text_range(nullptr, path.get(), KrRange{0, 4},
                                                    KrGAffineTransformMakeIdentity()),
            0);
  EXPECT_EQ(KrTheDrawingServices.get_font_ascent(nullptr), 0);
  EXPECT_EQ(KrTheDrawingServices.get_font_descent(nullptr), 0);
  EXPECT_FALSE(KrTheDrawingServices.draw_theme_part(nullptr, 0, nullptr));

  EXPECT_FALSE(KrTheAudioOutput->hasDevice());
  EXPECT_FALSE(KrTheAudioOutput->play(nullptr, true));
  EXPECT_FALSE(KrTheAudioOutput->isPlaying(nullptr));
  KrTheAudioOutput->setLoudness(50);
  KrTheAudioOutput->stop(nullptr);
  EXPECT_EQ(KrThePlayerPlatform.create(), nullptr);
  EXPECT_STREQ(KrPlayerBackendVersion(), "0.0");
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

// No drag and drop: no drag can start, the board holds nothing and a drag
// asked for anyway ends with no action. No module answers a message, no
// button is activated from its mnemonic and no other instance takes a
// relaunch over.
TEST_F(PlainEngineAnswersTest, NoDragAndDropModulesMnemonicsOrRelaunch) {
  KrPlainEngineInstall();
  EXPECT_FALSE(KrTheDispatchHooks.can_drag());
  KrTheDispatchHooks.clear_drag_board();
  KrTheDispatchHooks.pull_drag_board();
  EXPECT_TRUE(KrTheDispatchHooks.drag_board_is_empty());
  KrTheDispatchHooks.release_drag_board();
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
