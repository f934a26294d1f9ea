// What the interface state functions share: building their answers, each
// leaving the status at 0 (error) with no error line when memory runs out.
#pragma once

#include "engine/exec/interface-state.h"

class KrField;
class KrObject;

// The empty string.
bool KrInterfaceStateEmpty(__KrString *&r_text);
// A formatted text.
bool KrInterfaceStateFormat(KrExecContext &context, __KrString *&r_text, const char *format, ...);
// The object's name in the form, empty for none.
bool KrInterfaceStateName(KrExecContext &context, KrObject *object, uint32_t form, __KrString *&r_text);
// "field n" with the field's number, empty for none; with hc_rule, "card
// field n" for a field on a card of a stack with the hcAddressing flag.
bool KrInterfaceStateFieldName(KrExecContext &context, KrField *field, bool hc_rule, __KrString *&r_text);
// A field's answer to one of its text queries (at the press or the pointer
// for the point queries), empty for no field.
bool KrInterfaceStateFieldText(KrExecContext &context, KrField *field, bool (KrField::*query)(__KrString *&),
                               __KrString *&r_text);
bool KrInterfaceStateFieldTextAt(KrExecContext &context, KrField *field, bool click,
                                 bool (KrField::*query)(bool, __KrString *&), __KrString *&r_text);
// The name "down" when down is set, else "up".
bool KrInterfaceStateUpDown(KrExecContext &context, bool down, __KrName *&r_state);
