// The current theme and the open and close steps of the engine that make
// and take it down.
#include "engine/runtime/theme.h"

#include "engine/runtime/engine-globals.h"
#include "engine/runtime/interface.h"
#include "foundation/string.h"

KrTheme *KrCurrentTheme = nullptr;
KrHook<KrTheme *()> KrThePlatformThemeCreate;
KR_WIRING_SLOT(KrThePlatformThemeCreate);

bool KrTheme::getMenuColor(uint32_t, uint32_t, __KrString *&r_color) {
  r_color = KrValueRetain(kKrEmptyString);
  return true;
}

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

bool KrThemeReload() {
  if (KrCurrentTheme == nullptr || KrCurrentTheme->getThemeId() != kKrThemeKindNative) return false;
  KrCurrentTheme->unload();
  // A theme whose data no longer opens stays current: it draws nothing, so
  // the controls draw their own, and it opens its data again at each use
  // until the system's look comes back.
  static_cast<void>(KrCurrentTheme->load());
  return true;
}
