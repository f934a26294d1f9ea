// The registry and resource functions over the system object's extensions.
#include "engine/exec/registry.h"

#include "engine/runtime/secure-mode.h"
#include "engine/runtime/system-registry.h"
#include "engine/runtime/system.h"
#include "engine/script/exec-errors.h"
#include "foundation/data.h"

namespace {

// Runs registry and resource operations for scripts and sorts each outcome into one of two kinds.
// An execution error, such as restricted access or lack of memory, makes the function return
// false; a refusal by the system goes into the result as text while the function still returns
// true with an empty or false answer. Access is checked before any system call: the registry
// functions go through Allowed, the resource functions through ensureDiskAccess. Report then
// settles the result, directly or by way of ResourceAnswer, so a message from an earlier call does
// not linger after a success.
bool Allowed(KrExecContext &context, uint32_t category) {
  if ((KrSecurityRestrictions & category) == 0) return true;
  context.throwError(kKrExecErrorSecureRegistry);
  return false;
}

// The error text into the result, or the result emptied; true on success.
bool Report(KrExecContext &context, __KrString *error) {
  // A null text and an empty one both count as success, so callers need not tell them apart.
  if (error != nullptr && KrStringGetLength(error) != 0) {
    context.setTheResultToValue(error);
    return false;
  }
  context.setTheResultToEmpty();
  return true;
}

// Whether the value goes to a word type as a number: four bytes low byte
// first for a double word, high byte first for the big-endian one, eight
// for a quad word. Data, and a value that is no number, go as their bytes.
bool WordOfNumber(KrExecContext &context, uint32_t code, __KrValue *value, uint64_t &r_word) {
  // An empty string is turned away here so that it reaches SetValue's data branch and not the
  // number conversion.
  if ((code != kKrRegistryTypeDword && code != kKrRegistryTypeDwordBigEndian && code != kKrRegistryTypeQword) ||
      KrValueGetTypeCode(value) == kKrValueTypeCodeData ||
      (KrValueGetTypeCode(value) == kKrValueTypeCodeString && KrStringIsEmpty(reinterpret_cast<__KrString *>(value))))
    return false;
  bool converted = false;
  double real = 0;
  // The bounds keep the casts below defined, since a double outside the target type's range has no
  // defined conversion. Written as a negated test, the condition also turns away NaN, which fails
  // every comparison. A fraction is cut toward zero, so 3.9 is stored as 3.
  if (!context.tryConvertToReal(value, converted, real) || !converted || !(real > -0x1p63 && real < 0x1p64))
    return false;
  // Negative numbers are stored in two's complement, as the system shows them.
  r_word = real < 0 ? uint64_t(int64_t(real)) : uint64_t(real);
  return true;
}

// Only the low bytes of the word are used for the four-byte types. That suits two's complement: -2
// arrives as FFFFFFFFFFFFFFFE and a double word gets FE FF FF FF.
bool WordBytes(uint32_t code, uint64_t word, __KrData *&r_data) {
  const uint32_t size = code == kKrRegistryTypeQword ? 8 : 4;
  uint8_t bytes[8];
  for (uint32_t index = 0; index < size; ++index) {
    // For 0x12345678 the shifts 0, 8, 16, 24 give 78 56 34 12, and the big-endian shifts 24, 16,
    // 8, 0 give 12 34 56 78.
    const uint32_t shift = code == kKrRegistryTypeDwordBigEndian ? 8 * (size - 1 - index) : 8 * index;
    bytes[index] = uint8_t(word >> shift);
  }
  return KrDataCreateWithBytes(bytes, size, r_data);
}

// Two answers leave this function: the return value is false when execution must stop, and r_done
// tells whether the registry took the value. A refusal is therefore true with r_done false.
bool SetValue(KrExecContext &context, __KrString *path, __KrValue *value, __KrString *type, bool &r_done) {
  r_done = false;
  if (!Allowed(context, kKrSecurityRegistryWrite)) return false;
  // The code only decides how the value is encoded here; the type name itself is what goes on to
  // KrSystemSetRegistry.
  const uint32_t code = KrRegistryTypeFromName(type);
  KrAutoValue<> stored;
  uint64_t word = 0;
  // A value of no type is written without data unless it is empty, which
  // deletes the value as for every other type.
  if (KrRegistryTypeIsText(code) || code == kKrRegistryTypeNone) {
    // The converted text goes through a typed pointer because stored holds a general value and
    // cannot be filled as a string directly.
    __KrString *text;
    if (!context.convertToString(value, text)) return false;
    stored.reset(text);
  } else if (WordOfNumber(context, code, value, word)) {
    __KrData *data;
    if (!WordBytes(code, word, data)) {
      context.throwError(kKrExecErrorOutOfMemory);
      return false;
    }
    stored.reset(data);
  } else {
    __KrData *data;
    // A failed conversion is passed up as it stands; no further error is thrown here.
    if (!context.convertToData(value, data)) return false;
    stored.reset(data);
  }
  KrAutoValue<__KrString> error;
  // False means that memory ran out. A refusal comes back as true with a text in error, which
  // Report handles below.
  if (!KrSystemSetRegistry(path, stored.get(), type, error.out())) {
    context.throwError(kKrExecErrorOutOfMemory);
    return false;
  }
  r_done = Report(context, error.get());
  return true;
}

// What the resource wrappers answer: the value, or empty with the error as
// the result.
bool ResourceAnswer(KrExecContext &context, bool ok, __KrValue *value, __KrString *error, __KrValue *&r_value) {
  // A failed call without a text can only be reported as lack of memory; one with a text is a
  // refusal and falls through to Report.
  if (!ok && error == nullptr) {
    context.throwError(kKrExecErrorOutOfMemory);
    return false;
  }
  // Report stands first in the condition so that the result is set or emptied on every path, even
  // when ok is false or there is no value.
  if (!Report(context, error) || !ok || value == nullptr) {
    r_value = KrValueRetain(kKrEmptyString);
    return true;
  }
  // The value is borrowed from the caller, whose holder releases it on return, so the answer needs
  // a reference of its own.
  r_value = KrValueRetain(value);
  return true;
}

}  // namespace

bool KrFilesEvalQueryRegistryWithType(KrExecContext &context, __KrString *path, __KrValue *&r_value,
                                      __KrString *&r_type) {
  if (!Allowed(context, kKrSecurityRegistryRead)) return false;
  KrAutoValue<> value;
  KrAutoValue<__KrString> type, error;
  if (!KrSystemQueryRegistry(path, value.out(), type.out(), error.out())) {
    context.throwError(kKrExecErrorOutOfMemory);
    return false;
  }
  // Report runs before the value is looked at, so a missing value without an error still empties
  // the result. Both outputs are then filled, as the caller owns them whenever true is returned.
  if (!Report(context, error.get()) || !value) {
    r_value = KrValueRetain(kKrEmptyString);
    r_type = KrValueRetain(kKrEmptyString);
    return true;
  }
  r_value = value.take();
  r_type = type ? type.take() : KrValueRetain(kKrEmptyString);
  return true;
}

// The type is fetched all the same and released with its holder.
bool KrFilesEvalQueryRegistry(KrExecContext &context, __KrString *path, __KrValue *&r_value) {
  KrAutoValue<__KrString> type;
  return KrFilesEvalQueryRegistryWithType(context, path, r_value, type.out());
}

bool KrFilesEvalSetRegistry(KrExecContext &context, __KrString *path, __KrValue *value, bool &r_done) {
  return SetValue(context, path, value, nullptr, r_done);
}

bool KrFilesEvalSetRegistryWithType(KrExecContext &context, __KrString *path, __KrValue *value, __KrString *type,
                                    bool &r_done) {
  return SetValue(context, path, value, type, r_done);
}

bool KrFilesEvalDeleteRegistry(KrExecContext &context, __KrString *path, bool &r_done) {
  r_done = false;
  if (!Allowed(context, kKrSecurityRegistryWrite)) return false;
  KrAutoValue<__KrString> error;
  if (!KrSystemDeleteRegistry(path, error.out())) {
    context.throwError(kKrExecErrorOutOfMemory);
    return false;
  }
  r_done = Report(context, error.get());
  return true;
}

bool KrFilesEvalListRegistry(KrExecContext &context, __KrString *path, __KrString *&r_list) {
  if (!Allowed(context, kKrSecurityRegistryRead)) return false;
  KrAutoValue<__KrString> list, error;
  if (!KrSystemListRegistry(path, list.out(), error.out())) {
    context.throwError(kKrExecErrorOutOfMemory);
    return false;
  }
  // The condition groups as (Report and list), so the list is taken only when there was no error
  // and a list exists.
  r_list = Report(context, error.get()) && list ? list.take() : KrValueRetain(kKrEmptyString);
  return true;
}

bool KrFilesEvalCopyResource(KrExecContext &context, __KrString *source, __KrString *destination, __KrString *type,
                             __KrString *id_or_name, __KrString *new_id, __KrValue *&r_value) {
  if (!context.ensureDiskAccess()) return false;
  KrAutoValue<__KrString> error;
  // The call stands apart from ResourceAnswer because arguments are evaluated in no fixed order,
  // and error must be read after the call has filled it.
  bool ok = KrSystemCopyResource(source, destination, type, id_or_name, new_id, error.out());
  return ResourceAnswer(context, ok, kKrEmptyString, error.get(), r_value);
}

bool KrFilesEvalDeleteResource(KrExecContext &context, __KrString *file, __KrString *type, __KrString *id_or_name,
                               __KrValue *&r_value) {
  if (!context.ensureDiskAccess()) return false;
  KrAutoValue<__KrString> error;
  bool ok = KrSystemDeleteResource(file, type, id_or_name, error.out());
  return ResourceAnswer(context, ok, kKrEmptyString, error.get(), r_value);
}

bool KrFilesEvalGetResource(KrExecContext &context, __KrString *file, __KrString *type, __KrString *id_or_name,
                            __KrValue *&r_value) {
  if (!context.ensureDiskAccess()) return false;
  KrAutoValue<__KrData> data;
  KrAutoValue<__KrString> error;
  bool ok = KrSystemGetResource(file, type, id_or_name, data.out(), error.out());
  return ResourceAnswer(context, ok, data.get(), error.get(), r_value);
}

bool KrFilesEvalGetResources(KrExecContext &context, __KrString *file, __KrString *type, __KrValue *&r_value) {
  if (!context.ensureDiskAccess()) return false;
  KrAutoValue<__KrString> list, error;
  bool ok = KrSystemGetResources(file, type, list.out(), error.out());
  return ResourceAnswer(context, ok, list.get(), error.get(), r_value);
}

bool KrFilesEvalSetResource(KrExecContext &context, __KrString *file, __KrString *type, __KrString *id,
                            __KrString *name, __KrString *flags, __KrValue *value, __KrValue *&r_value) {
  if (!context.ensureDiskAccess()) return false;
  KrAutoValue<__KrData> data;
  // The conversion comes before the system call, so a value that cannot become data leaves the
  // file untouched.
  if (!context.convertToData(value, data.out())) return false;
  KrAutoValue<__KrString> error;
  bool ok = KrSystemSetResource(file, type, id, name, flags, data.get(), error.out());
  return ResourceAnswer(context, ok, kKrEmptyString, error.get(), r_value);
}
