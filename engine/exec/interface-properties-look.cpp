// The look and feel: the code of the look the engine draws controls in, and
// the platform's theme, which replaces the code while it is loaded.
#include "engine/exec/interface-properties.h"
#include "engine/objects/object-classes.h"
#include "engine/objects/redraw-hooks.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/theme.h"
#include "engine/script/exec-context.h"
#include "foundation/error.h"

namespace {

// The themes that stand for Appearance Manager by themselves.
bool IsEngineTheme(KrTheme *theme) {
  const uint32_t kind = theme->getThemeId();
  return kind == kKrThemeKindNative || kind == 7 || kind == 8;
}

void DestroyTheme(KrTheme *theme) {
  theme->unload();
  delete theme;
}

// The new theme and code for Appearance Manager: a theme of the engine's
// kinds stays, else the platform's is made and loaded; false, keeping the
// previous ones, when none loads.
bool ChooseAppearanceManager(KrTheme *previous, uint16_t previous_code, KrTheme *&r_theme, uint16_t &r_code) {
  if (previous != nullptr && IsEngineTheme(previous)) {
    r_theme = previous;
    r_code = previous_code;
    return true;
  }
  KrTheme *theme = KrThePlatformThemeCreate();
  if (theme == nullptr) return false;
  if (!theme->load()) {
    delete theme;
    return false;
  }
  r_theme = theme;
  r_code = theme->getLookAndFeel();
  return true;
}

}  // namespace

void KrInterfaceGetLookAndFeel(KrExecContext &, uint32_t &r_value) {
  r_value = KrCurrentTheme != nullptr ? uint16_t(kKrLookAndFeelAppearanceManager) : KrLookAndFeel;
}

// The focused stack hears that it lost the focus before the change and that
// it got it back after, so that it is drawn in the new look.
void KrInterfaceSetLookAndFeel(KrExecContext &, uint32_t value) {
  KrStack *focused = static_cast<KrStack *>(KrFocusedStack.get());
  if (focused != nullptr) focused->focusOut();
  KrTheme *previous = KrCurrentTheme;
  const uint16_t previous_code = KrLookAndFeel;
  KrTheme *theme = nullptr;
  uint16_t code = uint16_t(value);
  if (value == kKrLookAndFeelAppearanceManager && !ChooseAppearanceManager(previous, previous_code, theme, code)) {
    theme = previous;
    code = previous_code;
  }
  KrCurrentTheme = theme;
  KrLookAndFeel = code;
  // Drawn by hand, the Macintosh look shows radio buttons as pictures;
  // without them it draws them as Windows 95 does.
  if (code == kKrLookAndFeelMacintosh && theme == nullptr && KrTheDispatcher != nullptr &&
      !KrTheDispatcher->makeRadioImages())
    KrErrorReset();
  if (theme != previous || code != previous_code) {
    if (previous != nullptr && previous != theme) DestroyTheme(previous);
    KrRedrawAllStacks();
  }
  if (focused != nullptr) focused->focusIn();
}
