// Stores by mode, appending, prepending and replacing ranges of a variable's
// text or data, whole or under a key path. These run the change hooks.
#include "engine/script/exec-context.h"
#include "engine/script/variable.h"

namespace {

// The payload passed in must come from a slot of a reference type; null answers false.
bool IsData(__KrValue *value) { return value != nullptr && KrValueGetTypeCode(value) == kKrValueTypeCodeData; }

// Whether the slot holds a mutable text or data (by the code) that no one
// else holds, which a change may then make in place.
bool HoldsOwnMutable(const KrExecValue &slot, KrValueTypeCode code) {
  // The type is tested first because the slot is a union: under a scalar type the payload's bits
  // are no pointer. With a retain count above 1, another holder would see the change.
  if (slot.type > kKrExecValueTypeNumber || slot.valueref == nullptr || KrValueGetTypeCode(slot.valueref) != code ||
      KrValueGetRetainCount(slot.valueref) != 1)
    return false;
  return code == kKrValueTypeCodeString ? KrStringIsMutable(static_cast<__KrString *>(slot.valueref))
                                        : KrDataIsMutable(static_cast<__KrData *>(slot.valueref));
}

// Takes over the reference to value. The old payload is released first, so value must be a new
// reference, not the one borrowed from the slot.
void TakeIntoSlot(KrVariable &variable, __KrValue *value, KrExecValueType type) {
  variable.clear();
  variable.value.valueref = value;
  variable.value.type = type;
}

// How text and data are made mutable in the slot, and copied mutable out of
// an element.
struct TextForm {
  using Type = __KrString;
  static bool ensureInSlot(KrVariable &variable, KrExecContext &context) { return variable.ensureMutableText(context); }
  static bool mutableCopy(KrExecContext &context, __KrValue *value, __KrString *&r_text) {
    return context.convertToMutableString(value, r_text);
  }
};

struct DataForm {
  using Type = __KrData;
  static bool ensureInSlot(KrVariable &variable, KrExecContext &context) { return variable.ensureMutableData(context); }
  static bool mutableCopy(KrExecContext &context, __KrValue *value, __KrData *&r_data) {
    KrAutoValue<__KrData> data;
    return context.convertToData(value, data.out()) && KrDataMutableCopy(*data, r_data);
  }
};

// An in-place change of the text or data at the path: the slot itself for
// the empty path, else a mutable copy of the element, stored back.
template <typename Form, typename Change>
bool ChangeAt(KrVariable &variable, KrExecContext &context, KrKeyPath path, Change change) {
  using Type = typename Form::Type;
  // The payload may be cast only after ensureInSlot has succeeded: from then on the slot holds the
  // Form's type, mutable and unshared.
  if (path.empty())
    return Form::ensureInSlot(variable, context) && change(static_cast<Type *>(variable.value.valueref));
  bool case_sensitive = context.getCaseSensitive();
  // A missing element reads as the empty text, so appending "ab" under a new key stores "ab". The
  // change is made on a copy and the array is touched only once it has succeeded. Reading and
  // storing use the same case setting, so both address the same key.
  KrAutoValue<Type> target;
  return Form::mutableCopy(context, variable.getValueAt(path, case_sensitive), target.out()) && change(*target) &&
         variable.storeAt(path, case_sensitive, *target);
}

// The data way when the value is data and the target accepts data, else the
// text way with the value as text; the hooks run after a change.
template <typename DataWay, typename TextWay>
bool ChangeByKind(KrVariable &variable, KrExecContext &context, __KrValue *value, KrKeyPath path, DataWay data_way,
                  TextWay text_way) {
  bool done;
  // The target decides as well as the value. Data appended to an unset variable makes the slot
  // data, but data meeting text that is not native is converted to text. Text put into a data
  // variable goes the text way and turns the slot into text.
  if (IsData(value) && variable.acceptsDataAt(path, context.getCaseSensitive())) {
    done = data_way(static_cast<__KrData *>(value));
  } else {
    KrAutoValue<__KrString> text;
    done = context.convertToString(value, text.out()) && text_way(*text);
  }
  // The ways passed in run no hooks themselves, so a change is reported once and a failed one not
  // at all.
  if (done) variable.notifyChanged(context, true);
  return done;
}

}  // namespace

// A value that cannot be converted does not stop the call: the status goes back to normal and an
// empty text takes the value's place, so an append starts from nothing. ensureMutableData fails in
// that case instead.
bool KrVariable::ensureMutableText(KrExecContext &context) {
  if (HoldsOwnMutable(value, kKrValueTypeCodeString)) return true;
  __KrString *text = nullptr;
  if (!isUnset() && !context.convertToMutableString(getValue(), text)) {
    context.setStatus(kKrExecStatusNormal);
    text = nullptr;
  }
  if (text == nullptr && !KrStringCreateMutable(0, text)) return false;
  TakeIntoSlot(*this, text, kKrExecValueTypeString);
  return true;
}

bool KrVariable::ensureMutableData(KrExecContext &context) {
  if (HoldsOwnMutable(value, kKrValueTypeCodeData)) return true;
  __KrData *data;
  if (isUnset()) {
    if (!KrDataCreateMutable(0, data)) return false;
  } else {
    if (!DataForm::mutableCopy(context, getValue(), data)) return false;
  }
  TakeIntoSlot(*this, data, kKrExecValueTypeData);
  return true;
}

bool KrVariable::setWithMode(KrExecContext &context, __KrValue *new_value, KrStoreMode mode) {
  return setWithModeAt(context, new_value, KrKeyPath(), mode);
}

bool KrVariable::setWithModeAt(KrExecContext &context, __KrValue *new_value, KrKeyPath path, KrStoreMode mode) {
  if (mode != kKrStoreModeInto) return appendOrPrependAt(context, new_value, path, mode);
  if (!storeAt(path, context.getCaseSensitive(), new_value)) return false;
  notifyChanged(context, true);
  return true;
}

bool KrVariable::setTypedWithModeAt(KrExecContext &context, KrExecValue &x_value, KrKeyPath path, KrStoreMode mode) {
  if (mode != kKrStoreModeInto) return appendOrPrependTypedAt(context, x_value, path, mode);
  if (path.empty()) return takeExecValueWithMode(context, x_value, mode);
  // The caller's slot is emptied before anything can fail; the two calls above do the same
  // themselves.
  KrExecValue taken = x_value;
  x_value = KrExecValue{};
  __KrValue *converted;
  // An array element cannot be an inline scalar, so a double such as 2.5 becomes a value first.
  // storeAt keeps its own copy, and the holder releases this one.
  if (!context.execValueToValue(taken.type, taken, converted)) return false;
  KrAutoValue<> holder(converted);
  if (!storeAt(path, context.getCaseSensitive(), converted)) return false;
  notifyChanged(context, true);
  return true;
}

bool KrVariable::takeExecValueWithMode(KrExecContext &context, KrExecValue &x_value, KrStoreMode mode) {
  if (mode != kKrStoreModeInto) return appendOrPrependTypedAt(context, x_value, KrKeyPath(), mode);
  KrExecValue taken = x_value;
  x_value = KrExecValue{};
  if (taken.type > kKrExecValueTypeNumber) {
    // A scalar owns no reference, so the slot is copied bit for bit: a double stays a double and
    // no value object is made.
    clear();
    value = taken;
  } else if (taken.valueref == nullptr) {
    clear();
  } else {
    // setValue keeps a copy and works out the type afresh, so a text arriving as type any is
    // stored as type string. The reference taken from the caller is released whether or not that
    // worked; on failure the old value is still in place.
    bool stored = setValue(taken.valueref);
    KrExecValueRelease(taken);
    if (!stored) return false;
  }
  notifyChanged(context, true);
  return true;
}

bool KrVariable::appendOrPrepend(KrExecContext &context, __KrValue *new_value, KrStoreMode mode) {
  return appendOrPrependAt(context, new_value, KrKeyPath(), mode);
}

bool KrVariable::appendOrPrependAt(KrExecContext &context, __KrValue *new_value, KrKeyPath path, KrStoreMode mode) {
  return ChangeByKind(
      *this, context, new_value, path,
      [&](__KrData *data) { return appendOrPrependDataAt(context, data, path, mode); },
      [&](__KrString *text) { return appendOrPrependTextAt(context, text, path, mode); });
}

bool KrVariable::appendOrPrependTyped(KrExecContext &context, KrExecValue &x_value, KrStoreMode mode) {
  return appendOrPrependTypedAt(context, x_value, KrKeyPath(), mode);
}

bool KrVariable::appendOrPrependTypedAt(KrExecContext &context, KrExecValue &x_value, KrKeyPath path,
                                        KrStoreMode mode) {
  KrExecValue taken = x_value;
  x_value = KrExecValue{};
  bool is_reference = taken.type <= kKrExecValueTypeNumber;
  // The same choice as in ChangeByKind, but the payload may be looked at only when the type is a
  // reference type. The data is already owned here, so its holder releases it.
  if (is_reference && IsData(taken.valueref) && acceptsDataAt(path, context.getCaseSensitive())) {
    KrAutoValue<__KrData> data(static_cast<__KrData *>(taken.valueref));
    if (!appendOrPrependDataAt(context, *data, path, mode)) return false;
  } else {
    KrExecValue text;
    if (!context.convertExecValue(taken.type, taken, kKrExecValueTypeString, text)) {
      // The caller reports its own error.
      context.setStatus(kKrExecStatusNormal);
      return false;
    }
    KrAutoValue<__KrString> holder(static_cast<__KrString *>(text.valueref));
    if (!appendOrPrependTextAt(context, *holder, path, mode)) return false;
  }
  notifyChanged(context, true);
  return true;
}

bool KrVariable::appendOrPrependTextAt(KrExecContext &context, __KrString *text, KrKeyPath path, KrStoreMode mode) {
  return ChangeAt<TextForm>(*this, context, path, [text, mode](__KrString *target) {
    // Any mode other than before appends, so the into mode must have been dealt with earlier, as
    // setWithModeAt does.
    return mode == kKrStoreModeBefore ? KrStringPrepend(target, text) : KrStringAppend(target, text);
  });
}

bool KrVariable::appendOrPrependDataAt(KrExecContext &context, __KrData *data, KrKeyPath path, KrStoreMode mode) {
  return ChangeAt<DataForm>(*this, context, path, [data, mode](__KrData *target) {
    return mode == kKrStoreModeBefore ? KrDataPrepend(target, data) : KrDataAppend(target, data);
  });
}

bool KrVariable::replaceRange(KrExecContext &context, __KrValue *new_value, KrRange range) {
  return replaceRangeAt(context, new_value, range, KrKeyPath());
}

bool KrVariable::replaceRangeAt(KrExecContext &context, __KrValue *new_value, KrRange range, KrKeyPath path) {
  return ChangeByKind(
      *this, context, new_value, path,
      [&](__KrData *data) { return replaceDataRangeAt(context, data, range, path); },
      [&](__KrString *text) { return replaceTextRangeAt(context, text, range, path); });
}

// The range is an offset and a length, counted in the target once it is text: replacing {1, 2} in
// "abcd" by "X" gives "aXd".
bool KrVariable::replaceTextRangeAt(KrExecContext &context, __KrString *text, KrRange range, KrKeyPath path) {
  return ChangeAt<TextForm>(*this, context, path,
                      [text, range](__KrString *target) { return KrStringReplace(target, range, text); });
}

bool KrVariable::replaceDataRangeAt(KrExecContext &context, __KrData *data, KrRange range, KrKeyPath path) {
  return ChangeAt<DataForm>(*this, context, path,
                      [data, range](__KrData *target) { return KrDataReplace(target, range, data); });
}

bool KrVariable::deleteRange(KrExecContext &context, KrRange range) {
  return deleteRangeAt(context, range, KrKeyPath());
}

bool KrVariable::deleteRangeAt(KrExecContext &context, KrRange range, KrKeyPath path) {
  // The empty replacement is of the target's own kind; the empty text would send ChangeByKind the
  // text way and turn a data target into text. Deleting {1, 2} from "abcd" leaves "ad".
  __KrValue *empty = IsData(getValueAt(path, context.getCaseSensitive())) ? static_cast<__KrValue *>(kKrEmptyData)
                                                                          : static_cast<__KrValue *>(kKrEmptyString);
  return replaceRangeAt(context, empty, range, path);
}
