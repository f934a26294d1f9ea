// Numbers as text: an integer in decimal, a real with "%g" (six significant
// digits) and its exact double remembered in the string, so that parsing a
// formatted real gives back the very double; text that is not a number
// parses to nothing, not to an error.
#include <cassert>

#include "foundation/error.h"
#include "foundation/record.h"
#include "script/library/arithmetic.h"

namespace {

// A new number, nothing when the text is not a number, or none when memory
// runs out.
__KrValue *Parse(__KrString *text) {
  double real;
  if (!KrStringGetNumericValue(text, real) && !KrTypeConvertStringToReal(text, real, false))
    return KrValueRetain(kKrNull);
  __KrNumber *number;
  return KrNumberCreateWithReal(real, number) ? number : nullptr;
}

// Parses each element into a new list; nothing, with the error pending, when
// an element is not a string.
__KrValue *ParseList(__KrProperList *list) {
  KrAutoValue<__KrProperList> parsed;
  if (!KrProperListCreateMutable(parsed.out())) return nullptr;
  uintptr_t cursor = 0;
  for (__KrValue *element; KrProperListIterate(list, cursor, element);) {
    if (KrValueGetTypeCode(element) != kKrValueTypeCodeString) {
      KrLibraryThrow(kKrLibraryMessageNotListOfString);
      return KrValueRetain(kKrNull);
    }
    KrAutoValue<> number(Parse(static_cast<__KrString *>(element)));
    if (!number || !KrProperListPushElementOntoBack(*parsed, *number)) return nullptr;
  }
  __KrProperList *result;
  return KrProperListCopyAndRelease(parsed.take(), result) ? result : nullptr;
}

}  // namespace

__KrString *KrArithmeticExecFormatNumberAsString(__KrNumber *target) {
  __KrString *text;
  if (KrNumberIsInteger(target)) return KrStringFormat(text, "%i", KrNumberFetchAsInteger(target)) ? text : nullptr;
  double real = KrNumberFetchAsReal(target);
  if (!KrStringFormat(text, "%g", real)) return nullptr;
  // Formatting answers an immutable string, which always takes the number.
  [[maybe_unused]] bool remembered = KrStringSetNumericValue(text, real);
  assert(remembered);
  return text;
}

void KrArithmeticEvalNumberFormattedAsString(__KrNumber *target, __KrString *&r_value) {
  if (__KrString *text = KrArithmeticExecFormatNumberAsString(target)) r_value = text;
}

__KrValue *KrArithmeticExecParseStringAsNumber(__KrString *target) { return Parse(target); }

void KrArithmeticEvalStringParsedAsNumber(__KrString *target, __KrValue *&r_value) {
  if (__KrValue *number = Parse(target)) r_value = number;
}

__KrValue *KrArithmeticExecParseListOfStringAsListOfNumber(__KrProperList *target) { return ParseList(target); }

void KrArithmeticEvalListOfStringParsedAsListOfNumber(__KrProperList *target, __KrValue *&r_value) {
  if (__KrValue *list = ParseList(target)) r_value = list;
}
