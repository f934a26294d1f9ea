// The Windows screen's displays: DPI awareness and the UI scale, the four
// conversions between the engine's logical pixels and the screen's, the
// monitors as a display list with the primary first, the main display's
// size, and the rule that keeps a window on a display. Functions that older
// systems lack are looked up by name, each answer degrading to one display
// at 96 DPI.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/runtime/mode-hooks.h"
#include "engine/win32/screen-win32.h"
#include "foundation/memory.h"

namespace {

// Reads DPI, metrics and monitors from Windows and hands them on in the engine's logical
// coordinates. KrWin32ScreenRefreshMetrics stores the system DPI in the screen, and KrWin32UIScale
// turns the screen's DPI into the one factor behind the point, rectangle and size conversions, so
// a refresh has to come before them. The display list is built in two monitor enumerations, one
// that counts and one that fills, with their state passed through the callback parameter. Optional
// system functions sit in one shared table that is filled at its first use.
template <typename Function>
Function Lookup(const char *module_name, const char *name) {
  // GetModuleHandleA finds only modules already loaded into the process and takes no reference, so
  // there is nothing to free here, and a DLL nobody has loaded answers null.
  HMODULE module = GetModuleHandleA(module_name);
  if (module == nullptr) return nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void *>(GetProcAddress(module, name)));
}

// Each pointer may be null and has to be tested before a call. FillMonitor skips the test because
// platformGetDisplays starts it only after checking both monitor functions.
struct SystemFunctions {
  BOOL(WINAPI *set_process_dpi_aware)();
  BOOL(WINAPI *is_process_dpi_aware)();
  // GetDpiForMonitor's kind 0 is the effective DPI.
  HRESULT(WINAPI *get_dpi_for_monitor)(HMONITOR, int kind, UINT *dpi_x, UINT *dpi_y);
  BOOL(WINAPI *enum_display_monitors)(HDC, LPCRECT, MONITORENUMPROC, LPARAM);
  BOOL(WINAPI *get_monitor_info)(HMONITOR, LPMONITORINFO);
};

const SystemFunctions &System() {
  // Resolved once, at the first call: a module loaded after that leaves its entry null for the
  // rest of the process.
  static const SystemFunctions s_functions = {
      Lookup<BOOL(WINAPI *)()>("user32.dll", "SetProcessDPIAware"),
      Lookup<BOOL(WINAPI *)()>("user32.dll", "IsProcessDPIAware"),
      Lookup<HRESULT(WINAPI *)(HMONITOR, int, UINT *, UINT *)>("shcore.dll", "GetDpiForMonitor"),
      Lookup<BOOL(WINAPI *)(HDC, LPCRECT, MONITORENUMPROC, LPARAM)>("USER32", "EnumDisplayMonitors"),
      Lookup<BOOL(WINAPI *)(HMONITOR, LPMONITORINFO)>("USER32", "GetMonitorInfoA"),
  };
  return s_functions;
}

constexpr double kBaseDpi = 96.0;
constexpr UINT kNonClientMetricsSize = 504;
static_assert(sizeof(NONCLIENTMETRICSW) == kNonClientMetricsSize, "the metrics the theme reads its fonts from");

// Clamps before the cast, since converting an out-of-range double to int16_t is undefined. The
// fraction is cut toward zero: -10.7 gives -10, and 40000 gives 32767.
int16_t ClampCoordinate(double value) { return int16_t(std::trunc(std::clamp(value, -32768.0, 32767.0))); }

// A rectangle's components scaled, each rounded by the given function, the
// origin kept to 16 bits and the size to 0..65535.
template <typename Scale, typename Round>
KrRectangle ScaleRect(KrRectangle rectangle, Scale scale, Round round) {
  // The clamp follows the rounding, so the cast gets a value in range. Origin and size are rounded
  // separately; the right edge is not rounded as such.
  auto origin = [&](int16_t value) { return int16_t(std::clamp(round(scale(value)), -32768.0, 32767.0)); };
  auto extent = [&](uint16_t value) { return uint16_t(std::clamp(round(scale(value)), 0.0, 65535.0)); };
  return {origin(rectangle.x), origin(rectangle.y), extent(rectangle.width), extent(rectangle.height)};
}

// A RECT's right and bottom are exclusive, so plain differences give the size: left -1920 and
// right 0 become x -1920, width 1920. An inverted rectangle gets size 0.
KrRectangle FromRect(const RECT &rect) {
  auto origin = [](LONG value) { return int16_t(std::clamp<LONG>(value, -32768, 32767)); };
  auto extent = [](LONG value) { return uint16_t(std::clamp<LONG>(value, 0, 65535)); };
  return {origin(rect.left), origin(rect.top), extent(rect.right - rect.left), extent(rect.bottom - rect.top)};
}

KrDisplayArea ToArea(KrRectangle rectangle) { return {rectangle.x, rectangle.y, rectangle.width, rectangle.height}; }

int ScreenCapability(int index) {
  HDC context = GetDC(nullptr);
  int value = GetDeviceCaps(context, index);
  ReleaseDC(nullptr, context);
  return value;
}

RECT WorkArea() {
  RECT area = {};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  return area;
}

BOOL CALLBACK CountMonitor(HMONITOR, HDC, LPRECT, LPARAM count) {
  ++*reinterpret_cast<uint32_t *>(count);
  return TRUE;
}

// Carried through the monitor callbacks by pointer. next starts at 1, which keeps slot 0 free for
// the primary monitor whenever it turns up in the enumeration.
struct DisplayFill {
  KrWin32Screen *screen;
  KrDisplayInfo *displays;
  uint32_t capacity;
  // The next index for a monitor that is not the primary one, which takes 0.
  uint32_t next;
  bool primary;
};

BOOL CALLBACK FillMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM context) {
  DisplayFill &fill = *reinterpret_cast<DisplayFill *>(context);
  MONITORINFO info = {};
  info.cbSize = sizeof info;
  if (!System().get_monitor_info(monitor, &info)) return TRUE;
  const bool primary = (info.dwFlags & MONITORINFOF_PRIMARY) != 0 && !fill.primary;
  uint32_t index = primary ? 0 : fill.next;
  // The capacity comes from the earlier count, and a monitor may be plugged in between the two
  // passes. With capacity 2 and next already 2, a third monitor is passed over instead of written
  // past the array.
  if (index >= fill.capacity) return TRUE;
  if (primary)
    fill.primary = true;
  else
    ++fill.next;
  float scale = 1.0f;
  if (!KrWin32MonitorScale(*fill.screen, monitor, scale)) scale = 1.0f;
  // Both rectangles are divided by the screen-wide UI scale, not by this monitor's own scale,
  // which is only reported beside them.
  fill.displays[index] = {index, ToArea(fill.screen->screenToLogicalRect(FromRect(info.rcMonitor))),
                          ToArea(fill.screen->screenToLogicalRect(FromRect(info.rcWork))), scale};
  return TRUE;
}

}  // namespace

// Windows wants the awareness set before anything that depends on DPI, such as creating a window,
// so this belongs at the very start of the program.
void KrWin32PixelScalingInitialize() {
  if (KrModeSetsProcessDpiAware() && KrModeUsesPixelScaling() && System().set_process_dpi_aware != nullptr)
    System().set_process_dpi_aware();
}

// Asks the system instead of remembering the call above, so awareness gained in another way, such
// as a manifest, counts too.
bool KrWin32PixelScalingIsEnabled() {
  return System().is_process_dpi_aware != nullptr && System().is_process_dpi_aware() && KrModeUsesPixelScaling();
}

// A fixed answer, independent of KrWin32UIScale, which gives 1.5 at 144 DPI while pixel scaling is
// in use.
double KrWin32PixelScalingGetScale() { return 1.0; }
bool KrWin32PixelScalingCanChange() { return false; }
bool KrWin32PixelScalingCanSetScale() { return false; }

bool KrWin32Screen::platformCanSetPixelScale() { return KrWin32PixelScalingCanSetScale(); }
bool KrWin32Screen::platformCanChangePixelScaling() { return KrWin32PixelScalingCanChange(); }

void KrWin32ScreenRefreshMetrics(KrWin32Screen &screen) {
  screen.m_dpi_x = screen.m_dpi_y = uint32_t(kBaseDpi);
  if (HDC context = GetDC(nullptr)) {
    screen.m_dpi_x = uint32_t(GetDeviceCaps(context, LOGPIXELSX));
    screen.m_dpi_y = uint32_t(GetDeviceCaps(context, LOGPIXELSY));
    ReleaseDC(nullptr, context);
  }
  NONCLIENTMETRICSW metrics = {};
  metrics.cbSize = kNonClientMetricsSize;
  // A failed query leaves the whole structure zero, cbSize included, instead of partly filled.
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, kNonClientMetricsSize, &metrics, 0)) metrics = {};
  screen.m_non_client_metrics = metrics;
}

// The larger axis wins: 120 by 144 DPI gives 144 / 96 = 1.5. With pixel scaling off the factor is
// 1.0 and the conversions only clamp.
double KrWin32UIScale(const KrWin32Screen &screen) {
  if (KrUsePixelScaling == 0) return 1.0;
  return (std::max)(screen.getSystemDpiX(), screen.getSystemDpiY()) / kBaseDpi;
}

// Falls back to the system DPI when the function is absent or fails, so r_scale is set on both
// paths. Unlike KrWin32UIScale it does not look at KrUsePixelScaling.
bool KrWin32MonitorScale(const KrWin32Screen &screen, HMONITOR monitor, float &r_scale) {
  UINT dpi_x = 0, dpi_y = 0;
  if (System().get_dpi_for_monitor != nullptr && SUCCEEDED(System().get_dpi_for_monitor(monitor, 0, &dpi_x, &dpi_y)))
    r_scale = float((std::max)(dpi_x, dpi_y) / kBaseDpi);
  else
    r_scale = float((std::max)(screen.getSystemDpiX(), screen.getSystemDpiY()) / kBaseDpi);
  return true;
}

// Points truncate in both directions, so a round trip can lose a pixel: at 1.5, logical 3 becomes
// 4 on the screen and comes back as 2.
KrPoint KrWin32Screen::logicalToScreenPoint(KrPoint point) {
  const double scale = KrWin32UIScale(*this);
  return {ClampCoordinate(point.x * scale), ClampCoordinate(point.y * scale)};
}

KrPoint KrWin32Screen::screenToLogicalPoint(KrPoint point) {
  const double scale = KrWin32UIScale(*this);
  return {ClampCoordinate(point.x / scale), ClampCoordinate(point.y / scale)};
}

// Dividing rather than multiplying by the inverse keeps exact quotients
// exact, so that their ceiling does not grow by one.
KrRectangle KrWin32Screen::logicalToScreenRect(KrRectangle rectangle) {
  const double scale = KrWin32UIScale(*this);
  return ScaleRect(
      rectangle, [scale](double value) { return value * scale; }, [](double value) { return std::floor(value); });
}

// Rounding up undoes the floor of the other direction for scales of 1 and more: at 1.5, a width of
// 3 becomes 4, and 4 / 1.5 = 2.67 comes back as 3.
KrRectangle KrWin32Screen::screenToLogicalRect(KrRectangle rectangle) {
  const double scale = KrWin32UIScale(*this);
  return ScaleRect(
      rectangle, [scale](double value) { return value / scale; }, [](double value) { return std::ceil(value); });
}

uint16_t KrWin32Screen::getWidthMM() { return uint16_t(ScreenCapability(HORZSIZE)); }
uint16_t KrWin32Screen::getHeightMM() { return uint16_t(ScreenCapability(VERTSIZE)); }
uint16_t KrWin32Screen::platformGetWidth() { return uint16_t(ScreenCapability(HORZRES) / KrWin32UIScale(*this)); }
uint16_t KrWin32Screen::platformGetHeight() { return uint16_t(ScreenCapability(VERTRES) / KrWin32UIScale(*this)); }

// On success the array passes to the caller; on failure, which is only a failed allocation, the
// results stay untouched.
bool KrWin32Screen::platformGetDisplays(bool working_area, KrDisplayInfo *&r_displays, uint32_t &r_count) {
  const SystemFunctions &system = System();
  const bool monitors = system.enum_display_monitors != nullptr && system.get_monitor_info != nullptr;
  uint32_t count = 0;
  if (monitors && !system.enum_display_monitors(nullptr, nullptr, CountMonitor, LPARAM(&count))) count = 0;
  KrDisplayInfo *displays;
  // Holds at least one entry even when no monitor was counted, because the fallback below writes
  // to slot 0.
  if (!KrMemoryNewArray((std::max<uint32_t>)(count, 1), displays)) return false;
  std::memset(displays, 0, sizeof *displays * (std::max<uint32_t>)(count, 1));
  DisplayFill fill = {this, displays, count, 1, false};
  // A list without a primary monitor would leave slot 0 empty, so that case also takes the
  // single-display fallback, reusing the same array.
  if (count > 0 && system.enum_display_monitors(nullptr, nullptr, FillMonitor, LPARAM(&fill)) && fill.primary) {
    r_displays = displays;
    r_count = (std::min)(fill.next, count);
    return true;
  }
  // Without the monitor functions, or when they fail, the screen is one
  // display.
  displays[0] = {0, {0, 0, platformGetWidth(), platformGetHeight()}, ToArea(screenToLogicalRect(FromRect(WorkArea()))),
                 1.0f};
  r_displays = displays;
  r_count = 1;
  return true;
}

// Moves the rectangle in logical coordinates and leaves its size alone. When it does not fit, the
// left and top edges win over the right and bottom ones.
void KrWin32Screen::platformBoundRect(KrRectangle &x_rectangle, bool title_bar, uint32_t mode, bool resizable) {
  // Documents and palettes stay in the main display's working area; modal
  // and pop-up stacks on the display nearest to them.
  constexpr uint32_t kFirstModalMode = 5;
  KrDisplayArea area = ToArea(KrMainWorkArea);
  if (mode >= kFirstModalMode) {
    const KrDisplayInfo *nearest = getNearestDisplay(ToArea(x_rectangle));
    if (nearest != nullptr) area = nearest->workarea;
  }
  // Widened to 32 bits, since a 16-bit position plus a size of up to 65535 would not fit the
  // rectangle's own types.
  const int32_t width = x_rectangle.width, height = x_rectangle.height;
  int32_t x = x_rectangle.x, y = x_rectangle.y;
  const int32_t right = area.x + area.width;
  // In an area from 0 to 1000, a window 300 wide at x 900 moves to 700; one 1200 wide would land
  // at -200 and is held at 0.
  if (x < area.x)
    x = area.x;
  else if (x + width > right)
    x = (std::max<int32_t>)(area.x, right - width);
  // Room for the title bar above the top.
  const int32_t top = area.y + (title_bar ? 16 : 0), bottom = area.y + area.height;
  // With a title bar and an area 700 high from 0, top is 16: a window 690 high at y 50 would move
  // up to 10, and stops at 16.
  if (y < top)
    y = top;
  else if (y + height > bottom)
    y = (std::max)(top, bottom - height);
  x_rectangle.x = int16_t(x);
  x_rectangle.y = int16_t(y);
}
