// The current theme and the open and close steps of the engine that make
// and take it down.
#include "engine/runtime/theme.h"

#include "engine/runtime/engine-globals.h"
#include "engine/runtime/interface.h"

KrTheme *KrCurrentTheme = nullptr;
KrHook<KrTheme *()> KrThePlatformThemeCreate;
KR_WIRING_SLOT(KrThePlatformThemeCreate);

KrTheme *KrThemeCreateNone() { return nullptr; }

void KrThemeOpen() {
  KrThemeClose();
  KrTheme *theme = KrThePlatformThemeCreate();
  if (theme == nullptr) return;
  if (theme->load()) {
    KrCurrentTheme = theme;
    KrLookAndFeel = theme->getLookAndFeel();
    return;
  }
  if (theme->getLookAndFeel() == kKrLookAndFeelWindows95) KrLookAndFeel = kKrLookAndFeelWindows95;
  delete theme;
}

void KrThemeClose() {
  if (KrCurrentTheme == nullptr) return;
  KrCurrentTheme->unload();
  delete KrCurrentTheme;
  KrCurrentTheme = nullptr;
}
