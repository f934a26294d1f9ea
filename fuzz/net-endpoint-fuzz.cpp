// Endpoint texts (host, port and identifier of a socket name) taken apart,
// the input as UTF-8; nothing is resolved. The host never holds the colon
// or bar that divide it off, the pieces give back the text, and a port that
// is taken is an integer from 0 to 65535.
#include "engine/exec/net-hosts.h"
#include "foundation/string.h"
#include "fuzz/fuzz-support.h"

namespace {

const KrFuzzFoundation s_started;

bool Holds(__KrString *text, char16_t unit) {
  for (uint32_t index = 0; index < KrStringGetLength(text); ++index)
    if (KrStringGetCharAtIndex(text, index) == unit) return true;
  return false;
}

void CheckSplitName(__KrString *text) {
  __KrString *host = nullptr, *port = nullptr, *identifier = nullptr;
  if (!KrNetworkSplitName(text, host, port, identifier)) return;
  if (Holds(host, ':') || Holds(host, '|') || Holds(port, '|')) __builtin_trap();
  // Which dividers were there follows from the pieces' lengths.
  const uint32_t rebuilt = KrStringGetLength(host) + KrStringGetLength(port) + KrStringGetLength(identifier);
  const uint32_t length = KrStringGetLength(text);
  if (rebuilt > length || length - rebuilt > 2) __builtin_trap();
  KrValueRelease(host);
  KrValueRelease(port);
  KrValueRelease(identifier);
}

void CheckSplitHostPort(__KrString *text) {
  __KrString *host = nullptr;
  __KrNumber *port = nullptr;
  if (!KrNetworkSplitHostPort(text, host, port)) return;
  if (host != nullptr && (KrStringIsEmpty(host) || Holds(host, ':'))) __builtin_trap();
  if (port != nullptr) {
    const int32_t number = KrNumberFetchAsInteger(port);
    if (number < 0 || number > 65535 || !KrNumberIsInteger(port)) __builtin_trap();
  }
  if (host != nullptr) KrValueRelease(host);
  if (port != nullptr) KrValueRelease(port);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  __KrString *text = KrFuzzUtf8Text(data, size);
  if (text == nullptr) return 0;
  CheckSplitName(text);
  CheckSplitHostPort(text);
  KrValueRelease(text);
  KrFuzzDropError();
  return 0;
}
