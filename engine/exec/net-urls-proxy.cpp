// Proxy auto-configuration: a JavaScript environment of the platform holds
// the last script given, which defines "__FindProxyForURL" (url, host) and
// may look names up through the two native functions offered to it.
#include <cstring>

#include "engine/exec/net-hosts.h"
#include "engine/exec/net-urls.h"
#include "engine/runtime/display.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/script-environment.h"

namespace {

// The environment that ran the last proxy auto-configuration script.
KrScriptEnvironment *KrProxyScriptEnvironment = nullptr;

// A copy of the string's UTF-8 from the foundation's allocator; null when
// memory runs out.
char *NewText(__KrString *string) {
  char *bytes = nullptr;
  if (!KrStringConvertToUTF8String(string, bytes)) {
    KrErrorReset();
    return nullptr;
  }
  return bytes;
}

__KrString *StringOfText(const char *text) {
  __KrString *string = nullptr;
  if (!KrStringCreateWithBytes(text, static_cast<uint32_t>(std::strlen(text)), kKrStringEncodingUTF8, false,
                               string))
    KrErrorReset();
  return string;
}

char *DnsResolve(const char *const *arguments, uint32_t count) {
  if (count != 1) return nullptr;
  KrAutoValue<__KrString> host(StringOfText(arguments[0]));
  KrAutoValue<__KrString> address;
  if (host.get() == nullptr || !KrNetworkResolveToDottedAddress(host.get(), address.out())) return nullptr;
  return NewText(address.get());
}

char *MyIpAddress(const char *const *, uint32_t count) {
  if (count != 0) return nullptr;
  KrAutoValue<__KrString> address;
  if (!KrNetworkLocalIPv4Address(address.out())) return nullptr;
  return NewText(address.get());
}

// The environment for the script, or null when any step fails.
KrScriptEnvironment *LoadScript(__KrString *script) {
  KrScriptEnvironment *environment = KrTheScreen->createScriptEnvironment("javascript");
  if (environment == nullptr) return nullptr;
  char *text = NewText(script);
  char *value = nullptr;
  if (text != nullptr && environment->define("__dnsResolve", DnsResolve) &&
      environment->define("__myIpAddress", MyIpAddress))
    value = environment->run(text);
  KrMemoryDeallocate(text);
  if (value == nullptr) {
    environment->release();
    return nullptr;
  }
  KrMemoryDeallocate(value);
  return environment;
}

}  // namespace

void KrNetworkReleaseProxyScript() {
  if (KrProxyScriptEnvironment != nullptr) KrProxyScriptEnvironment->release();
  KrProxyScriptEnvironment = nullptr;
}

bool KrNetworkEvalHttpProxyForUrl(KrExecContext &context, __KrString *url, __KrString *host, __KrString *&r_proxy) {
  if (KrProxyScriptEnvironment == nullptr) {
    r_proxy = KrValueRetain(kKrEmptyString);
    return true;
  }
  char *arguments[2] = {NewText(url), NewText(host)};
  char *answer = nullptr;
  if (arguments[0] != nullptr && arguments[1] != nullptr)
    answer = KrProxyScriptEnvironment->call("__FindProxyForURL", arguments, 2);
  KrMemoryDeallocate(arguments[0]);
  KrMemoryDeallocate(arguments[1]);
  if (answer == nullptr) {
    r_proxy = KrValueRetain(kKrEmptyString);
    return true;
  }
  __KrString *proxy = StringOfText(answer);
  KrMemoryDeallocate(answer);
  if (proxy == nullptr) {
    context.setStatus(kKrExecStatusError);
    return false;
  }
  r_proxy = proxy;
  return true;
}

bool KrNetworkEvalHttpProxyForUrlWithScript(KrExecContext &context, __KrString *url, __KrString *host,
                                            __KrString *script, __KrString *&r_proxy) {
  KrNetworkReleaseProxyScript();
  if (!KrStringIsEmpty(script)) KrProxyScriptEnvironment = LoadScript(script);
  return KrNetworkEvalHttpProxyForUrl(context, url, host, r_proxy);
}
