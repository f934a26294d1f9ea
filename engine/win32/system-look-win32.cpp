// Controls' native fonts and colours. Fonts come from the non-client metrics
// the Windows screen saved as it opened (menus, the status bar, messages),
// else the user-interface face of the Windows version; colours are the
// system colours widened to 16 bits a channel.
#include <windows.h>

#include <algorithm>
#include <iterator>

#include "engine/win32/screen-win32.h"
#include "engine/win32/system-interface-win32.h"
#include "engine/win32/system-look.h"
#include "foundation/name.h"

namespace {

constexpr uint32_t kMetricFontSize = 2;
constexpr uint32_t kStateDisabled = 0x1, kStateSelected = 0x100;
constexpr uint32_t kFirstVistaVersion = 0x600;
constexpr uint16_t kPlainStyle = 0x55;

enum ColorCode : uint32_t {
  kCodeText = 1,
  kCodeFill = 3,
  kCodeHighlight = 8,
  kCodeShadow = 9,
  kCodeHighlight2 = 10,
  kCodeShadow2 = 11,
};

bool IsMenuType(uint32_t type) { return type >= 9 && type <= 13; }

// The metrics the Windows screen saved, or none (another screen, or metrics
// it could not read).
const NONCLIENTMETRICSW *SavedMetrics() {
  auto *screen = dynamic_cast<KrWin32Screen *>(KrTheScreen.get());
  if (screen == nullptr || screen->getNonClientMetrics().cbSize == 0) return nullptr;
  return &screen->getNonClientMetrics();
}

// Which system font a control type shows its text in.
enum SystemFont { kMenuFont, kStatusFont, kMessageFont, kSystemFontCount };

SystemFont FontOfType(uint32_t type) {
  if ((type >= 9 && type <= 12) || type == 14) return kMenuFont;
  return type == 20 ? kStatusFont : kMessageFont;
}

const LOGFONTW &FontOf(const NONCLIENTMETRICSW &metrics, SystemFont font) {
  return font == kMenuFont ? metrics.lfMenuFont : font == kStatusFont ? metrics.lfStatusFont : metrics.lfMessageFont;
}

bool SinceVista() { return KrWindowsVersion >= kFirstVistaVersion; }

uint16_t DefaultSize() { return SinceVista() ? 12 : 11; }

KrColor SystemColor(int index) {
  const COLORREF color = GetSysColor(index);
  return {uint16_t(GetRValue(color) * 257), uint16_t(GetGValue(color) * 257), uint16_t(GetBValue(color) * 257)};
}

constexpr KrColor kWhite = {0xFFFF, 0xFFFF, 0xFFFF};

KrColor FillColor(uint32_t type, uint32_t state) {
  if ((state & kStateSelected) != 0) return SystemColor(IsMenuType(type) ? COLOR_MENUHILIGHT : COLOR_HIGHLIGHT);
  switch (type) {
    case 7:
    case 8:
    case 11:
    case 13:
      return kWhite;
    case 10:
      return SystemColor(COLOR_MENU);
    default:
      return SystemColor(COLOR_BTNFACE);
  }
}

int TextColorIndex(uint32_t type, uint32_t state) {
  if ((state & kStateDisabled) != 0) return COLOR_GRAYTEXT;
  if ((state & kStateSelected) != 0) return COLOR_HIGHLIGHTTEXT;
  if (type == 1) return COLOR_BTNTEXT;
  return IsMenuType(type) ? COLOR_MENUTEXT : COLOR_WINDOWTEXT;
}

// The borrowed name of a face: kept until a different face is asked for
// in the same slot.
__KrName *FaceName(const WCHAR *face, __KrName *&x_kept) {
  __KrName *name;
  if (!KrNameCreateWithChars(reinterpret_cast<const char16_t *>(face), uint32_t(lstrlenW(face)), name))
    return nullptr;
  KrValueRelease(x_kept);
  x_kept = name;
  return name;
}

// Colour property ids 239-246 are the eight colour slots; the theme knows
// the foreground as its text, the background and hilite as its fill, and
// the top and bottom colours as its 3-D highlight and shadow.
constexpr uint32_t kFirstColorId = 239;
constexpr uint32_t kCodeOfSlot[] = {kCodeText, kCodeFill, kCodeFill, 6, kCodeHighlight, kCodeShadow, 5, 7};

bool ObjectColor(uint32_t type, uint32_t part, uint32_t state, uint32_t color_id, bool selected, KrColor &r_color) {
  if (color_id < kFirstColorId || color_id - kFirstColorId >= std::size(kCodeOfSlot)) return false;
  if (selected) state |= kStateSelected;
  return KrWin32ThemeGetSystemColor(type, part, state, kCodeOfSlot[color_id - kFirstColorId], r_color);
}

bool ObjectFont(uint32_t type, uint32_t part, uint32_t state, __KrName *&r_name, uint16_t &r_size,
                uint16_t &r_style) {
  return KrWin32ThemeGetFont(type, part, int32_t(state), false, r_name, r_size, r_style);
}

}  // namespace

bool KrWin32ThemeGetFontSize(uint32_t control_type, uint32_t, int32_t state, uint32_t metric, uint16_t &r_size) {
  if (metric != kMetricFontSize) return false;
  r_size = DefaultSize();
  const NONCLIENTMETRICSW *metrics = SavedMetrics();
  if (state < 0 || metrics == nullptr) return true;
  auto *screen = static_cast<KrWin32Screen *>(KrTheScreen.get());
  const double scale = std::max(screen->getSystemDpiX(), screen->getSystemDpiY()) / 96.0;
  const long size = long(-FontOf(*metrics, FontOfType(control_type)).lfHeight / scale);
  // A cell height (positive) gives no point size; the default stands.
  if (size > 0 && size <= UINT16_MAX) r_size = uint16_t(size);
  return true;
}

bool KrWin32ThemeGetSystemColor(uint32_t control_type, uint32_t, uint32_t state, uint32_t code, KrColor &r_color) {
  switch (code) {
    case kCodeText:
      r_color = SystemColor(TextColorIndex(control_type, state));
      return true;
    case kCodeFill:
      r_color = FillColor(control_type, state);
      return true;
    case kCodeHighlight:
    case kCodeHighlight2:
      r_color = SystemColor(COLOR_3DHILIGHT);
      return true;
    case kCodeShadow:
    case kCodeShadow2:
      r_color = SystemColor(COLOR_3DSHADOW);
      return true;
    default:
      return false;
  }
}

bool KrWin32ThemeGetFont(uint32_t control_type, uint32_t part, int32_t state, bool flag, __KrName *&r_name,
                         uint16_t &r_size, uint16_t &r_style) {
  if (flag) return false;
  static __KrName *s_faces[kSystemFontCount] = {};
  const NONCLIENTMETRICSW *metrics = SavedMetrics();
  __KrName *name;
  if (state >= 0 && metrics != nullptr) {
    const SystemFont font = FontOfType(control_type);
    name = FaceName(FontOf(*metrics, font).lfFaceName, s_faces[font]);
  } else {
    name = SinceVista() ? KrNAME("Segoe UI") : KrNAME("Tahoma");
  }
  if (name == nullptr) return false;
  r_name = name;
  r_style = kPlainStyle;
  return KrWin32ThemeGetFontSize(control_type, part, state, kMetricFontSize, r_size);
}

KrThemeHooks KrWin32ThemeHooks() { return {ObjectColor, ObjectFont}; }
