// The answers the interface state functions build.
#include <cstdarg>

#include "engine/exec/interface-state-private.h"
#include "engine/objects/field.h"
#include "engine/objects/stack.h"

bool KrInterfaceStateEmpty(__KrString *&r_text) {
  r_text = KrValueRetain(kKrEmptyString);
  return true;
}

bool KrInterfaceStateFormat(KrExecContext &context, __KrString *&r_text, const char *format, ...) {
  va_list args;
  va_start(args, format);
  const bool made = KrStringFormatV(r_text, format, args);
  va_end(args);
  return made || context.dropErrorAndFail();
}

bool KrInterfaceStateName(KrExecContext &context, KrObject *object, uint32_t form, __KrString *&r_text) {
  if (object == nullptr) return KrInterfaceStateEmpty(r_text);
  return object->formatName(form, 0, r_text) || context.dropErrorAndFail();
}

bool KrInterfaceStateFieldName(KrExecContext &context, KrField *field, bool hc_rule, __KrString *&r_text) {
  if (field == nullptr) return KrInterfaceStateEmpty(r_text);
  uint32_t number = 0;
  field->getNumber(0, number);
  KrObject *parent = field->getParent();
  KrStack *stack = field->getStack();
  const bool on_card = hc_rule && parent != nullptr && parent->getType() == kKrObjectTypeCard && stack != nullptr &&
                       stack->getFlag(kKrStackFlagHCAddressing);
  return KrInterfaceStateFormat(context, r_text, on_card ? "card field %u" : "field %u", unsigned(number));
}

bool KrInterfaceStateFieldText(KrExecContext &context, KrField *field, bool (KrField::*query)(__KrString *&),
                               __KrString *&r_text) {
  if (field == nullptr) return KrInterfaceStateEmpty(r_text);
  return (field->*query)(r_text) || context.dropErrorAndFail();
}

bool KrInterfaceStateFieldTextAt(KrExecContext &context, KrField *field, bool click,
                                 bool (KrField::*query)(bool, __KrString *&), __KrString *&r_text) {
  if (field == nullptr) return KrInterfaceStateEmpty(r_text);
  return (field->*query)(click, r_text) || context.dropErrorAndFail();
}

bool KrInterfaceStateUpDown(KrExecContext &context, bool down, __KrName *&r_state) {
  return KrNameCreateWithNativeChars(down ? "down" : "up", down ? 4 : 2, r_state) || context.dropErrorAndFail();
}
