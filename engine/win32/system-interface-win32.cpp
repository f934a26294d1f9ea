// The Windows system object: its making and start-up, and the small services
// (versions, environment, errors, the message box).
#include <windows.h>
#include <mmsystem.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cmath>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/runtime/program.h"
#include "engine/runtime/stream.h"
#include "engine/runtime/system.h"
#include "engine/runtime/tooltip.h"
#include "engine/win32/sockets-win32.h"
#include "engine/win32/system-interface-win32.h"
#include "engine/win32/wide-text-win32.h"
#include "foundation/memory.h"
#include "foundation/system.h"

uint32_t KrWindowsVersion = 0;

namespace {

uint32_t ReadWindowsVersion() {
  OSVERSIONINFOW info = {};
  info.dwOSVersionInfoSize = sizeof info;
  if (!GetVersionExW(&info)) return 0;
  return (info.dwMajorVersion << 8) | (info.dwMinorVersion & 0xff);
}

}  // namespace

KrSystemInterface *KrSystemInterfaceCreate() {
  static KrWin32SystemInterface s_system;
  return &s_system;
}

void *KrWin32SystemInterface::getExtension(uint32_t kind) {
  return kind == kKrSystemWin32Extension ? static_cast<KrWin32SystemExtension *>(this) : nullptr;
}

bool KrWin32SystemInterface::initialize() {
  // Starting again replaces the streams of the first start.
  auto reopen = [this](KrStream *&x_stream, int32_t which) {
    if (x_stream != nullptr) x_stream->close();
    x_stream = openStandardStream(which);
  };
  reopen(KrStdinStream, kKrSystemStandardInput);
  reopen(KrStdoutStream, kKrSystemStandardOutput);
  reopen(KrStderrStream, kKrSystemStandardError);
  setlocale(LC_CTYPE, "");
  setlocale(LC_COLLATE, "");
  KrInfinity = HUGE_VAL;
  getCurrentTime();
  if (timeBeginPeriod(1) != TIMERR_NOERROR)
    KrLowResolutionTimers = true;
  else
    resetTimeBase();
  __KrString *shell;
  if (!KrStringCreateWithCString("cmd.exe", shell)) return false;
  if (KrShellCommand != nullptr) KrValueRelease(KrShellCommand);
  KrShellCommand = shell;
  KrWindowsVersion = ReadWindowsVersion();
  KrWin32ReadProxySetting();
  // Tips are written in the system's own small font.
  if (KrWindowsVersion >= 0x500) {
    __KrString *font;
    if (!KrStringCreateWithCString("Tahoma", font)) return false;
    if (KrTooltipTextFont != nullptr) KrValueRelease(KrTooltipTextFont);
    KrTooltipTextFont = font;
    KrTooltipTextSize = 11;
  }
  OleInitialize(nullptr);
  signal(SIGFPE, SIG_IGN);
  return true;
}

void KrWin32SystemInterface::finalize() {
  KrWin32StopAlarm();
  OleUninitialize();
}

void KrWin32SystemInterface::writeDebugOutput(__KrString *text) {
  KrWideText wide;
  if (wide.make(text)) OutputDebugStringW(wide.wide());
}

bool KrWin32SystemInterface::getSystemVersion(__KrString *&r_version) {
  return KrStringFormat(r_version, "NT %d.%d", KrWindowsVersion >> 8, KrWindowsVersion & 0xff);
}

bool KrWin32SystemInterface::getArchitecture(__KrString *&r_architecture) {
  return KrSInfoGetArchitecture(r_architecture);
}

uint32_t KrWin32SystemInterface::getProcessId() { return GetCurrentProcessId(); }

void KrWin32SystemInterface::sleep(double seconds) { Sleep(static_cast<DWORD>(seconds * 1000.0)); }

void KrWin32SystemInterface::setEnvironmentVariable(__KrString *name, __KrString *value) {
  KrWideText wide_name, wide_value;
  if (!wide_name.make(name)) return;
  if (value != nullptr && !wide_value.make(value)) return;
  SetEnvironmentVariableW(wide_name.wide(), value != nullptr ? wide_value.wide() : nullptr);
}

bool KrWin32SystemInterface::getEnvironmentVariable(__KrString *name, __KrString *&r_value) {
  KrWideText wide_name;
  if (!wide_name.make(name)) return false;
  SetLastError(ERROR_SUCCESS);
  DWORD size = GetEnvironmentVariableW(wide_name.wide(), nullptr, 0);
  if (size <= 1) {
    // A variable set to the empty text needs no more than its terminator, and
    // leaves no error.
    if (size == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) return false;
    r_value = KrValueRetain(kKrEmptyString);
    return true;
  }
  return KrWin32ReadText(
      [&](LPWSTR buffer, DWORD capacity) { return GetEnvironmentVariableW(wide_name.wide(), buffer, capacity); },
      r_value);
}

uint32_t KrWin32SystemInterface::getSystemError() { return GetLastError(); }

bool KrWin32SystemInterface::isInteractive(int32_t descriptor) { return isatty(descriptor) != 0; }

namespace {

// The running fibre's error number, once the entry has recorded where it is.
int &ErrorNumber() { return KrErrnoLocation != nullptr ? *KrErrnoLocation : errno; }

}  // namespace

int32_t KrWin32SystemInterface::getErrno() { return ErrorNumber(); }

void KrWin32SystemInterface::setErrno(int32_t value) { ErrorNumber() = value; }

uint16_t KrWin32SystemInterface::setUmask(uint16_t mask) { return static_cast<uint16_t>(umask(mask)); }

void KrWin32SystemInterface::showMessageBox(__KrString *title, __KrString *message) {
  KrWideText wide_title, wide_message;
  if (wide_title.make(title) && wide_message.make(message))
    MessageBoxW(nullptr, wide_message.wide(), wide_title.wide(), MB_OK);
}

// The reply of a media-control command string, or the device's error text.
// A command holding a zero character would be cut short: it is refused.
bool KrWin32SystemInterface::sendMciString(__KrString *command, __KrString *&r_result, __KrString *&r_error) {
  KrWideText wide_command;
  WCHAR reply[4096] = {};
  MCIERROR error = MCIERR_UNRECOGNIZED_COMMAND;
  if (wide_command.make(command))
    error = mciSendStringW(wide_command.wide(), reply, sizeof reply / sizeof reply[0] - 1, nullptr);
  if (error == 0) {
    r_error = KrValueRetain(kKrEmptyString);
    return KrStringCreateWithChars(reinterpret_cast<const char16_t *>(reply), uint32_t(lstrlenW(reply)), r_result);
  }
  r_result = KrValueRetain(kKrEmptyString);
  WCHAR text[256] = {};
  if (mciGetErrorStringW(error, text, sizeof text / sizeof text[0]) && text[0] != 0)
    return KrStringCreateWithChars(reinterpret_cast<const char16_t *>(text), uint32_t(lstrlenW(text)), r_error);
  return KrStringFormat(r_error, "media-control error %d", int(error));
}
