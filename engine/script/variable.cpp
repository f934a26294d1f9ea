// A variable's record and its value slot: making, reading whole or under a key
// path, the plain stores that run no hooks, and removal.
#include "engine/script/variable.h"

#include "engine/runtime/system.h"
#include "engine/script/exec-context.h"
#include "engine/script/variable-private.h"

namespace {

// The slot type of a stored value, by its kind; kinds without a type of their
// own are held as any value.
KrExecValueType TypeOfKind(KrValueTypeCode code) {
  switch (code) {
    // The null value stays as a type-0 payload, so a variable that was given null is not unset:
    // isUnset also wants the payload missing.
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

// Goes by the payload's own kind, so a text held under type any counts as text. Scalars are ruled
// out before the payload is read as a pointer.
bool IsKind(const KrExecValue &value, KrValueTypeCode code) {
  return value.type <= kKrExecValueTypeNumber && value.valueref != nullptr &&
         KrValueGetTypeCode(value.valueref) == code;
}

}  // namespace

// What the slot held is overwritten without a release, so the caller must release it first, as
// setValue does.
void KrExecValueSetFromValue(KrExecValue &r_value, __KrValue *value) {
  r_value.valueref = value;
  r_value.type = TypeOfKind(KrValueGetTypeCode(value));
}

__KrValue *KrExecValueGetValueInPlace(KrExecValue &x_value) {
  // A double such as 2.5 is converted once: the slot then owns the new value under type any, and
  // later calls answer that same reference until a store or clear releases it.
  if (x_value.type > kKrExecValueTypeNumber) {
    KrExecContext context(nullptr, nullptr, nullptr);
    KrExecValue converted;
    if (!context.convertExecValue(x_value.type, x_value, kKrExecValueTypeAny, converted)) return kKrNull;
    x_value = converted;
  }
  return x_value.valueref != nullptr ? x_value.valueref : kKrNull;
}

__KrValue *KrVariable::getValue() { return KrExecValueGetValueInPlace(value); }

bool KrVariable::copyValue(__KrValue *&r_value) { return KrValueCopy(getValue(), r_value); }

bool KrVariable::eval(KrExecContext &, __KrValue *&r_value) { return copyValue(r_value); }

bool KrVariable::evalTyped(KrExecContext &, KrExecValue &r_value) const { return copyTyped(r_value); }

__KrValue *KrVariable::getValueAt(KrKeyPath path, bool case_sensitive) {
  if (path.empty()) return getValue();
  __KrValue *element;
  if (!isArray() ||
      !KrArrayFetchValueOnPath(static_cast<__KrArray *>(value.valueref), case_sensitive, path, element))
    return kKrEmptyString;
  return element;
}

bool KrVariable::copyValueAtWithCase(KrKeyPath path, bool case_sensitive, __KrValue *&r_value) {
  return KrValueCopy(getValueAt(path, case_sensitive), r_value);
}

bool KrVariable::copyValueAt(KrExecContext &context, KrKeyPath path, __KrValue *&r_value) {
  return copyValueAtWithCase(path, context.getCaseSensitive(), r_value);
}

bool KrVariable::evalTypedAt(KrExecContext &context, KrKeyPath path, KrExecValue &r_value) {
  // Without keys an inline scalar keeps its type, so a double is handed back as a double.
  if (path.empty()) return copyTyped(r_value);
  if (!copyValueAt(context, path, r_value.valueref)) return false;
  r_value.type = kKrExecValueTypeAny;
  return true;
}

bool KrVariable::isArray() const { return IsKind(value, kKrValueTypeCodeArray); }

// Only a name or text without characters counts: an unset variable, empty data and an array
// without elements answer false.
bool KrVariable::isEmpty() const {
  if (IsKind(value, kKrValueTypeCodeName)) return KrNameIsEmpty(static_cast<__KrName *>(value.valueref));
  if (IsKind(value, kKrValueTypeCodeString)) return KrStringIsEmpty(static_cast<__KrString *>(value.valueref));
  return false;
}

bool KrVariable::acceptsDataAt(KrKeyPath path, bool case_sensitive) {
  __KrValue *target = getValueAt(path, case_sensitive);
  switch (KrValueGetTypeCode(target)) {
    case kKrValueTypeCodeString: return KrStringIsNative(static_cast<__KrString *>(target));
    case kKrValueTypeCodeName: return KrStringIsNative(KrNameGetString(static_cast<__KrName *>(target)));
    default: return true;
  }
}

bool KrVariable::setValue(__KrValue *new_value) {
  __KrValue *copy;
  // Copied before the old payload is released: new_value may be borrowed from this very slot, and
  // a failed copy leaves the slot as it was.
  if (!KrValueCopy(new_value, copy)) return false;
  KrExecValueRelease(value);
  KrExecValueSetFromValue(value, copy);
  return true;
}

// A value of another kind is not kept: a variable holding "abc" becomes an empty array.
bool KrVariable::ensureMutableArray() {
  __KrArray *array;
  if (isArray()) {
    // An array with a second holder is copied even when mutable, or that holder would see its
    // elements change.
    if (KrArrayIsMutable(static_cast<__KrArray *>(value.valueref)) && KrValueGetRetainCount(value.valueref) == 1)
      return true;
    if (!KrArrayMutableCopy(static_cast<__KrArray *>(value.valueref), array)) return false;
  } else if (!KrArrayCreateMutable(array)) {
    return false;
  }
  KrExecValueRelease(value);
  value.valueref = array;
  value.type = kKrExecValueTypeArray;
  return true;
}

bool KrVariable::storeAt(KrKeyPath path, bool case_sensitive, __KrValue *new_value) {
  if (path.empty()) return setValue(new_value);
  KrAutoValue<> copy;
  // The copy comes first because ensureMutableArray may release the payload that new_value is
  // borrowed from, as when a variable's text is stored under a key of the same variable.
  if (!KrValueCopy(new_value, copy.out()) || !ensureMutableArray()) return false;
  return KrArrayStoreValueOnPath(static_cast<__KrArray *>(value.valueref), case_sensitive, path, *copy);
}

void KrVariable::clear() { KrExecValueRelease(value); }

bool KrVariable::setChars(const char *chars, uint32_t length) {
  KrAutoValue<__KrString> text;
  return KrStringCreateWithNativeChars(chars, length, text.out()) && setValue(*text);
}

bool KrVariable::setNativeString(const char *chars, uint32_t length) {
  setChars(chars, length);
  return true;
}

bool KrVariable::takeNativeChars(char *chars, uint32_t length) {
  bool ok = setChars(chars, length);
  // The buffer is freed whether or not the store worked, so the caller gives it up in either case.
  KrMemoryDeallocate(chars);
  return ok;
}

void KrVariable::setNumber(double number) { KrExecValueSetDouble(value, number); }

void KrVariable::endUnquotedLiteral() {
  // A variable foo that still holds the name foo becomes unset; one given another value keeps it.
  // The flag is dropped either way, so a second call does nothing.
  if (flags.unquotedLiteral && IsKind(value, kKrValueTypeCodeName) &&
      KrNameIsEqualToCaseless(static_cast<__KrName *>(value.valueref), name))
    clear();
  flags.unquotedLiteral = 0;
}

bool KrVariable::remove(KrExecContext &context) { return removeAt(context, KrKeyPath()); }

bool KrVariable::removeAt(KrExecContext &context, KrKeyPath path) {
  if (!path.empty()) {
    // Must come before ensureMutableArray, which would replace a text by an empty array.
    if (!isArray()) return true;
    return ensureMutableArray() && KrArrayRemoveValueOnPath(static_cast<__KrArray *>(value.valueref),
                                                            context.getCaseSensitive(), path);
  }
  clear();
  // Clearing leaves the name and flags alone. The environment flag stays set, so a later store
  // with hooks writes the environment variable again.
  KrAutoValue<__KrString> environment_name(KrVariableCopyEnvironmentName(this));
  if (environment_name) KrSystemUnsetEnvironmentVariable(*environment_name);
  return true;
}

void KrVariable::finalize() {
  KrExecValueRelease(value);
  KrValueRelease(name);
  name = nullptr;
}

// The new variable is in no list and not bound to the environment; KrVariableEnsureGlobal sees to
// both for a global.
bool KrVariableCreateWithName(__KrName *name, KrVariable *&r_variable) {
  KrVariable *variable;
  if (!KrMemoryNew(variable)) return false;
  variable->name = KrValueRetain(name);
  r_variable = variable;
  return true;
}

bool KrVariableCreate(KrVariable *&r_variable) { return KrVariableCreateWithName(kKrEmptyName, r_variable); }

bool KrVariableCreateDeferred(__KrName *name, KrVariableValueCallback callback, void *context,
                              KrDeferredVariable *&r_variable) {
  KrDeferredVariable *variable;
  if (!KrMemoryNew(variable)) return false;
  variable->name = KrValueRetain(name);
  variable->flags.deferred = 1;
  variable->callback = callback;
  // Kept as a bare pointer, so it must stay valid until KrVariableForceDeferred has run the
  // callback.
  variable->callbackContext = context;
  r_variable = variable;
  return true;
}

void KrVariableDestroy(KrVariable *variable) {
  if (variable == nullptr) return;
  variable->finalize();
  KrMemoryDelete(variable);
}

uint8_t KrVariableForceDeferred(KrDeferredVariable *variable) {
  // Cleared first, so that the callback meets an ordinary variable. The flag is not set again,
  // whatever status the callback answers.
  variable->flags.deferred = 0;
  return variable->callback(variable->callbackContext, variable);
}
