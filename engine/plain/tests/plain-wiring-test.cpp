// The plain engine's wiring leaves no slot of any table of the engine's
// native libraries empty: the check names each one it finds.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/exec/interface-windows.h"
#include "engine/objects/control.h"
#include "engine/objects/external-handlers.h"
#include "engine/objects/object.h"
#include "engine/objects/pattern-image-list.h"
#include "engine/objects/stack-list.h"
#include "engine/objects/stack-menu.h"
#include "engine/plain/plain-engine.h"
#include "engine/render/drawing-context.h"
#include "engine/render/printer.h"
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
// pattern, no view is hosted, the theme has no colour or font and text
// measures 0.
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
