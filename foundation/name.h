// Names: uniqued strings. For every text there is at most one name, so exact
// equality of names is identity; names whose texts are equal caselessly (case
// folded and normalised) share one key, so caseless equality is one pointer
// comparison too.
#pragma once

#include "foundation/string.h"
#include "foundation/value.h"

extern __KrName *kKrEmptyName;
extern __KrName *kKrTrueName;
extern __KrName *kKrFalseName;

// Creation: each hands out a reference that the caller releases. Creating a
// name whose text already has one returns that name and allocates nothing.
[[nodiscard]] bool KrNameCreate(__KrString *string, __KrName *&r_name);
// As KrNameCreate; on success the caller's reference to the string is released.
[[nodiscard]] bool KrNameCreateAndRelease(__KrString *string, __KrName *&r_name);
[[nodiscard]] bool KrNameCreateWithChars(const char16_t *chars, uint32_t count, __KrName *&r_name);
[[nodiscard]] bool KrNameCreateWithNativeChars(const char *chars, uint32_t count, __KrName *&r_name);
// The name of the decimal text of an index.
[[nodiscard]] bool KrNameCreateWithIndex(int32_t index, __KrName *&r_name);

// Lookups: a borrowed name, or null when there is none. They never create.
__KrName *KrNameLookupCaseless(__KrString *string);
__KrName *KrNameLookupIndex(int32_t index);

// Reading and comparing.
__KrString *KrNameGetString(__KrName *name);
// Equal for two names exactly when they are equal caselessly.
uintptr_t KrNameGetCaselessSearchKey(__KrName *name);
[[nodiscard]] bool KrNameIsEmpty(__KrName *name);
[[nodiscard]] bool KrNameIsEqualTo(__KrName *name, __KrName *other, KrStringOptions options);
[[nodiscard]] bool KrNameIsEqualToCaseless(__KrName *name, __KrName *other);

// The constant name of a native literal. Each use site makes its name once per
// foundation run and keeps it until the foundation stops; the caller does not
// release it. Null, with an error pending, when it cannot be made.
struct KrStaticName {
  __KrName *name;
  uint32_t generation;
};
__KrName *KrStaticNameGet(KrStaticName &x_slot, __KrString *(*string)());
#define KrNAME(literal)                                                       \
  ([]() -> __KrName * {                                                       \
    static KrStaticName s_static_name;                                        \
    return KrStaticNameGet(s_static_name, []() -> __KrString * { return KrSTR(literal); }); \
  }())

// Component life, called from KrInitialize and KrFinalize.
[[nodiscard]] bool KrNameInitialize();
void KrNameFinalize();
