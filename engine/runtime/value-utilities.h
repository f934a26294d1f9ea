// Utilities over foundation values that the object, stack-file and execution
// code share: emptiness and kind tests, the legacy text of a value, sequence
// tests and joins of arrays, appends to string lists, and the script-object
// handle of a host scripting environment.
#pragma once

#include <cstdint>

#include "engine/runtime/cstring.h"
#include "foundation/foundation.h"
#include "foundation/string.h"

struct __KrList;

// Exported to extensions.
bool KrValueIsEmpty(__KrValue *value);
bool KrValueIsArray(__KrValue *value);

// The script-object handle: a host object id with the callback that releases it.
using KrJSObjectReleaseCallback = void (*)(uintptr_t id);
extern __KrTypeInfo *kKrJSObjectTypeInfo;
bool KrJSObjectTypeRegister();
bool KrJSObjectCreate(uintptr_t id, KrJSObjectReleaseCallback release, __KrValue *&r_value);
uintptr_t KrJSObjectGetID(__KrValue *value);

// Null and arrays give the empty text, booleans "true"/"false", numbers the
// default number format; other kinds answer true and give nothing.
bool KrValueCopyAsLegacyString(__KrValue *value, __KrString *&r_string);
bool KrStringIsEqualToCStringView(__KrString *string, KrCStringView view, KrStringOptions options);
KrCStringView KrDataGetView(__KrData *data);

// Keys 1 to n; the start test allows any first key.
bool KrArrayIsSequence(__KrArray *array);
bool KrArrayGetSequenceStart(__KrArray *array, int32_t &r_start);
bool KrArrayKeyToInteger(__KrName *key, int32_t &r_integer);
bool KrArrayJoinValues(__KrArray *array, char delimiter, __KrString *&r_string);
bool KrArrayHasNestedArrays(__KrArray *array);

bool KrListAppendCString(__KrList *list, const char *text);
bool KrListAppendCStringView(__KrList *list, KrCStringView view);
bool KrListAppendInteger(__KrList *list, int32_t value);
bool KrListAppendUnsigned(__KrList *list, uint32_t value);
