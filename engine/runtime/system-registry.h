// The registry's value types as scripts name them, shared by the registry
// functions and the Windows system object: a name to its code (caselessly;
// an unknown or empty name is a string) and a code to the first name that
// has it. Registry paths are root\key\value-name.
#pragma once

#include <cstdint>

#include "foundation/string.h"

enum KrRegistryType : uint32_t {
  kKrRegistryTypeNone = 0,
  kKrRegistryTypeString = 1,
  kKrRegistryTypeExpandString = 2,
  kKrRegistryTypeBinary = 3,
  kKrRegistryTypeDword = 4,
  kKrRegistryTypeDwordBigEndian = 5,
  kKrRegistryTypeLink = 6,
  kKrRegistryTypeMultiString = 7,
  kKrRegistryTypeResourceList = 8,
  kKrRegistryTypeQword = 11,
};

uint32_t KrRegistryTypeFromName(__KrString *name);
// Null for a code no name has.
const char *KrRegistryTypeName(uint32_t code);
// Whether values of the type are text (stored as UTF-16), else bytes.
bool KrRegistryTypeIsText(uint32_t code);
// An empty text or data: what deletes a value when it is set.
bool KrRegistryValueIsEmpty(__KrValue *value);

// A stored value as scripts see it: for the text types a string of the
// stored UTF-16 units, trailing zeros dropped but one kept to end the last
// string of a list (a link's units as they are; an odd last byte is not a
// unit); empty for none; the bytes as data for every other type.
bool KrRegistryValueFromBytes(uint32_t type, const void *bytes, uint32_t size, __KrValue *&r_value);

// A path cut at its first and last backslashes. Without a backslash the root
// is the whole path and has_key is false; the value name is empty for a
// trailing backslash (the key's default value) and the key empty when the
// path has only one backslash. Each part is a new string.
struct KrRegistryPath {
  __KrString *root = nullptr;
  __KrString *key = nullptr;
  __KrString *value_name = nullptr;
  bool has_key = false;
  ~KrRegistryPath();
};
bool KrRegistryPathSplit(__KrString *path, KrRegistryPath &r_path);
