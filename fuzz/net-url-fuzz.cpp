// URL texts as the network domain reads them, the input as UTF-8: the local
// scheme and its prefix, and the "ftpproxy" setting. A prefix always leaves
// something after it, and an ftpproxy text read back and set again reads
// back the same.
#include <string>

#include "engine/exec/net-urls.h"
#include "engine/runtime/engine-globals.h"
#include "foundation/string.h"
#include "fuzz/fuzz-support.h"

namespace {

const KrFuzzFoundation s_started;

std::string Text(__KrString *string) {
  std::string text;
  for (uint32_t index = 0; index < KrStringGetLength(string); ++index)
    text += static_cast<char>(KrStringGetCharAtIndex(string, index) & 0xFF);
  return text;
}

void CheckFtpProxy(__KrString *text) {
  KrExecContext context(nullptr, nullptr, nullptr);
  KrNetworkSetFtpProxy(context, text);
  if (KrFtpProxy == nullptr) return;
  for (uint32_t index = 0; index < KrStringGetLength(KrFtpProxy); ++index)
    if (KrStringGetCharAtIndex(KrFtpProxy, index) == ':') __builtin_trap();
  __KrString *first = nullptr;
  KrNetworkGetFtpProxy(context, first);
  KrNetworkSetFtpProxy(context, first);
  __KrString *second = nullptr;
  KrNetworkGetFtpProxy(context, second);
  if (Text(first) != Text(second)) __builtin_trap();
  KrValueRelease(first);
  KrValueRelease(second);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  __KrString *text = KrFuzzUtf8Text(data, size);
  if (text == nullptr) return 0;
  uint32_t prefix = 0;
  if (KrNetworkUrlLocalScheme(text, prefix) != KrUrlLocalScheme::kNone && prefix >= KrStringGetLength(text))
    __builtin_trap();
  CheckFtpProxy(text);
  KrValueRelease(text);
  KrFuzzDropError();
  return 0;
}
