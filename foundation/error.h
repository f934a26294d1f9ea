// Errors: failures leave one error value pending in a single global slot.
// The S forms take (C string key, value) pairs ended by a null key; the V forms
// take the same pairs as a va_list. Pairs whose value is null are skipped.
#pragma once

#include <cstdarg>

#include "foundation/value.h"

extern __KrTypeInfo *kKrOutOfMemoryErrorTypeInfo;
extern __KrTypeInfo *kKrGenericErrorTypeInfo;
extern __KrTypeInfo *kKrUnboundTypeErrorTypeInfo;
extern __KrTypeInfo *kKrUnimplementedErrorTypeInfo;
extern __KrError *kKrOutOfMemoryError;

// Creation.
[[nodiscard]] bool KrErrorCreate(__KrTypeInfo *type, __KrArray *info, __KrError *&r_error);
[[nodiscard]] bool KrErrorCreateS(__KrError *&r_error, __KrTypeInfo *type, ...);
[[nodiscard]] bool KrErrorCreateV(__KrError *&r_error, __KrTypeInfo *type, va_list args);
[[nodiscard]] bool KrErrorCreateWithMessage(__KrTypeInfo *type, __KrString *message_template, __KrArray *info,
                                            __KrError *&r_error);
[[nodiscard]] bool KrErrorCreateWithMessageS(__KrError *&r_error, __KrTypeInfo *type, __KrString *message_template,
                                             ...);
[[nodiscard]] bool KrErrorCreateWithMessageV(__KrError *&r_error, __KrTypeInfo *type, __KrString *message_template,
                                             va_list args);

// Reading.
__KrName *KrErrorGetDomain(__KrError *error);
__KrArray *KrErrorGetInfo(__KrError *error);
__KrString *KrErrorGetMessage(__KrError *error);
uint32_t KrErrorGetDepth(__KrError *error);
__KrValue *KrErrorGetTargetAtLevel(__KrError *error, uint32_t level);
uint32_t KrErrorGetRowAtLevel(__KrError *error, uint32_t level);
uint32_t KrErrorGetColumnAtLevel(__KrError *error, uint32_t level);
[[nodiscard]] bool KrErrorUnwind(__KrError *error, __KrValue *target, uint32_t row, uint32_t column);

// Template expansion: %{key} takes the info entry of that key, %% is one '%'.
[[nodiscard]] bool KrErrorFormatMessage(__KrString *message_template, __KrArray *info, __KrString *&r_message);

// The pending error. Every throwing function returns false.
bool KrErrorThrow(__KrError *error);
bool KrErrorCreateAndThrow(__KrTypeInfo *type, ...);
bool KrErrorCreateAndThrowWithMessage(__KrTypeInfo *type, __KrString *message_template, ...);
bool KrErrorThrowGeneric(__KrString *reason);
bool KrErrorThrowGenericWithMessage(__KrString *message_template, ...);
bool KrErrorThrowUnimplemented(__KrString *reason);
bool KrErrorThrowUnboundType(__KrTypeInfo *named_type);
bool KrErrorThrowOutOfMemory();
[[nodiscard]] bool KrErrorCatch(__KrError *&r_error);
void KrErrorReset();
[[nodiscard]] bool KrErrorIsPending();
__KrError *KrErrorPeek();

// Named error types that a component makes from a table at start-up and
// releases at the end: each row's type goes into its slot, named and with its
// message template, in the component's domain. Creation stops at the first
// type that cannot be made; release clears the slots.
struct KrErrorTypeRow {
  __KrTypeInfo **slot;
  const char *name;
  const char *message;
};
[[nodiscard]] bool KrErrorTypesCreate(const char *domain, KrSpan<const KrErrorTypeRow> rows);
void KrErrorTypesRelease(KrSpan<const KrErrorTypeRow> rows);

[[nodiscard]] bool KrErrorInitialize();
void KrErrorFinalize();
