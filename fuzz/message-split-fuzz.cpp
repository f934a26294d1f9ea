// Message texts split into a name and arguments, the input as UTF-8. Only
// the script core's expressions are known here, so a piece evaluates as
// operators and literals or passes as its own text, and nothing it names
// can reach files or processes. The name never holds white space, and the
// arguments are one more than the commas outside quotes once there is
// anything after the name.
#include "engine/exec/engine-messages.h"
#include "engine/script/error-list.h"
#include "engine/script/statement-nodes.h"
#include "foundation/name.h"
#include "fuzz/fuzz-support.h"

namespace {

const KrFuzzFoundation s_started;

struct Started {
  Started() {
    if (!KrErrorListsCreate()) __builtin_trap();
  }
} s_lists;

bool IsSpace(char16_t unit) { return unit == ' ' || (unit >= '\t' && unit <= '\r'); }

// The arguments the text must give, counted without evaluating anything.
uint32_t ExpectedCount(__KrString *text) {
  const uint32_t length = KrStringGetLength(text);
  uint32_t index = 0;
  while (index < length && !IsSpace(KrStringGetCharAtIndex(text, index))) index += 1;
  if (index == length) return 0;
  uint32_t count = 1;
  bool quoted = false;
  for (index += 1; index < length; ++index) {
    const char16_t unit = KrStringGetCharAtIndex(text, index);
    if (unit == '"') quoted = !quoted;
    if (unit == ',' && !quoted) count += 1;
  }
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  __KrString *text = KrFuzzUtf8Text(data, size);
  if (text == nullptr) return 0;
  {
    KrExecContext context(nullptr, nullptr, nullptr);
    __KrName *name = nullptr;
    KrParameter *arguments = nullptr;
    if (KrEngineSplitMessage(context, text, name, arguments)) {
      __KrString *name_text = KrNameGetString(name);
      for (uint32_t index = 0; index < KrStringGetLength(name_text); ++index)
        if (IsSpace(KrStringGetCharAtIndex(name_text, index))) __builtin_trap();
      uint32_t count = 0;
      for (KrParameter *each = arguments; each != nullptr; each = each->getNext()) count += 1;
      if (count != ExpectedCount(text)) __builtin_trap();
      if (context.getStatus() != kKrExecStatusNormal) __builtin_trap();
      KrParameterListDelete(arguments);
      KrValueRelease(name);
    }
  }
  KrValueRelease(text);
  KrParseErrors->clear();
  KrExecErrors->clear();
  KrFuzzDropError();
  return 0;
}
