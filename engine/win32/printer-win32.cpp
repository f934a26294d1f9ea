// The Windows printer's settings: the target printer and its device mode,
// the engine's settings pushed into the device mode and pulled back by the
// rules of each member, the printable rectangle from an information context,
// and printerSettings as a checked block. Jobs start and finish here; the
// device that prints them is in printer-device-win32.cpp.
#include "engine/win32/printer-win32.h"

#include <winspool.h>

#include <cmath>
#include <cstring>
#include <new>

#include "engine/objects/stack-list.h"
#include "engine/runtime/containers.h"
#include "engine/win32/printer-win32-data.h"
#include "engine/win32/printer-device-win32.h"
#include "engine/win32/system-interface-win32.h"
#include "engine/win32/wide-text-win32.h"
#include "foundation/data.h"
#include "foundation/memory.h"

namespace {

// Windows 2000 and later, as the version word says.
constexpr uint32_t kWindows2000 = 0x0500;

char16_t *CopyWide(const char16_t *text) {
  size_t length = 0;
  while (text[length] != 0) ++length;
  void *copy;
  if (!KrMemoryAllocateCopy(text, (length + 1) * sizeof(char16_t), copy)) return nullptr;
  return static_cast<char16_t *>(copy);
}

uint32_t DevModeSize(const DEVMODEW *mode) { return uint32_t{mode->dmSize} + mode->dmDriverExtra; }

struct PrinterHandle {
  explicit PrinterHandle(const char16_t *name) {
    PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ACCESS_USE};
    if (!OpenPrinterW(const_cast<LPWSTR>(Wide(name)), &handle, &defaults)) handle = nullptr;
  }
  ~PrinterHandle() {
    if (handle != nullptr) ClosePrinter(handle);
  }
  HANDLE handle = nullptr;
};

// The printer's device mode: its default one, or the stored one merged into
// it. Null when the printer or the driver refuses.
DEVMODEW *PrinterDevMode(const char16_t *name, const DEVMODEW *stored) {
  PrinterHandle printer(name);
  if (printer.handle == nullptr) return nullptr;
  LPWSTR device = const_cast<LPWSTR>(Wide(name));
  LONG size = DocumentPropertiesW(nullptr, printer.handle, device, nullptr, nullptr, 0);
  if (size <= 0) return nullptr;
  // A driver's device mode may be shorter than the structure: the members
  // past its end read as zero.
  if (size_t(size) < sizeof(DEVMODEW)) size = sizeof(DEVMODEW);
  void *block;
  if (!KrMemoryNew(size_t(size), block)) return nullptr;
  auto *mode = static_cast<DEVMODEW *>(block);
  DWORD flags = stored != nullptr ? DM_IN_BUFFER | DM_OUT_BUFFER : DM_OUT_BUFFER;
  if (DocumentPropertiesW(nullptr, printer.handle, device, mode, const_cast<DEVMODEW *>(stored), flags) < 0 ||
      DevModeSize(mode) > uint32_t(size)) {
    KrMemoryDelete(mode);
    return nullptr;
  }
  if ((mode->dmFields & DM_PAPERSIZE) == 0) {
    mode->dmPaperSize = 0;
    mode->dmFields |= DM_PAPERSIZE;
  }
  return mode;
}

// The default printer's name, empty when there is none.
bool DefaultPrinterName(char16_t (&r_name)[256]) {
  r_name[0] = 0;
  DWORD size = 256;
  if (KrWindowsVersion >= kWindows2000) {
    if (!GetDefaultPrinterW(reinterpret_cast<LPWSTR>(r_name), &size)) r_name[0] = 0;
  } else {
    GetProfileStringW(L"windows", L"device", L",,,", reinterpret_cast<LPWSTR>(r_name), 256);
    for (char16_t *at = r_name; *at != 0; ++at)
      if (*at == u',') *at = 0;
  }
  r_name[255] = 0;
  return r_name[0] != 0;
}

// The papers the printer lists: codes and sizes in tenths of a millimetre.
struct Papers {
  explicit Papers(const char16_t *name) {
    LPCWSTR device = Wide(name);
    int count = DeviceCapabilitiesW(device, nullptr, DC_PAPERS, nullptr, nullptr);
    if (count <= 0 || DeviceCapabilitiesW(device, nullptr, DC_PAPERSIZE, nullptr, nullptr) != count) return;
    if (!KrMemoryNewArray(uint32_t(count), codes) || !KrMemoryNewArray(uint32_t(count), sizes)) return;
    if (DeviceCapabilitiesW(device, nullptr, DC_PAPERS, reinterpret_cast<LPWSTR>(codes), nullptr) != count ||
        DeviceCapabilitiesW(device, nullptr, DC_PAPERSIZE, reinterpret_cast<LPWSTR>(sizes), nullptr) != count)
      return;
    this->count = uint32_t(count);
  }
  ~Papers() {
    KrMemoryDeleteArray(codes);
    KrMemoryDeleteArray(sizes);
  }
  WORD *codes = nullptr;
  POINT *sizes = nullptr;
  uint32_t count = 0;
};

uint32_t Features(const char16_t *name) {
  LPCWSTR device = Wide(name);
  uint32_t features = 0;
  if (DeviceCapabilitiesW(device, nullptr, DC_COLLATE, nullptr, nullptr) > 0) features |= kKrPrinterFeatureCollate;
  if (DeviceCapabilitiesW(device, nullptr, DC_COPIES, nullptr, nullptr) > 1) features |= kKrPrinterFeatureCopies;
  if (DeviceCapabilitiesW(device, nullptr, DC_COLORDEVICE, nullptr, nullptr) > 0) features |= kKrPrinterFeatureColor;
  if (DeviceCapabilitiesW(device, nullptr, DC_DUPLEX, nullptr, nullptr) > 0) features |= kKrPrinterFeatureDuplex;
  return features;
}

// The part of the paper the device marks, in points at the device mode's
// scale; empty when no information context can be made.
KrRectangle PrintableRectangle(const char16_t *name, const DEVMODEW *mode) {
  HDC context = CreateICW(L"WINSPOOL", Wide(name), nullptr, mode);
  if (context == nullptr) return {0, 0, 0, 0};
  int32_t scale = (mode->dmFields & DM_SCALE) != 0 && mode->dmScale != 0 ? mode->dmScale : 100;
  int32_t dpi_x = GetDeviceCaps(context, LOGPIXELSX) * scale, dpi_y = GetDeviceCaps(context, LOGPIXELSY) * scale;
  KrRectangle rectangle = {0, 0, 0, 0};
  if (dpi_x != 0 && dpi_y != 0)
    rectangle = {int16_t(GetDeviceCaps(context, PHYSICALOFFSETX) * 7200 / dpi_x),
                 int16_t(GetDeviceCaps(context, PHYSICALOFFSETY) * 7200 / dpi_y),
                 uint16_t(GetDeviceCaps(context, HORZRES) * 7200 / dpi_x),
                 uint16_t(GetDeviceCaps(context, VERTRES) * 7200 / dpi_y)};
  DeleteDC(context);
  return rectangle;
}

}  // namespace

KrWin32Printer::~KrWin32Printer() { platformFinalize(); }

void KrWin32Printer::platformInitialize() {
  platformFinalize();
  m_context_in_use = m_context_stale = false;
  platformSelectPrinter(kKrEmptyString);
}

void KrWin32Printer::platformFinalize() {
  if (m_context != nullptr) DeleteDC(m_context);
  m_context = nullptr;
  KrMemoryDeallocate(m_name);
  m_name = nullptr;
  KrMemoryDelete(m_mode);
  m_mode = nullptr;
  m_valid = false;
}

bool KrWin32Printer::selectNamed(const char16_t *name, const DEVMODEW *stored) {
  DEVMODEW *mode = PrinterDevMode(name, stored);
  if (mode == nullptr) return false;
  pull(name, mode);
  return true;
}

bool KrWin32Printer::platformSelectPrinter(__KrString *name) {
  if (KrStringGetLength(name) == 0) {
    char16_t fallback[256];
    return DefaultPrinterName(fallback) && selectNamed(fallback, nullptr);
  }
  KrWideText wide;
  return wide.make(name) && selectNamed(wide.get(), nullptr);
}

bool KrWin32Printer::platformLoadSettings(const uint8_t *bytes, uint32_t length) {
  if (length == 0) return platformSelectPrinter(kKrEmptyString);
  char *native_name;
  void *stored;
  uint32_t stored_size;
  if (!KrWin32PrinterSettingsUnpack(bytes, length, native_name, stored, stored_size)) return false;
  bool loaded = false;
  char16_t name[256];
  int count = MultiByteToWideChar(CP_ACP, 0, native_name, -1, reinterpret_cast<LPWSTR>(name), 256);
  if (count > 0) loaded = selectNamed(name, static_cast<DEVMODEW *>(stored));
  KrMemoryDeallocate(native_name);
  KrMemoryDeallocate(stored);
  return loaded;
}

bool KrWin32Printer::platformGetPrinterName(__KrString *&r_name) {
  if (m_name == nullptr) return KrStringCopy(kKrEmptyString, r_name);
  size_t length = 0;
  while (m_name[length] != 0) ++length;
  return KrStringCreateWithChars(m_name, uint32_t(length), r_name);
}

bool KrWin32Printer::platformSaveSettings(__KrData *&r_data) {
  push();
  if (m_name == nullptr || m_name[0] == 0 || m_mode == nullptr) return KrDataCreateWithBytes(nullptr, 0, r_data);
  char native_name[512];
  int count = WideCharToMultiByte(CP_ACP, 0, Wide(m_name), -1, native_name, sizeof native_name, nullptr, nullptr);
  if (count <= 0) return KrDataCreateWithBytes(nullptr, 0, r_data);
  void *block;
  uint32_t size;
  if (!KrWin32PrinterSettingsPack(native_name, m_mode, DevModeSize(m_mode), block, size)) return false;
  bool made = KrDataCreateWithBytes(block, size, r_data);
  KrRawArrayFree(block);
  return made;
}

void KrWin32Printer::platformApplySettings() {
  push();
  clearSettingsChanged();
}

// Each engine setting goes into its device-mode member with the member's
// flag; the paper is the printer's own when one has exactly that size.
void KrWin32Printer::push() {
  if (!m_valid) return;
  DEVMODEW *mode = m_mode;
  int32_t width = getPaperWidth(), height = getPaperHeight();
  Papers papers(m_name);
  mode->dmPaperSize = 0;
  for (uint32_t i = 0; i < papers.count && mode->dmPaperSize == 0; ++i)
    if (KrWin32TenthsToPoints(papers.sizes[i].x) == width && KrWin32TenthsToPoints(papers.sizes[i].y) == height)
      mode->dmPaperSize = short(papers.codes[i]);
  mode->dmFields |= DM_PAPERSIZE;
  if (mode->dmPaperSize != 0) {
    mode->dmFields &= ~(DM_PAPERWIDTH | DM_PAPERLENGTH);
  } else {
    mode->dmPaperWidth = short(KrWin32PointsToTenths(width));
    mode->dmPaperLength = short(KrWin32PointsToTenths(height));
    mode->dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
  }
  int32_t orientation = getPageOrientation();
  mode->dmOrientation = orientation == kKrPrinterLandscape || orientation == kKrPrinterReverseLandscape
                            ? DMORIENT_LANDSCAPE
                            : DMORIENT_PORTRAIT;
  mode->dmScale = short(std::floor(getPaperScale() * 100));
  mode->dmCopies = short(getCopies());
  static const short kDuplexModes[] = {DMDUP_SIMPLEX, DMDUP_HORIZONTAL, DMDUP_VERTICAL};
  int32_t duplex = getDuplex();
  mode->dmDuplex = kDuplexModes[duplex >= 0 && duplex <= 2 ? duplex : 0];
  mode->dmCollate = getCollate() ? DMCOLLATE_TRUE : DMCOLLATE_FALSE;
  mode->dmFields |= DM_ORIENTATION | DM_SCALE | DM_COPIES | DM_DUPLEX | DM_COLLATE;

  if (DEVMODEW *merged = PrinterDevMode(m_name, mode)) {
    KrMemoryDelete(m_mode);
    m_mode = merged;
    setFeatures(Features(m_name));
    setPrintableRectangle(PrintableRectangle(m_name, m_mode));
    dropContext();
  }
  clearSettingsChanged();
}

// The engine's settings read back from a device mode by the rules of each
// member, a member without its flag giving the engine's default.
void KrWin32Printer::pull(const char16_t *name, DEVMODEW *mode) {
  setOutput(kKrPrinterOutputDevice, nullptr);
  DWORD fields = mode->dmFields;
  int32_t width = 0, height = 0;
  bool listed = false;
  if ((fields & DM_PAPERSIZE) != 0 && mode->dmPaperSize != 0) {
    Papers papers(name);
    for (uint32_t i = 0; i < papers.count && !listed; ++i)
      if (papers.codes[i] == WORD(mode->dmPaperSize)) {
        width = KrWin32TenthsToPoints(papers.sizes[i].x);
        height = KrWin32TenthsToPoints(papers.sizes[i].y);
        listed = true;
      }
  }
  if (!listed) {
    width = KrWin32TenthsToPoints(mode->dmPaperWidth);
    height = KrWin32TenthsToPoints(mode->dmPaperLength);
  }
  if (width == 0 && height == 0) {
    width = 612;
    height = 792;
  }
  int32_t orientation = (fields & DM_ORIENTATION) == 0         ? kKrPrinterPortrait
                        : mode->dmOrientation == DMORIENT_PORTRAIT ? kKrPrinterPortrait
                                                                   : kKrPrinterLandscape;
  double scale = (fields & DM_SCALE) != 0 ? mode->dmScale / 100.0 : 1.0;
  int32_t copies = (fields & DM_COPIES) != 0 ? mode->dmCopies : 1;
  bool colors = (fields & DM_COLOR) == 0 || mode->dmColor == DMCOLOR_COLOR;
  int32_t duplex = (fields & DM_DUPLEX) == 0                ? kKrPrinterDuplexNone
                   : mode->dmDuplex == DMDUP_SIMPLEX        ? kKrPrinterDuplexNone
                   : mode->dmDuplex == DMDUP_HORIZONTAL     ? kKrPrinterDuplexShortEdge
                                                            : kKrPrinterDuplexLongEdge;
  bool collate = (fields & DM_COLLATE) != 0 && mode->dmCollate == DMCOLLATE_TRUE;

  setFeatures(Features(name));
  setPrintableRectangle(PrintableRectangle(name, mode));
  setPaperSize(width, height);
  setPageOrientation(orientation);
  setPaperScale(scale);
  setCopies(copies);
  setColors(colors);
  setDuplex(duplex);
  setCollate(collate);

  if (name != m_name) {
    if (char16_t *copy = CopyWide(name)) {
      KrMemoryDeallocate(m_name);
      m_name = copy;
    }
  }
  if (mode != m_mode) {
    KrMemoryDelete(m_mode);
    m_mode = mode;
  }
  m_valid = m_name != nullptr;
  dropContext();
}

// The fonts of open stacks may be measured on the printer, so they are
// mapped again whenever its context goes outside a job.
void KrWin32Printer::dropContext() {
  if (m_context == nullptr) return;
  if (m_context_in_use) {
    m_context_stale = true;
    return;
  }
  DeleteDC(m_context);
  m_context = nullptr;
  KrOpenStacks.refreshFonts();
}

HDC KrWin32Printer::getContext(bool fresh) {
  if (!m_valid) return nullptr;
  if (fresh || getSettingsChanged()) {
    push();
    if (m_context != nullptr) DeleteDC(m_context);
    m_context = nullptr;
  }
  if (m_context != nullptr) return m_context;
  m_context = CreateDCW(L"WINSPOOL", Wide(m_name), nullptr, m_mode);
  if (m_context == nullptr) return nullptr;
  if (fresh) m_context_stale = false;
  SetMapMode(m_context, MM_ANISOTROPIC);
  SetWindowExtEx(m_context, 72, 72, nullptr);
  SetViewportExtEx(m_context, GetDeviceCaps(m_context, LOGPIXELSX), GetDeviceCaps(m_context, LOGPIXELSY), nullptr);
  return m_context;
}

int32_t KrWin32Printer::platformStartJob(__KrString *job_name, KrPrinterDevice *&r_device) {
  if (!m_valid) return kKrPrinterFailed;
  m_context_in_use = true;
  HDC context = getContext(true);
  if (context == nullptr) {
    m_context_in_use = false;
    return kKrPrinterFailed;
  }
  auto *device = new (std::nothrow) KrWin32PrinterDevice(context);
  if (device == nullptr) {
    m_context_in_use = false;
    return kKrPrinterFailed;
  }
  r_device = device;
  return device->start(job_name, getOutputKind() == kKrPrinterOutputFile ? getOutputFile() : nullptr);
}

int32_t KrWin32Printer::platformFinishJob(KrPrinterDevice *device) {
  auto *win32_device = static_cast<KrWin32PrinterDevice *>(device);
  int32_t answer = win32_device->finish();
  m_context_in_use = false;
  if (m_context_stale) {
    m_context_stale = false;
    if (m_context != nullptr) DeleteDC(m_context);
    m_context = nullptr;
    KrOpenStacks.refreshFonts();
  }
  delete win32_device;
  return answer;
}

KrPrinter *KrWin32PrinterCreate() {
  // Its initialisation selects the default printer.
  return new (std::nothrow) KrWin32Printer;
}
