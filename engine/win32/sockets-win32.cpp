// The network services of the Windows system object: the socket library's
// start and the socket window, the name servers and the proxy setting. The
// window belongs to the screen's own class, so its messages reach the window
// procedure, which hands each socket event to the socket layer.
#define NOMINMAX
#include <winsock2.h>
#include <iphlpapi.h>
#include <windows.h>

#include <vector>

#include "engine/runtime/engine-globals.h"
#include "engine/runtime/program.h"
#include "engine/runtime/system-registry.h"
#include "engine/runtime/system.h"
#include "engine/script/exec-context.h"
#include "engine/win32/sockets-win32.h"
#include "engine/win32/system-interface-win32.h"
#include "foundation/data.h"
#include "foundation/number.h"
#include "foundation/proper-list.h"

bool KrSocketsStarted = false;
void *KrSocketWindow = nullptr;

bool KrSocketsStart() {
  if (!KrSocketsStarted) {
    WSADATA data;
    if (WSAStartup(MAKEWORD(1, 1), &data) != 0) {
      KrSystemSetResult("can't find a usable winsock.dll");
    } else {
      KrSocketsStarted = true;
      KrSystemSetResult(nullptr);
      // Without a user interface nothing pumps messages: the sockets then
      // signal an event object instead.
      if (KrNoUserInterface == 0)
        KrSocketWindow = CreateWindowExW(0, L"KrWinClass", L"Krsocket", WS_POPUP, 0, 0, 8, 8, nullptr, nullptr,
                                         GetModuleHandleW(nullptr), nullptr);
    }
  }
  KrTheSystem->setErrno(0);
  return KrSocketsStarted;
}

namespace {

bool AppendText(__KrProperList *list, const char *chars, uint32_t count) {
  KrAutoValue<__KrString> text;
  return KrStringCreateWithNativeChars(chars, count, text.out()) && KrProperListPushElementOntoBack(list, text.get());
}

// The servers IP Helper lists, up to the first entry without an address;
// false when it cannot say.
bool ListedServers(__KrProperList *list) {
  ULONG size = 0;
  DWORD answer = GetNetworkParams(nullptr, &size);
  KrTheSystem->setErrno(int32_t(answer));
  if (answer == ERROR_NO_DATA) return true;
  if (answer != ERROR_BUFFER_OVERFLOW) return false;
  std::vector<unsigned char> buffer(size);
  auto *info = reinterpret_cast<FIXED_INFO *>(buffer.data());
  if (GetNetworkParams(info, &size) != ERROR_SUCCESS) return false;
  for (IP_ADDR_STRING *server = &info->DnsServerList; server != nullptr; server = server->Next) {
    const uint32_t length = uint32_t(strnlen(server->IpAddress.String, sizeof server->IpAddress.String));
    if (length == 0) break;
    if (!AppendText(list, server->IpAddress.String, length)) return false;
  }
  return true;
}

// The TCP/IP service's own setting: one text of addresses separated by
// spaces, commas or line feeds.
bool RegistryServers(__KrProperList *list) {
  KrAutoValue<> value;
  KrAutoValue<__KrString> type, error;
  if (!KrSystemQueryRegistry(KrSTR("HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters\\NameServer"),
                             value.out(), type.out(), error.out()))
    return false;
  if (error && !KrStringIsEmpty(error.get())) return true;
  if (!value || KrValueGetTypeCode(value.get()) != kKrValueTypeCodeString) return false;
  auto *text = reinterpret_cast<__KrString *>(value.get());
  const uint32_t length = KrStringGetLength(text);
  uint32_t start = 0;
  for (uint32_t index = 0; index <= length; ++index) {
    const char16_t unit = index < length ? KrStringGetCharAtIndex(text, index) : u'\n';
    if (unit != u' ' && unit != u',' && unit != u'\n') continue;
    // An empty text has no item; two separators in a row make an empty one.
    if (index == length && length == 0) break;
    KrAutoValue<__KrString> item;
    if (!KrStringCopySubstring(text, {start, index - start}, item.out()) ||
        !KrProperListPushElementOntoBack(list, item.get()))
      return false;
    start = index + 1;
  }
  return true;
}

}  // namespace

bool KrWin32SystemInterface::getDnsServers(__KrProperList *&r_servers) {
  KrAutoValue<__KrProperList> list;
  if (!KrProperListCreateMutable(list.out()) || !ListedServers(list.get())) return false;
  if (KrProperListIsEmpty(list.get()) && !RegistryServers(list.get())) return false;
  r_servers = list.take();
  return true;
}

namespace {

// A double word reads as its number; any other value as scripts convert it.
bool ProxyEnabled(__KrValue *value) {
  if (KrValueGetTypeCode(value) == kKrValueTypeCodeData && KrDataGetLength(reinterpret_cast<__KrData *>(value)) == 4) {
    const uint8_t *bytes = KrDataGetBytePtr(reinterpret_cast<__KrData *>(value));
    return (bytes[0] | bytes[1] << 8 | bytes[2] << 16 | uint32_t(bytes[3]) << 24) == 1;
  }
  KrExecContext context(nullptr, nullptr, nullptr);
  KrAutoValue<__KrNumber> number;
  return context.convertToNumber(value, number.out()) && KrNumberFetchAsReal(number.get()) == 1.0;
}

}  // namespace

void KrWin32ReadProxySetting() {
  KrAutoValue<> enable, server;
  KrAutoValue<__KrString> type, error;
  if (!KrSystemQueryRegistry(
          KrSTR("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\ProxyEnable"),
          enable.out(), type.out(), error.out()) ||
      !enable || !ProxyEnabled(enable.get()))
    return;
  if (!KrSystemQueryRegistry(
          KrSTR("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\ProxyServer"),
          server.out(), type.out(), error.out()) ||
      !server || KrRegistryValueIsEmpty(server.get()))
    return;
  KrExecContext context(nullptr, nullptr, nullptr);
  __KrString *text;
  if (!context.convertToString(server.get(), text)) return;
  if (KrHttpProxy != nullptr) KrValueRelease(KrHttpProxy);
  KrHttpProxy = text;
}
