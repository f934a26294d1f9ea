// Reading the ranges of a field's text ("Interface.FieldRanges", one
// "from,to" line each) from script text (UTF-8): what is read is written
// back and must read again as the same pairs.
#include "engine/objects/field-properties.h"
#include "fuzz/script-fuzz-support.h"

namespace {

const KrFuzzScript s_started;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  KrAutoValue<__KrString> text(KrFuzzScriptText(data, size));
  if (text.get() == nullptr) return 0;
  {
    KrExecContext context(nullptr, nullptr, nullptr);
    const KrCustomTypeInfo &type = kKrFieldRangesTypeInfo;
    KrFieldRanges ranges = {0, nullptr};
    if (type.parse(context, text.get(), &ranges)) {
      KrExecValue written;
      if (!type.format(context, &ranges, written) || written.type != kKrExecValueTypeString) __builtin_trap();
      KrFieldRanges again = {0, nullptr};
      if (!type.parse(context, static_cast<__KrString *>(written.valueref), &again) || again.count != ranges.count)
        __builtin_trap();
      for (uint32_t i = 0; i < ranges.count; i++)
        if (again.ranges[i].from != ranges.ranges[i].from || again.ranges[i].to != ranges.ranges[i].to)
          __builtin_trap();
      type.free(context, &again);
      KrExecValueRelease(written);
    }
    type.free(context, &ranges);
  }
  KrFuzzScriptDone();
  return 0;
}
