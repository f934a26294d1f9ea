// The "is" operator's hooks filled with the domains' tests.
#include "engine/nodes/text-operator-nodes.h"

#include "engine/exec/arrays.h"
#include "engine/exec/clipboard-properties.h"
#include "engine/exec/dates.h"
#include "engine/exec/engine-functions.h"
#include "engine/exec/math.h"
#include "engine/exec/strings-search.h"
#include "engine/script/operator-is-hooks.h"

namespace {

// The type words of table 31 that "is a" tests.
enum TypeWord : uint16_t {
  // These ids index hooks.type_tests below, so changing one moves its test to another word.
  kTypeWordColor = 2,
  kTypeWordDate = 3,
  kTypeWordInteger = 4,
  kTypeWordBoolean = 5,
  kTypeWordNumber = 6,
  kTypeWordPoint = 7,
  kTypeWordRect = 8,
  kTypeWordArray = 9,
  kTypeWordAscii = 10,
};

// IsStrictly casts one enumeration straight to the other, so the build stops if their values drift
// apart.
static_assert(uint32_t(kKrIsStrictNothing) == kKrEngineStrictNothing &&
              uint32_t(kKrIsStrictBoolean) == kKrEngineStrictBoolean &&
              uint32_t(kKrIsStrictInteger) == kKrEngineStrictInteger &&
              uint32_t(kKrIsStrictReal) == kKrEngineStrictReal &&
              uint32_t(kKrIsStrictString) == kKrEngineStrictString &&
              uint32_t(kKrIsStrictBinaryString) == kKrEngineStrictBinaryString &&
              uint32_t(kKrIsStrictArray) == kKrEngineStrictArray);

bool IsStrictly(KrExecContext &context, __KrValue *value, KrIsStrictKind kind, bool &r_result) {
  return KrEngineEvalIsStrictly(context, value, KrEngineStrictKind(kind), r_result);
}

// Fits the array test to the hook's shape: the test takes no context and reports no failure, so
// the answer is a plain true, with the result in r_result.
bool IsAnArray(KrExecContext &, __KrValue *value, bool &r_result) {
  KrArraysEvalIsAnArray(value, r_result);
  return true;
}

}  // namespace

void KrTextOperatorsInstall() {
  // Starting from the core's hooks keeps those not replaced below; an empty structure would lose
  // them.
  KrIsOperatorHooks hooks = KrIsOperatorCoreHooks();
  hooks.among_keys = KrArraysEvalIsAmongTheKeysOf;
  hooks.among_bytes = KrStringsEvalIsAmongTheBytesOf;
  hooks.among_chunks = KrStringsEvalIsAmongTheChunksOf;
  hooks.among_data_keys = KrClipboardEvalIsAmongDataKeys;
  hooks.within = KrEngineEvalIsWithin;
  hooks.strictly = IsStrictly;
  // Each test sits at the id of its type word: "is a date" is looked for at index 3.
  hooks.type_tests[kTypeWordColor] = KrEngineEvalIsAColor;
  hooks.type_tests[kTypeWordDate] = KrDatesEvalIsADate;
  hooks.type_tests[kTypeWordInteger] = KrMathEvalIsInteger;
  hooks.type_tests[kTypeWordBoolean] = KrMathEvalIsBoolean;
  hooks.type_tests[kTypeWordNumber] = KrMathEvalIsNumber;
  hooks.type_tests[kTypeWordPoint] = KrEngineEvalIsAPoint;
  hooks.type_tests[kTypeWordRect] = KrEngineEvalIsARectangle;
  hooks.type_tests[kTypeWordArray] = IsAnArray;
  hooks.type_tests[kTypeWordAscii] = KrStringsEvalIsAsciiString;
  // Assigned whole at the end, so the operator's hooks go from the old set to the new one without
  // a half-filled stage in between.
  KrTheIsOperatorHooks = hooks;
}
