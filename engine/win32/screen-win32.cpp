// The Windows screen's life and its small services: the window classes, the
// hidden window and the memory contexts that open makes and close
// takes down, the settings read from the system at open, the features,
// beeps, printers and font files, and what the application's activation
// tells the backdrop.
#include "engine/win32/screen-win32.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/runtime/charset.h"
#include "engine/runtime/engine-globals.h"
#include "engine/win32/backdrop-win32.h"
#include "engine/win32/printer-win32.h"
#include "engine/win32/snapshot-win32.h"
#include "engine/win32/status-icon-win32.h"
#include "engine/win32/system-interface-win32.h"
#include "engine/win32/stack-paint-win32.h"
#include "engine/win32/tray-icon-win32.h"
#include "engine/win32/window-events-win32.h"
#include "engine/win32/wide-text-win32.h"
#include "foundation/name.h"
#include "graphics/text.h"

namespace {

// The windows of a class that needs no engine behaviour of its own.
LRESULT CALLBACK PlainWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcA(window, message, wparam, lparam);
}

struct WindowClass {
  const char *name;
  WNDPROC procedure;
  UINT styles;
};

// Stack windows are made with the first, wide class, the hidden window with
// the second; the snapshot and backdrop windows have their own classes and
// procedures, and the pop-up, menu and video classes are only registered.
constexpr uint16_t kIconResource = 111;
constexpr char kMenuName[] = "Brindlex";
const WindowClass kWindowClasses[] = {
    {"KrWinClassW", KrWin32ScreenWindowProc, CS_DBLCLKS},
    {"KrWinClass", KrWin32ScreenWindowProc, CS_DBLCLKS},
    {"KrPopupWinClass", KrWin32ScreenWindowProc, CS_DBLCLKS | CS_SAVEBITS},
    {"KrMenuWinClass", KrWin32ScreenWindowProc, CS_DBLCLKS | CS_SAVEBITS},
    {"KrVideoWinClass", PlainWindowProc, CS_HREDRAW | CS_VREDRAW},
    {"KrSnapshotWinClass", KrWin32SnapshotWindowProc, CS_CLASSDC | CS_DBLCLKS},
    {"KrBackdropWinClass", KrWin32BackdropWindowProc, CS_CLASSDC},
};
constexpr size_t kWideClass = 0;
constexpr size_t kMenuClass = 3;

// Menus cast a shadow where the themed look exists.
bool HasThemes() {
  HMODULE uxtheme = LoadLibraryA("UxTheme.dll");
  if (uxtheme == nullptr) return false;
  FreeLibrary(uxtheme);
  return true;
}

// The parts of a class description that the wide and the ANSI one share.
template <typename Description>
void Describe(Description &x_description, const WindowClass &row, UINT styles, HINSTANCE instance) {
  x_description.cbSize = sizeof x_description;
  x_description.style = styles;
  x_description.lpfnWndProc = row.procedure;
  x_description.cbWndExtra = 4;
  x_description.hInstance = instance;
  x_description.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(kIconResource));
}

bool RegisterWindowClass(size_t index) {
  const WindowClass &row = kWindowClasses[index];
  HINSTANCE instance = GetModuleHandleW(nullptr);
  UINT styles = row.styles;
  if (index == kMenuClass && HasThemes()) styles |= CS_DROPSHADOW;
  if (index == kWideClass) {
    WNDCLASSEXW wide = {};
    Describe(wide, row, styles, instance);
    wide.lpszMenuName = L"Brindlex";
    wide.lpszClassName = L"KrWinClassW";
    return RegisterClassExW(&wide) != 0;
  }
  WNDCLASSEXA ansi = {};
  Describe(ansi, row, styles, instance);
  ansi.lpszMenuName = kMenuName;
  ansi.lpszClassName = row.name;
  return RegisterClassExA(&ansi) != 0;
}

void UnregisterWindowClasses(size_t count) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  while (count > 0) UnregisterClassA(kWindowClasses[--count].name, instance);
}

// A colour of "Control Panel\Colors", three channels separated by spaces;
// a missing, empty or unreadable value leaves the colour as it was.
void ReadRegistryColor(const wchar_t *value, KrColor &x_color) {
  wchar_t text[64];
  DWORD size = sizeof text;
  if (RegGetValueW(HKEY_CURRENT_USER, L"Control Panel\\Colors", value, RRF_RT_REG_SZ, nullptr, text, &size) !=
      ERROR_SUCCESS)
    return;
  uint32_t count = 0, commas = 0;
  char16_t units[64];
  for (; count < 63 && text[count] != 0; ++count) {
    units[count] = text[count] == L' ' ? u',' : char16_t(text[count]);
    commas += units[count] == u',';
  }
  // Only the three channels: a lone number would be read as a palette index.
  if (commas != 2) return;
  KrAutoValue<__KrString> channels;
  KrColor color;
  if (KrStringCreateWithChars(units, count, channels.out()) && KrScreen::parseColor(*channels, color)) x_color = color;
}

bool IsFile(LPCWSTR path) {
  DWORD attributes = GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace

KrWin32Screen::KrWin32Screen() = default;

KrWin32Screen::~KrWin32Screen() {
  while (m_open_count > 0) close();
}

KrScreen *KrScreenCreatePlatform() { return new (std::nothrow) KrWin32Screen; }

bool KrWin32Screen::open() {
  // A class that is registered already (the screen is open) fails at once,
  // leaving the open screen as it was; one failing later takes back the
  // classes this open registered.
  for (size_t index = 0; index < std::size(kWindowClasses); ++index) {
    if (!RegisterWindowClass(index)) {
      UnregisterWindowClasses(index);
      return false;
    }
  }
  HDC screen_context = GetDC(nullptr);
  m_memory_context = CreateCompatibleDC(screen_context);
  m_copy_context = CreateCompatibleDC(screen_context);
  ReleaseDC(nullptr, screen_context);

  white = {0xFFFF, 0xFFFF, 0xFFFF};
  black = {0, 0, 0};
  gray = {0x8080, 0x8080, 0x8080};
  KrPenColor = black;
  KrBrushColor = white;
  KrColor highlight = {0, 0, 0x8080};
  ReadRegistryColor(L"Hilight", highlight);
  KrHiliteColor = highlight;
  background = {0xC0C0, 0xC0C0, 0xC0C0};
  ReadRegistryColor(KrWindowsVersion > 0x400 ? L"MenuBar" : L"Menu", background);
  for (HDC context : {m_memory_context, m_copy_context}) {
    SetBkMode(context, OPAQUE);
    SetBkColor(context, RGB(0, 0, 0));
    SetTextColor(context, RGB(0xFF, 0xFF, 0xFF));
  }

  m_hidden_window = CreateWindowExA(0, "KrWinClass", "Krdummy", WS_POPUP, 0, 0, 8, 8, nullptr, nullptr,
                                    GetModuleHandleW(nullptr), nullptr);
  KrBlinkRate = uint16_t(GetCaretBlinkTime());
  // The window procedure's clicks and the engine's doubleclickinterval
  // both follow the system's double-click time.
  KrDoubleTime = uint16_t(GetDoubleClickTime());
  KrDoubleClickInterval = KrDoubleTime;

  ++m_open_count;
  // The process says whether it is DPI aware before the DPI is read.
  KrPixelScalingInitialize();
  KrWin32ScreenRefreshMetrics(*this);
  refreshDisplays();
  const KrDisplayInfo *displays;
  uint32_t count;
  getDisplays(false, displays, count);
  if (count > 0) {
    const KrDisplayArea &area = displays[0].workarea;
    KrMainWorkArea = {area.x, area.y, area.width, area.height};
  }
  readInputLanguage();
  KrDragDelta = uint16_t((std::max)(GetSystemMetrics(SM_CXDRAG), GetSystemMetrics(SM_CYDRAG)));
  openColorProfile();
  return true;
}

bool KrWin32Screen::close() {
  if (m_open_count == 0) return true;
  // The standard cursors are records of this screen.
  freeStandardCursors();
  DeleteDC(m_memory_context);
  DeleteDC(m_copy_context);
  m_memory_context = m_copy_context = nullptr;
  m_open_count = 0;
  timeEndPeriod(1);
  closeColorProfile();
  KrWin32FreePaintBitmap();
  // The leave timer posts to the hidden window, which goes now.
  KrWin32LeaveTimerStop();
  // The tray icon lives on the hidden window and would outlast it.
  if (KrWin32TrayIconWindow() == m_hidden_window) KrWin32TrayIconRemove();
  KrWin32StatusIconMenuRelease(m_status_icon_menu);
  m_status_icon_menu = nullptr;
  closeBackdrop();
  if (m_task_bar_hidden) showTaskBar();
  DestroyWindow(m_hidden_window);
  m_hidden_window = nullptr;
  // Registered again by the next open.
  UnregisterWindowClasses(std::size(kWindowClasses));
  return true;
}

void KrWin32Screen::readInputLanguage() {
  m_ansi_code_page = GetACP();
  m_keyboard_layout = GetKeyboardLayout(0);
  char code_page[8] = {};
  LCID locale = MAKELCID(LOWORD(reinterpret_cast<uintptr_t>(m_keyboard_layout)), SORT_DEFAULT);
  m_keyboard_code_page = GetLocaleInfoA(locale, LOCALE_IDEFAULTANSICODEPAGE, code_page, sizeof code_page) != 0
                             ? uint32_t(std::strtoul(code_page, nullptr, 10))
                             : 0;
}

bool KrWin32Screen::hasFeature(uint32_t feature) {
  // 0: the system is Windows 2000 or later; 1, 2, 3: the system's file,
  // colour and print dialogs.
  if (feature == 0) return KrWindowsVersion >= 0x500;
  return feature >= 1 && feature <= 3;
}

bool KrWin32Screen::getScreenName(__KrName *&r_name) {
  return KrNameCreateWithNativeChars("local Win32", 11, r_name);
}

bool KrWin32Screen::getScreenVendor(__KrName *&r_vendor) { return KrNameCreateWithNativeChars("Win32", 5, r_vendor); }

// The script's beep property codes: loudness, pitch and duration.
constexpr uint32_t kBeepLoudness = '%';
constexpr uint32_t kBeepPitch = '&';
constexpr uint32_t kBeepDuration = '\'';

void KrWin32Screen::beep() {
  // A remote session has no sound of its own to play, so it gets the tone.
  KrAutoValue<__KrString> sound;
  bool internal = getBeepSound(sound.out()) &&
                  KrStringIsEqualToCString(*sound, "internal", kKrStringOptionCompareCaseless);
  if (internal || GetSystemMetrics(SM_REMOTESESSION) != 0)
    Beep(m_beep_pitch, m_beep_duration);
  else
    MessageBeep(0xFFFFFFFF);
}

uint32_t KrWin32Screen::getBeepProperty(uint32_t property) {
  switch (property) {
    case kBeepLoudness:
      return 100;
    case kBeepPitch:
      return m_beep_pitch;
    case kBeepDuration:
      return m_beep_duration;
    default:
      return 0;
  }
}

void KrWin32Screen::setBeepProperty(uint32_t property, uint32_t value) {
  // -1 asks for the system's own: these, not the values the screen starts
  // with.
  const bool system = value == uint32_t(-1);
  if (property == kBeepPitch) m_beep_pitch = system ? 1440 : uint16_t(value);
  if (property == kBeepDuration) m_beep_duration = system ? 1000 : uint16_t(value);
}

KrPrinter *KrWin32Screen::createPrinter() { return KrWin32PrinterCreate(); }

bool KrWin32Screen::listPrinters(__KrString *&r_printers) {
  constexpr DWORD kFlags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
  DWORD size = 0, count = 0;
  if (!EnumPrintersW(kFlags, nullptr, 4, nullptr, 0, &size, &count) && GetLastError() != ERROR_INSUFFICIENT_BUFFER)
    return KrStringCopy(kKrEmptyString, r_printers);
  std::vector<BYTE> buffer(size);
  KrAutoValue<__KrString> names;
  if (!KrStringCreateMutable(0, names.out())) return false;
  if (size > 0 && EnumPrintersW(kFlags, nullptr, 4, buffer.data(), size, &size, &count)) {
    const auto *printers = reinterpret_cast<const PRINTER_INFO_4W *>(buffer.data());
    for (DWORD index = 0; index < count; ++index) {
      const char16_t *name = reinterpret_cast<const char16_t *>(printers[index].pPrinterName);
      uint32_t length = 0;
      while (name[length] != 0) ++length;
      if ((index > 0 && !KrStringAppendChar(*names, u'\n')) || !KrStringAppendChars(*names, name, length))
        return false;
    }
  }
  return KrStringCopy(*names, r_printers);
}

bool KrWin32Screen::loadFont(__KrString *path, bool globally) {
  KrWideText native;
  if (!native.make(path) || !IsFile(native.wide())) return false;
  if (AddFontResourceExW(native.wide(), globally ? 0 : FR_PRIVATE, nullptr) == 0) return false;
  if (globally) {
    PostMessageA(HWND_BROADCAST, WM_FONTCHANGE, 0, 0);
    return true;
  }
  return KrGFontAddPrivateFile(path);
}

bool KrWin32Screen::unloadFont(__KrString *path, bool globally) {
  KrWideText native;
  if (!native.make(path) || RemoveFontResourceExW(native.wide(), globally ? 0 : FR_PRIVATE, nullptr) == 0)
    return false;
  if (!globally) return KrGFontRemovePrivateFile(path);
  PostMessageA(HWND_BROADCAST, WM_FONTCHANGE, 0, 0);
  return true;
}

uint8_t KrWin32Screen::getFontCharset(__KrString *font_name) {
  if (m_memory_context == nullptr) return 0;
  LOGFONTW description = {};
  description.lfCharSet = DEFAULT_CHARSET;
  uint32_t length = (std::min<uint32_t>)(KrStringGetLength(font_name), LF_FACESIZE - 1);
  KrStringGetChars(font_name, {0, length}, reinterpret_cast<char16_t *>(description.lfFaceName));
  HFONT font = CreateFontIndirectW(&description);
  if (font == nullptr) return 0;
  HGDIOBJ previous = SelectObject(m_memory_context, font);
  int charset = GetTextCharset(m_memory_context);
  SelectObject(m_memory_context, previous);
  DeleteObject(font);
  return KrCharsetFromWindowsCharset(uint32_t(charset));
}

// With hideBackdrop the backdrop goes while another program is active.
void KrWin32ScreenShowBackdropOnActivate(bool deactivating) {
  KrWin32Screen *screen = KrWin32ScreenCurrent();
  if (KrHideBackdrop == 0 || screen == nullptr || !screen->isBackdropShown()) return;
  HWND backdrop = screen->getBackdropWindow();
  const bool visible = IsWindowVisible(backdrop) != FALSE;
  if (deactivating && visible)
    ShowWindow(backdrop, SW_HIDE);
  else if (!deactivating && !visible)
    SetWindowPos(backdrop, nullptr, 0, 0, 0, 0,
                 SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
}
