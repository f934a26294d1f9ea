// A variable's record and its value slot: making, storing a whole value,
// clearing and finalizing.
#include "engine/script/variable.h"

namespace {

// The slot type of a stored value, by its kind; kinds without a type of their
// own are held as any value.
KrExecValueType TypeOfKind(KrValueTypeCode code) {
  switch (code) {
    case kKrValueTypeCodeNull: return kKrExecValueTypeNone;
    case kKrValueTypeCodeBoolean: return kKrExecValueTypeBoolean;
    case kKrValueTypeCodeNumber: return kKrExecValueTypeNumber;
    case kKrValueTypeCodeName: return kKrExecValueTypeName;
    case kKrValueTypeCodeString: return kKrExecValueTypeString;
    case kKrValueTypeCodeData: return kKrExecValueTypeData;
    case kKrValueTypeCodeArray: return kKrExecValueTypeArray;
    default: return kKrExecValueTypeAny;
  }
}

}  // namespace

void KrExecValueRelease(KrExecValue &x_value) {
  if (x_value.type <= kKrExecValueTypeNumber) KrValueRelease(x_value.valueref);
  x_value.type = kKrExecValueTypeNone;
  x_value.valueref = nullptr;
}

void KrExecValueSetFromValue(KrExecValue &r_value, __KrValue *value) {
  r_value.valueref = value;
  r_value.type = TypeOfKind(KrValueGetTypeCode(value));
}

bool KrVariable::setValue(__KrValue *new_value) {
  __KrValue *copy;
  if (!KrValueCopy(new_value, copy)) return false;
  KrExecValueRelease(value);
  KrExecValueSetFromValue(value, copy);
  return true;
}

void KrVariable::clear() { KrExecValueRelease(value); }

void KrVariable::finalize() {
  KrExecValueRelease(value);
  KrValueRelease(name);
  name = nullptr;
}

bool KrVariableCreateWithName(__KrName *name, KrVariable *&r_variable) {
  KrVariable *variable;
  if (!KrMemoryNew(variable)) return false;
  variable->name = KrValueRetain(name);
  r_variable = variable;
  return true;
}

bool KrVariableCreate(KrVariable *&r_variable) { return KrVariableCreateWithName(kKrEmptyName, r_variable); }

void KrVariableDestroy(KrVariable *variable) {
  if (variable == nullptr) return;
  variable->finalize();
  KrMemoryDelete(variable);
}
