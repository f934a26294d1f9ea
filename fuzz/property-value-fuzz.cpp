// The named value types of property rows over script text: each custom
// type parses, formats and frees the input, and tab stops are made from its
// numbers.
#include <string>
#include <vector>

#include "engine/exec/engine-properties.h"
#include "engine/objects/interface-value-types.h"
#include "engine/runtime/display.h"
#include "engine/script/error-list.h"
#include "fuzz/fuzz-support.h"

namespace {

// The foundation is a member, so it is up before the constructor body makes the error lists.
struct Started {
  KrFuzzFoundation foundation;
  Started() {
    if (!KrErrorListsCreate()) std::abort();
  }
};
const Started s_started;

// A refused parse ends the trip with nothing to free. After a successful one the parsed value is
// freed even when format fails, and the formatted value is released only when format succeeds.
void RoundTrip(const KrCustomTypeInfo &type, __KrString *text) {
  KrExecContext context(nullptr, nullptr, nullptr);
  std::vector<uint8_t> storage(type.size + 8);
  if (!type.parse(context, text, storage.data())) return;
  KrExecValue value;
  if (type.format(context, storage.data(), value)) KrValueRelease(value.valueref);
  type.free(context, storage.data());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  KrExecErrors->clear();
  __KrString *text = KrFuzzNativeText(data, size);
  for (const KrCustomTypeInfo *type : {&kKrInterfaceNamedColorTypeInfo, &kKrInterfaceBackdropTypeInfo,
                                       &kKrInterfaceStackFileVersionTypeInfo, &kKrEngineNumberFormatTypeInfo})
    RoundTrip(*type, text);
  KrColor color;
  (void)KrScreen::lookupColorName(text, color);
  KrValueRelease(text);

  // The same bytes are read again as little-endian signed numbers, at most 64, and one to three
  // bytes left over are dropped: 10 bytes give two numbers, and FF FF FF FF gives -1.
  std::vector<int32_t> values;
  for (size_t at = 0; at + 4 <= size && values.size() < 64; at += 4)
    values.push_back(int32_t(uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16 |
                             uint32_t(data[at + 3]) << 24));
  KrExecContext context(nullptr, nullptr, nullptr);
  // Both readings of the numbers are tried, even with none (input under 4 bytes). The array is the
  // caller's to delete only on success.
  for (bool relative : {false, true}) {
    uint16_t *stops;
    uint32_t count;
    if (KrInterfaceMakeTabStops(context, relative, values.data(), uint32_t(values.size()), stops, count))
      KrMemoryDeleteArray(stops);
  }
  KrFuzzDropError();
  return 0;
}
