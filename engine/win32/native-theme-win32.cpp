// The Windows theme over UxTheme, which is loaded by name so that a system
// without visual styles still starts, in the look of Windows 95. Each
// widget type maps to a theme class, a part and a state; composite widgets
// (scrollbars, sliders, progress bars, spin fields, combo boxes) are drawn
// as their pieces, each through the same mapping.
#include <windows.h>
#include <uxtheme.h>

#include <cstring>
#include <iterator>
#include <new>

#include "engine/objects/button.h"
#include "engine/objects/control.h"
#include "engine/objects/group.h"
#include "engine/objects/scrollbar.h"
#include "engine/render/drawing-context.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/system.h"
#include "engine/runtime/theme-layout.h"
#include "engine/win32/native-theme-win32.h"
#include "engine/win32/printer-gdi-win32.h"
#include "engine/win32/system-interface-win32.h"
#include "foundation/error.h"
#include "foundation/string.h"

namespace {

constexpr uint32_t kWindowsVista = 0x600;
constexpr uint32_t kWindows2000 = 0x500;

// The theme classes, one theme-data handle each; the spin arrows of thin
// scrollbars have a "Spin" handle of their own.
enum ThemeClass : uint32_t {
  kClassButton,
  kClassEdit,
  kClassTooltip,
  kClassProgress,
  kClassSpin,
  kClassScrollbarSpin,
  kClassScrollbar,
  kClassTrackbar,
  kClassCombobox,
  kClassHeader,
  kClassListview,
  kClassTab,
  kClassMenu,
  kClassCount,
  kClassNone = kClassCount,
};
constexpr const wchar_t *kClassNames[kClassCount] = {
    L"Button", L"Edit",    L"Tooltip", L"Progress", L"Spin",     L"Spin", L"Scrollbar",
    L"Trackbar", L"Combobox", L"Header", L"Listview", L"Tab", L"Menu",
};

// The library's functions, looked up at load; any may be missing.
enum Function : uint32_t {
  kOpenThemeData,
  kCloseThemeData,
  kDrawThemeBackground,
  kGetThemeBackgroundContentRect,
  kGetThemePartSize,
  kGetThemeSysFont,
  kGetThemeColor,
  kGetThemeBackgroundRegion,
  kBeginBufferedPaint,
  kEndBufferedPaint,
  kBufferedPaintClear,
  kGetBufferedPaintBits,
  kDrawThemeBackgroundEx,
  kFunctionCount,
};
constexpr const char *kFunctionNames[kFunctionCount] = {
    "OpenThemeData",        "CloseThemeData",     "DrawThemeBackground",
    "GetThemeBackgroundContentRect", "GetThemePartSize", "GetThemeSysFont",
    "GetThemeColor",        "GetThemeBackgroundRegion", "BeginBufferedPaint",
    "EndBufferedPaint",     "BufferedPaintClear", "GetBufferedPaintBits",
    "DrawThemeBackgroundEx",
};
using OpenThemeDataFunction = HTHEME(WINAPI *)(HWND, LPCWSTR);
using CloseThemeDataFunction = HRESULT(WINAPI *)(HTHEME);
using DrawThemeBackgroundFunction = HRESULT(WINAPI *)(HTHEME, HDC, int, int, const RECT *, const RECT *);
using GetContentRectFunction = HRESULT(WINAPI *)(HTHEME, HDC, int, int, const RECT *, RECT *);
using GetPartSizeFunction = HRESULT(WINAPI *)(HTHEME, HDC, int, int, const RECT *, THEMESIZE, SIZE *);
using GetRegionFunction = HRESULT(WINAPI *)(HTHEME, HDC, int, int, const RECT *, HRGN *);

// The menu colours read at load, and the registry values they come from.
constexpr uint32_t kMenuColorRequest = 60;
constexpr const char *kMenuColorKeys[] = {
    "HKEY_CURRENT_USER\\Control Panel\\Colors\\MenuText",
    "HKEY_CURRENT_USER\\Control Panel\\Colors\\MenuHilight",
    "HKEY_CURRENT_USER\\Control Panel\\Colors\\Menu",
    "HKEY_CURRENT_USER\\Control Panel\\Colors\\ButtonShadow",
};
constexpr uint32_t kMenuColorCount = std::size(kMenuColorKeys);

// Record state bits.
enum : uint32_t {
  kStateDisabled = 0x1,
  kStatePressed = 0x2,
  kStateChecked = 0x4,
  kStateDefault = 0x8,
  kStateOver = 0x10,
  kStateFocused = 0x20,
  kStateHot = 0x40,
};
constexpr uint32_t kOptionVertical = 0x4000;

// Metric kinds of getWidgetRect.
enum : uint32_t {
  kMetricTrueSize = 7,
  kMetricDrawSize = 8,
  kMetricContent = 9,
  kMetricPiece = 10,
};
// The sub-parts of spin fields and edit boxes with a button.
constexpr uint32_t kPieceButtonSquare = 7;
constexpr uint32_t kPieceTextArea = 8;

bool Has(uint32_t state, uint32_t bits) { return (state & bits) == bits; }

// Disabled 4, pressed with the pointer over 3, over 2, else 1.
int32_t CommonState(uint32_t state) {
  if (Has(state, kStateDisabled)) return 4;
  if (Has(state, kStatePressed | kStateOver)) return 3;
  if (Has(state, kStateOver)) return 2;
  return 1;
}

// Edits, push buttons and tab items: disabled, then what the record adds
// before pressing, then pressing, focus, the pointer and what it adds last.
int32_t FocusState(uint32_t state, bool hot_bit, bool default_bit) {
  if (Has(state, kStateDisabled)) return 4;
  if (hot_bit && Has(state, kStateHot)) return 6;
  if (Has(state, kStatePressed | kStateOver)) return 3;
  if (Has(state, kStateFocused)) return 5;
  if (Has(state, kStateOver)) return 2;
  if (default_bit && Has(state, kStateDefault)) return 5;
  return 1;
}

// Scrollbar thumbs and grippers, and slider thumbs (disabled as given).
int32_t ThumbState(uint32_t state, int32_t disabled, bool hot_bit) {
  if (Has(state, kStateDisabled)) return disabled;
  if (Has(state, kStatePressed)) return 3;
  if (Has(state, kStateOver)) return 2;
  if (hot_bit && Has(state, kStateHot)) return 5;
  return 1;
}

// A widget type's class, and its part and state when it is drawn as one
// part (part 0 for composites and types the class does not draw).
struct Mapping {
  ThemeClass theme_class;
  int32_t part;
  int32_t state;
};

Mapping Map(const KrThemeWidgetRecord &record) {
  const uint32_t type = record.part, state = record.state;
  switch (type) {
    case 2:
    case 5:
      return {kClassButton, type == 2 ? 3 : 2, CommonState(state) + (Has(state, kStateChecked) ? 4 : 0)};
    case 3:
      return {kClassButton, 1, FocusState(state, false, true)};
    case 56:
    case 57:
    case 58:
    case 59:
      return {kClassButton, 4, Has(state, kStateDisabled) ? 4 : 1};
    case 6:
    case 7:
    case 8:
      if (KrWindowsVersion < kWindowsVista) return {kClassNone, 0, 0};
      if (type == 7) return {kClassCombobox, 6, 1};
      return {kClassCombobox, type == 8 ? 5 : 0, CommonState(state)};
    case 9:
      return {kClassCombobox, 0, 0};
    case 10:
      return {kClassCombobox, 1, CommonState(state)};
    case 11:
    case 12:
    case 16:
    case 17:
    case 18:
      return {kClassEdit, 1, FocusState(state, true, false)};
    case 14:
      return {kClassTab, 9, 1};
    case 15:
      if (!Has(state, kStateDisabled) && Has(state, kStateChecked)) return {kClassTab, 5, 3};
      return {kClassTab, 4, FocusState(state, false, false)};
    case 19:
      return {kClassSpin, 0, 0};
    case 20:
    case 21:
    case 22:
    case 23: {
      static constexpr int32_t kParts[] = {1, 2, 4, 3};
      int32_t spin = CommonState(state);
      if (spin == 1 && Has(state, kStateHot)) spin = 5;
      return {kClassSpin, kParts[type - 20], spin};
    }
    case 24:
      return {kClassScrollbar, 0, 0};
    case 25:
    case 26:
      return {kClassScrollbar, type == 25 ? 7 : 4,
              Has(state, kStateDisabled) ? 4 : Has(state, kStatePressed | kStateOver) ? 3 : 1};
    case 27:
    case 28:
    case 29:
    case 30: {
      const int32_t base = int32_t(type - 27) * 4;
      int32_t arrow = base + 1;
      if (Has(state, kStateDisabled))
        arrow = base + 4;
      else if (Has(state, kStatePressed | kStateOver))
        arrow = base + 3;
      else if (Has(state, kStateOver))
        arrow = base + 2;
      else if (Has(state, kStateHot))
        arrow = 17 + int32_t(type - 27);
      return {kClassScrollbar, 1, arrow};
    }
    case 31:
    case 32:
    case 33:
    case 34: {
      static constexpr int32_t kParts[] = {3, 2, 9, 8};
      return {kClassScrollbar, kParts[type - 31], ThumbState(state, 4, true)};
    }
    case 35:
      return {kClassHeader, 0, 0};
    case 36:
      return {kClassHeader, 4, 1};
    case 37:
    case 41:
      return {kClassListview, 1, 1};
    case 38:
    case 42:
    case 43:
      return {kClassListview, 0, 0};
    case 44:
      return {kClassProgress, 0, 0};
    case 45:
    case 46:
    case 47:
    case 48:
      return {kClassProgress, int32_t(type - 44), Has(state, kStateDisabled) ? 4 : 1};
    case 49:
      return {kClassTrackbar, 0, 0};
    case 50:
    case 51:
      return {kClassTrackbar, type == 50 ? 2 : 1,
              Has(state, kStateDisabled) ? 4 : Has(state, kStatePressed | kStateOver) ? 3 : 1};
    case 52:
    case 53:
      return {kClassTrackbar, type == 52 ? 4 : 8, ThumbState(state, 5, false)};
    case 54:
      return {kClassTooltip, 1, 1};
    case 61:
      return {kClassScrollbarSpin, int32_t(record.sub_part) - 10, CommonState(state)};
    default:
      return {kClassNone, 0, 0};
  }
}

RECT ToRect(KrRectangle r) { return {r.x, r.y, r.x + r.width, r.y + r.height}; }
KrRectangle FromRect(const RECT &r) {
  return {int16_t(r.left), int16_t(r.top), uint16_t(r.right > r.left ? r.right - r.left : 0),
          uint16_t(r.bottom > r.top ? r.bottom - r.top : 0)};
}
bool IsEmpty(KrRectangle r) { return r.width == 0 || r.height == 0; }

// The range data a record carries, or none.
const KrThemeRange *RangeOf(const KrThemeWidgetRecord &record) {
  return record.extra_code == kKrThemeDataRange && record.data != nullptr ? static_cast<const KrThemeRange *>(record.data)
                                                                   : nullptr;
}

bool IsVertical(const KrThemeWidgetRecord &record) { return (record.extra_flags & kOptionVertical) != 0; }

class KrWin32Theme final : public KrTheme {
 public:
  ~KrWin32Theme() override { unload(); }

  bool load() override;
  void unload() override;
  uint32_t getThemeId() override { return kKrThemeKindNative; }
  uint16_t getLookAndFeel() override { return kKrLookAndFeelWindows95; }
  int32_t getMetric(uint32_t code) override { return KrThemeNativeMetric(code); }
  bool isWidgetSupported(uint32_t widget_type) override {
    return handle(Map({widget_type, 0, 0, 0, nullptr, nullptr}).theme_class) != nullptr;
  }
  bool getWidgetRect(const KrThemeWidgetRecord &record, uint32_t kind, KrRectangle rectangle,
                     KrRectangle &r_part) override;
  bool drawWidget(KrDrawingContext *context, const KrThemeWidgetRecord &record, KrRectangle rectangle) override;
  uint32_t hitTestWidget(const KrThemeWidgetRecord &record, int16_t x, int16_t y, KrRectangle rectangle) override;
  bool hasFeature(uint32_t code) override { return code == 0; }
  bool getMenuColor(uint32_t request, uint32_t index, __KrString *&r_color) override;
  uint32_t getThemeRecordSize() override { return sizeof(KrWin32ThemeMark); }
  bool applyTooltipShape(KrWindow window, KrRectangle rectangle) override;
  bool drawTooltipBackground(KrDrawingContext *context, KrRectangle rectangle) override;
  void setTooltipTextColor(KrDrawingContext *context) override;
  int32_t getTooltipStyle() override;
  bool drawMenuBackground(KrDrawingContext *context, KrObject *menu, KrRectangle rectangle, bool gutter) override;
  bool drawMenuBarBackground(KrDrawingContext *context, KrRectangle dirty, KrRectangle rectangle,
                             bool active) override;
  bool drawMenuBarItem(KrDrawingContext *context, KrObject *menu, KrObject *item) override;
  bool drawMenuItem(KrDrawingContext *context, KrObject *menu, KrObject *item) override;

  template <typename F>
  F function(Function f) const {
    return reinterpret_cast<F>(reinterpret_cast<void *>(m_functions[f]));
  }

 private:
  // The class's theme data, opened on first use; null while it cannot be
  // opened, and tried again next time.
  HTHEME handle(ThemeClass theme_class);
  void closeHandles();
  bool partSize(const Mapping &mapping, KrRectangle rectangle, THEMESIZE kind, SIZE &r_size);
  int32_t minimumThumb(bool vertical);
  KrThemeBarLayout barLayout(const KrThemeWidgetRecord &record, KrRectangle rectangle);
  bool drawPart(KrDrawingContext *context, uint32_t kind, ThemeClass theme_class, int32_t part, int32_t state,
                KrRectangle destination, KrRectangle clip, const KrRectangle *excluded);
  bool drawPiece(KrDrawingContext *context, const KrThemeWidgetRecord &record, uint32_t type, uint32_t piece,
                 uint32_t own_piece, KrRectangle rectangle);
  bool drawScrollbar(KrDrawingContext *context, const KrThemeWidgetRecord &record, KrRectangle rectangle);
  bool drawProgress(KrDrawingContext *context, const KrThemeWidgetRecord &record, KrRectangle rectangle);
  bool drawSlider(KrDrawingContext *context, const KrThemeWidgetRecord &record, KrRectangle rectangle);
  bool drawMenuPart(KrDrawingContext *context, int32_t part, int32_t state, KrRectangle rectangle) {
    return drawPart(context, kKrThemeMarkMenu, kClassMenu, part, state, rectangle, rectangle, nullptr);
  }
  bool readMenuColors();

  HMODULE m_library = nullptr;
  FARPROC m_functions[kFunctionCount] = {};
  HTHEME m_handles[kClassCount] = {};
  __KrString *m_menu_colors[kMenuColorCount] = {};
};

bool KrWin32Theme::load() {
  if (m_library != nullptr) return true;
  m_library = LoadLibraryA("UxTheme.dll");
  if (m_library == nullptr) return false;
  for (uint32_t f = 0; f < kFunctionCount; ++f) m_functions[f] = GetProcAddress(m_library, kFunctionNames[f]);
  if (!readMenuColors()) KrErrorReset();
  if (KrWindowsVersion >= kWindowsVista) handle(kClassMenu);
  return handle(kClassButton) != nullptr;
}

void KrWin32Theme::unload() {
  for (__KrString *&color : m_menu_colors) {
    if (color != nullptr) KrValueRelease(color);
    color = nullptr;
  }
  closeHandles();
  if (m_library != nullptr) FreeLibrary(m_library);
  m_library = nullptr;
  std::memset(m_functions, 0, sizeof m_functions);
}

void KrWin32Theme::closeHandles() {
  const auto close = function<CloseThemeDataFunction>(kCloseThemeData);
  for (HTHEME &data : m_handles) {
    if (data != nullptr && close != nullptr) close(data);
    data = nullptr;
  }
}

HTHEME KrWin32Theme::handle(ThemeClass theme_class) {
  if (theme_class == kClassNone) return nullptr;
  const auto open = function<OpenThemeDataFunction>(kOpenThemeData);
  if (m_handles[theme_class] == nullptr && open != nullptr)
    m_handles[theme_class] = open(nullptr, kClassNames[theme_class]);
  return m_handles[theme_class];
}

// Each colour as the registry holds it ("r g b"), with commas for spaces;
// one the registry does not have stays null and reads as its default.
bool KrWin32Theme::readMenuColors() {
  for (uint32_t i = 0; i < kMenuColorCount; ++i) {
    KrAutoValue<__KrString> key, type, error, text;
    KrAutoValue<__KrValue> value;
    if (!KrStringCreateWithCString(kMenuColorKeys[i], key.out())) return false;
    if (!KrSystemQueryRegistry(key.get(), value.out(), type.out(), error.out())) return false;
    const bool failed = error.get() != nullptr && !KrStringIsEmpty(error.get());
    if (failed || value.get() == nullptr || KrValueGetTypeCode(value.get()) != kKrValueTypeCodeString ||
        KrStringIsEmpty(static_cast<__KrString *>(value.get())))
      continue;
    if (!KrStringMutableCopy(static_cast<__KrString *>(value.get()), text.out()) ||
        !KrStringFindAndReplaceChar(text.get(), ' ', ',', kKrStringOptionCompareExact))
      return false;
    m_menu_colors[i] = text.take();
  }
  return true;
}

bool KrWin32Theme::getMenuColor(uint32_t request, uint32_t index, __KrString *&r_color) {
  if (request != kMenuColorRequest || index >= kMenuColorCount) return KrTheme::getMenuColor(request, index, r_color);
  if (m_menu_colors[index] != nullptr) {
    r_color = KrValueRetain(m_menu_colors[index]);
    return true;
  }
  return KrStringCreateWithCString(KrThemeDefaultMenuColor(index), r_color);
}

bool KrWin32Theme::partSize(const Mapping &mapping, KrRectangle rectangle, THEMESIZE kind, SIZE &r_size) {
  const auto size = function<GetPartSizeFunction>(kGetThemePartSize);
  HTHEME data = handle(mapping.theme_class);
  if (size == nullptr || data == nullptr || mapping.part == 0) return false;
  const RECT bounds = ToRect(rectangle);
  return SUCCEEDED(size(data, KrWin32MemoryContext(), mapping.part, mapping.state, &bounds, kind, &r_size));
}

// The thumb's true length along the bar; a theme that cannot say gets the
// length the engine's own scrollbars never go below.
int32_t KrWin32Theme::minimumThumb(bool vertical) {
  constexpr int32_t kFallback = 8;
  SIZE size;
  if (!partSize({kClassScrollbar, vertical ? 3 : 2, 1}, {0, 0, 0, 0}, TS_TRUE, size)) return kFallback;
  return vertical ? size.cy : size.cx;
}

KrThemeBarLayout KrWin32Theme::barLayout(const KrThemeWidgetRecord &record, KrRectangle rectangle) {
  const bool vertical = IsVertical(record);
  const KrThemeRange *range = RangeOf(record);
  if (record.part == kKrThemePartSlider) {
    if (range == nullptr) return {};
    SIZE thumb = {0, 0};
    const bool sized = partSize({kClassTrackbar, vertical ? 8 : 4, 1}, rectangle, TS_TRUE, thumb);
    if (!sized) thumb = {0, 0};
    return KrThemeLayoutSlider(rectangle, vertical, *range, vertical ? thumb.cy : thumb.cx,
                               vertical ? thumb.cx : thumb.cy);
  }
  return KrThemeLayoutScrollbar(rectangle, vertical, range, !Has(record.state, kStateDisabled),
                                minimumThumb(vertical), KrProportionalThumbs != 0);
}

bool KrWin32Theme::getWidgetRect(const KrThemeWidgetRecord &record, uint32_t kind, KrRectangle rectangle,
                                 KrRectangle &r_part) {
  const uint32_t type = record.part;
  const bool bar = type == kKrThemePartScrollbar || type == kKrThemePartSpinArrows || type == kKrThemePartSlider;
  if (bar && kind == kMetricPiece) {
    if (record.sub_part < kKrThemePieceDecrement || record.sub_part > kKrThemePieceThumb) return false;
    r_part = barLayout(record, rectangle).piece(record.sub_part);
    return true;
  }
  if ((type == 9 || type == 11) && (record.sub_part == kPieceButtonSquare || record.sub_part == kPieceTextArea)) {
    if (record.sub_part == kPieceButtonSquare)
      r_part = KrThemeSpinButton(rectangle);
    else
      r_part = kind == kMetricContent ? KrThemeSpinTextArea(rectangle) : rectangle;
    return true;
  }
  const Mapping mapping = Map(record);
  HTHEME data = handle(mapping.theme_class);
  if (data == nullptr || mapping.part == 0) return false;
  if (kind == kMetricContent) {
    const auto content = function<GetContentRectFunction>(kGetThemeBackgroundContentRect);
    const RECT bounds = ToRect(rectangle);
    RECT inside;
    if (content == nullptr ||
        FAILED(content(data, KrWin32MemoryContext(), mapping.part, mapping.state, &bounds, &inside)))
      return false;
    r_part = FromRect(inside);
    return true;
  }
  SIZE size;
  const THEMESIZE size_kind = kind == kMetricTrueSize ? TS_TRUE : kind == kMetricDrawSize ? TS_DRAW : TS_MIN;
  if (!partSize(mapping, rectangle, size_kind, size)) return false;
  r_part = {rectangle.x, rectangle.y, uint16_t(size.cx > 0 ? size.cx : 0), uint16_t(size.cy > 0 ? size.cy : 0)};
  return true;
}

uint32_t KrWin32Theme::hitTestWidget(const KrThemeWidgetRecord &record, int16_t x, int16_t y,
                                     KrRectangle rectangle) {
  const uint32_t type = record.part;
  if (type == kKrThemePartScrollbar || type == kKrThemePartSpinArrows || type == kKrThemePartSlider)
    return KrThemeHitTestBar(barLayout(record, rectangle), x, y);
  return KrRectContainsPoint(rectangle, x, y) ? 1 : 0;
}

bool KrWin32Theme::drawPart(KrDrawingContext *context, uint32_t kind, ThemeClass theme_class, int32_t part,
                            int32_t state, KrRectangle destination, KrRectangle clip, const KrRectangle *excluded) {
  HTHEME data = handle(theme_class);
  if (data == nullptr || part == 0 || m_functions[kDrawThemeBackground] == nullptr) return false;
  KrWin32ThemeMark mark = {reinterpret_cast<uint64_t>(data), part, state, destination, clip, 0, {0, 0, 0, 0}};
  if (excluded != nullptr) {
    mark.exclude = 1;
    mark.excluded = *excluded;
  }
  return context->drawTheme(kind, &mark);
}

// A piece of a composite: the record's own state when the record names
// this piece, else only whether it is disabled, with the hover bit from
// Windows 6.0 on.
bool KrWin32Theme::drawPiece(KrDrawingContext *context, const KrThemeWidgetRecord &record, uint32_t type,
                             uint32_t piece, uint32_t own_piece, KrRectangle rectangle) {
  if (IsEmpty(rectangle)) return false;
  KrThemeWidgetRecord copy = record;
  copy.part = type;
  if (record.sub_part != own_piece) {
    copy.state = record.state & kStateDisabled;
    if (KrWindowsVersion >= kWindowsVista) copy.state |= record.state & kStateHot;
  }
  copy.sub_part = piece;
  return drawWidget(context, copy, rectangle);
}

bool KrWin32Theme::drawScrollbar(KrDrawingContext *context, const KrThemeWidgetRecord &record,
                                 KrRectangle rectangle) {
  const bool vertical = IsVertical(record);
  const KrThemeBarLayout layout = barLayout(record, rectangle);
  const KrRectangle &decrement = layout.piece(kKrThemePieceDecrement);
  const KrRectangle &increment = layout.piece(kKrThemePieceIncrement);
  if (layout.halves) {
    const bool drawn =
        drawPiece(context, record, 61, vertical ? 11 : 14, kKrThemePieceDecrement, decrement);
    return drawPiece(context, record, 61, vertical ? 12 : 13, kKrThemePieceIncrement, increment) || drawn;
  }
  const bool drawn = drawPiece(context, record, vertical ? 27 : 29, kKrThemePieceDecrement,
                               kKrThemePieceDecrement, decrement);
  drawPiece(context, record, vertical ? 25 : 26, kKrThemePieceTrackBefore, kKrThemePieceTrackBefore,
            layout.piece(kKrThemePieceTrackBefore));
  const KrRectangle &thumb = layout.piece(kKrThemePieceThumb);
  if (!IsEmpty(thumb) && !Has(record.state, kStateDisabled)) {
    drawPiece(context, record, vertical ? 31 : 32, kKrThemePieceThumb, kKrThemePieceThumb, thumb);
    SIZE gripper;
    if (partSize({kClassScrollbar, vertical ? 9 : 8, 1}, thumb, TS_TRUE, gripper) &&
        (vertical ? thumb.height > gripper.cy : thumb.width > gripper.cx)) {
      const KrRectangle box = KrRectCenter(thumb, {0, 0, uint16_t(vertical ? thumb.width : gripper.cx),
                                                   uint16_t(vertical ? gripper.cy : thumb.height)});
      drawPiece(context, record, vertical ? 33 : 34, kKrThemePieceThumb, kKrThemePieceThumb, box);
    }
  }
  drawPiece(context, record, vertical ? 25 : 26, kKrThemePieceTrackAfter, kKrThemePieceTrackAfter,
            layout.piece(kKrThemePieceTrackAfter));
  drawPiece(context, record, vertical ? 28 : 30, kKrThemePieceIncrement, kKrThemePieceIncrement, increment);
  return drawn;
}

bool KrWin32Theme::drawProgress(KrDrawingContext *context, const KrThemeWidgetRecord &record,
                                KrRectangle rectangle) {
  const KrThemeRange *range = RangeOf(record);
  if (range == nullptr) return false;
  const bool vertical = IsVertical(record);
  KrThemeWidgetRecord bar = record;
  bar.part = vertical ? 46 : 45;
  if (!drawWidget(context, bar, rectangle)) return false;
  KrRectangle content = {0, 0, 0, 0};
  if (!getWidgetRect(bar, kMetricContent, rectangle, content)) return true;
  const KrRectangle fill = KrThemeProgressFill(content, vertical, *range);
  if (IsEmpty(fill)) return true;
  KrThemeWidgetRecord chunk = record;
  chunk.part = vertical ? 48 : 47;
  drawWidget(context, chunk, fill);
  return true;
}

bool KrWin32Theme::drawSlider(KrDrawingContext *context, const KrThemeWidgetRecord &record,
                              KrRectangle rectangle) {
  if (RangeOf(record) == nullptr) return false;
  const bool vertical = IsVertical(record);
  KrThemeWidgetRecord track = record;
  track.part = vertical ? 50 : 51;
  if (record.sub_part != kKrThemePieceTrackBefore && record.sub_part != kKrThemePieceTrackAfter)
    track.state = record.state & kStateDisabled;
  KrRectangle size = {0, 0, 0, 0};
  if (!getWidgetRect(track, kMetricTrueSize, rectangle, size)) return false;
  const bool drawn =
      drawWidget(context, track, KrThemeSliderTrack(rectangle, vertical, vertical ? size.width : size.height));
  const KrThemeBarLayout layout = barLayout(record, rectangle);
  drawPiece(context, record, vertical ? 53 : 52, kKrThemePieceThumb, kKrThemePieceThumb,
            layout.piece(kKrThemePieceThumb));
  return drawn;
}

bool KrWin32Theme::drawWidget(KrDrawingContext *context, const KrThemeWidgetRecord &record, KrRectangle rectangle) {
  const Mapping mapping = Map(record);
  if (handle(mapping.theme_class) == nullptr || m_functions[kDrawThemeBackground] == nullptr) return false;
  switch (record.part) {
    case 6: {
      KrThemeWidgetRecord piece = record;
      piece.part = 8;
      const bool drawn = drawWidget(context, piece, rectangle);
      piece.part = 7;
      drawWidget(context, piece,
                 {int16_t(rectangle.x + rectangle.width - 17), rectangle.y, 15, rectangle.height});
      return drawn;
    }
    case 9: {
      KrThemeWidgetRecord piece = record;
      KrRectangle text = rectangle, square = rectangle;
      piece.sub_part = kPieceTextArea;
      getWidgetRect(piece, kMetricPiece, rectangle, text);
      piece.sub_part = kPieceButtonSquare;
      getWidgetRect(piece, kMetricPiece, rectangle, square);
      piece.part = 10;
      const bool drawn = drawWidget(context, piece, square);
      piece.part = 11;
      piece.sub_part = 0;
      drawWidget(context, piece, text);
      return drawn;
    }
    case 11:
    case 17:
    case 18: {
      KrRectangle content = rectangle;
      if (!getWidgetRect(record, kMetricContent, rectangle, content)) content = rectangle;
      if (record.part == 18)
        return drawPart(context, kKrThemeMarkWidget, mapping.theme_class, mapping.part, mapping.state, rectangle,
                        content, nullptr);
      // Only the frame shows: the text area is the field's own.
      const KrRectangle inside = KrRectInset(content, 1);
      return drawPart(context, kKrThemeMarkWidget, mapping.theme_class, mapping.part, mapping.state, rectangle,
                      rectangle, &inside);
    }
    case 56:
    case 57:
    case 58:
    case 59: {
      const bool gap = record.extra_code == kKrThemeDataExclude && record.data != nullptr;
      return drawPart(context, kKrThemeMarkWidget, mapping.theme_class, mapping.part, mapping.state, rectangle,
                      rectangle, gap ? static_cast<const KrRectangle *>(record.data) : nullptr);
    }
    case 15: {
      const KrThemeTabPlacement placement =
          KrThemePlaceTabItem(rectangle, Has(record.state, kStateChecked), record.extra_flags);
      return drawPart(context, kKrThemeMarkWidget, mapping.theme_class, mapping.part, mapping.state,
                      placement.destination, placement.clip, nullptr);
    }
    case kKrThemePartSpinArrows:
      return drawScrollbar(context, record, rectangle);
    case kKrThemePartScrollbar:
      return RangeOf(record) != nullptr && drawScrollbar(context, record, rectangle);
    case kKrThemePartProgressBar:
      return drawProgress(context, record, rectangle);
    case kKrThemePartSlider:
      return drawSlider(context, record, rectangle);
    default:
      return drawPart(context, kKrThemeMarkWidget, mapping.theme_class, mapping.part, mapping.state, rectangle,
                      rectangle, nullptr);
  }
}

bool KrWin32Theme::applyTooltipShape(KrWindow window, KrRectangle rectangle) {
  if (KrWindowsVersion < kWindowsVista) return false;
  const auto region_of = function<GetRegionFunction>(kGetThemeBackgroundRegion);
  HTHEME data = handle(kClassTooltip);
  if (region_of == nullptr || data == nullptr || window == nullptr) return false;
  const KrRectangle pixels = KrTheScreen->logicalToScreenRect(rectangle);
  const RECT bounds = {0, 0, pixels.width, pixels.height};
  HDC desktop = GetDC(nullptr);
  HRGN region = nullptr;
  const bool made = SUCCEEDED(region_of(data, desktop, 1, 1, &bounds, &region)) && region != nullptr;
  ReleaseDC(nullptr, desktop);
  if (!made) return false;
  // The window owns the region once it is set.
  if (SetWindowRgn(static_cast<HWND>(window), region, TRUE) == 0) {
    DeleteObject(region);
    return false;
  }
  return true;
}

bool KrWin32Theme::drawTooltipBackground(KrDrawingContext *context, KrRectangle rectangle) {
  if (KrWindowsVersion < kWindowsVista) return false;
  return drawWidget(context, {54, 0, 0, 0, nullptr, nullptr}, rectangle);
}

void KrWin32Theme::setTooltipTextColor(KrDrawingContext *context) {
  if (KrWindowsVersion >= kWindowsVista) context->setForeground({0x0040, 0x0040, 0x0040});
}

int32_t KrWin32Theme::getTooltipStyle() {
  if (KrWindowsVersion >= kWindowsVista) return 3;
  return KrWindowsVersion >= kWindows2000 ? 2 : 0;
}

bool KrWin32Theme::drawMenuBackground(KrDrawingContext *context, KrObject *, KrRectangle rectangle, bool gutter) {
  if (handle(kClassMenu) == nullptr) return false;
  if (!drawMenuPart(context, 10, 1, rectangle)) return false;
  drawMenuPart(context, 9, 1, KrRectInset(rectangle, 3));
  if (gutter)
    drawMenuPart(context, 13, 1,
                 {int16_t(rectangle.x + 3), int16_t(rectangle.y + 3), 28,
                  uint16_t(rectangle.height > 6 ? rectangle.height - 6 : 0)});
  return true;
}

bool KrWin32Theme::drawMenuBarBackground(KrDrawingContext *context, KrRectangle, KrRectangle rectangle,
                                         bool active) {
  return drawMenuPart(context, 7, active ? 1 : 2, rectangle);
}

bool KrWin32Theme::drawMenuBarItem(KrDrawingContext *context, KrObject *menu, KrObject *item) {
  KrGroup *group = menu != nullptr ? KrAsGroup(menu) : nullptr;
  int32_t state = 1;
  if (item->getExtraFlag(kKrButtonStateArmed))
    state = 3;
  else if (group != nullptr && group->getMouseControl() == item)
    state = 2;
  if (item->getFlag(kKrObjectFlagDisabled)) state += 3;
  return drawMenuPart(context, 8, state, item->getRectangle());
}

bool KrWin32Theme::drawMenuItem(KrDrawingContext *context, KrObject *, KrObject *item) {
  KrButton *button = KrAsButton(item);
  if (button == nullptr) return false;
  const KrRectangle r = item->getRectangle();
  const bool disabled = item->getFlag(kKrObjectFlagDisabled);
  if (button->getMenuItemKind() != kKrButtonMenuItemEntry) return drawMenuPart(context, 15, 1, r);
  if (!drawMenuPart(context, 14, (item->getExtraFlag(kKrButtonStateArmed) ? 2 : 1) + (disabled ? 2 : 0), r))
    return false;
  const uint32_t style = item->getFlags() & 0x7;
  if ((style == 3 || style == 4) && item->getExtraFlag(kKrButtonStateHilited)) {
    const KrRectangle box = {r.x, r.y, 22, r.height};
    drawMenuPart(context, 12, disabled ? 1 : 2, box);
    drawMenuPart(context, 11, (style == 3 ? 1 : 3) + (disabled ? 1 : 0), box);
  }
  if (style == 5 && button->getMenuMode() == 10 && r.width >= 17)
    drawMenuPart(context, 16, disabled ? 2 : 1, {int16_t(r.x + r.width - 17), r.y, 17, r.height});
  return true;
}

}  // namespace

KrTheme *KrWin32ThemeCreate() { return new (std::nothrow) KrWin32Theme; }

bool KrWin32ThemeDrawBackground(HDC context, const KrWin32ThemeMark &mark, const RECT &destination,
                                const RECT &clip) {
  auto *theme = dynamic_cast<KrWin32Theme *>(KrCurrentTheme);
  if (theme == nullptr) return false;
  const auto draw = theme->function<DrawThemeBackgroundFunction>(kDrawThemeBackground);
  return draw != nullptr &&
         SUCCEEDED(draw(reinterpret_cast<HTHEME>(mark.handle), context, mark.part, mark.state, &destination, &clip));
}
