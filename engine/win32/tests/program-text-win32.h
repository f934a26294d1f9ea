// Text as the installer program measures and draws it, for the length of a
// test: DirectWrite under the graphics library and the Windows font list
// under the engine's fonts, with the fonts installed before put back after.
#pragma once

#include "engine/win32/platform-fonts.h"
#include "graphics/paint.h"
#include "graphics/text-directwrite.h"

class KrTestProgramText {
 public:
  // False when the graphics library did not start; remove goes with it
  // either way.
  bool install() {
    m_saved_fonts = KrThePlatformFontTableHooks;
    KrGTextSetPlatform(KrGTextDirectWritePlatform());
    if (!KrGInitialize()) return false;
    KrThePlatformFontTableHooks = KrWin32PlatformFonts();
    return true;
  }
  void remove() {
    KrThePlatformFontTableHooks = m_saved_fonts;
    KrGFinalize();
    KrGTextSetPlatform(nullptr);
  }

 private:
  KrPlatformFontTableHooks m_saved_fonts = {};
};
