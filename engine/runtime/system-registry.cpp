// The registry's type names and the cutting of registry paths.
#include "engine/runtime/system-registry.h"

#include <cstring>
#include <vector>

#include "foundation/data.h"

namespace {

struct KrRegistryTypeRow {
  const char *name;
  uint32_t code;
};

// Searched in order: the first name of a code is the one reported.
const KrRegistryTypeRow KrRegistryTypes[] = {
    {"binary", kKrRegistryTypeBinary},
    {"dword", kKrRegistryTypeDword},
    {"dwordlittleendian", kKrRegistryTypeDword},
    {"dwordbigendian", kKrRegistryTypeDwordBigEndian},
    {"expandsz", kKrRegistryTypeExpandString},
    {"link", kKrRegistryTypeLink},
    {"multisz", kKrRegistryTypeMultiString},
    {"none", kKrRegistryTypeNone},
    {"resourcelist", kKrRegistryTypeResourceList},
    {"string", kKrRegistryTypeString},
    {"sz", kKrRegistryTypeString},
    {"qword", kKrRegistryTypeQword},
    {"qwordlittleendian", kKrRegistryTypeQword},
};

}  // namespace

uint32_t KrRegistryTypeFromName(__KrString *name) {
  if (name != nullptr)
    for (const KrRegistryTypeRow &row : KrRegistryTypes)
      if (KrStringIsEqualToCString(name, row.name, kKrStringOptionCompareCaseless)) return row.code;
  return kKrRegistryTypeString;
}

const char *KrRegistryTypeName(uint32_t code) {
  for (const KrRegistryTypeRow &row : KrRegistryTypes)
    if (row.code == code) return row.name;
  return nullptr;
}

bool KrRegistryTypeIsText(uint32_t code) {
  return code == kKrRegistryTypeString || code == kKrRegistryTypeExpandString || code == kKrRegistryTypeLink ||
         code == kKrRegistryTypeMultiString;
}

bool KrRegistryValueIsEmpty(__KrValue *value) {
  switch (KrValueGetTypeCode(value)) {
    case kKrValueTypeCodeString:
      return KrStringGetLength(reinterpret_cast<__KrString *>(value)) == 0;
    case kKrValueTypeCodeData:
      return KrDataGetLength(reinterpret_cast<__KrData *>(value)) == 0;
    default:
      return false;
  }
}

KrRegistryPath::~KrRegistryPath() {
  KrValueRelease(root);
  KrValueRelease(key);
  KrValueRelease(value_name);
}

bool KrRegistryPathSplit(__KrString *path, KrRegistryPath &r_path) {
  const uint32_t length = KrStringGetLength(path);
  uint32_t first, last;
  if (!KrStringFirstIndexOfChar(path, u'\\', 0, kKrStringOptionCompareExact, first)) {
    r_path.has_key = false;
    r_path.root = KrValueRetain(path);
    r_path.key = KrValueRetain(kKrEmptyString);
    r_path.value_name = KrValueRetain(kKrEmptyString);
    return true;
  }
  if (!KrStringLastIndexOfChar(path, u'\\', length, kKrStringOptionCompareExact, last)) last = first;
  r_path.has_key = true;
  const uint32_t key_start = first + 1;
  const uint32_t key_end = last > first ? last : key_start;
  return KrStringCopySubstring(path, {0, first}, r_path.root) &&
         KrStringCopySubstring(path, {key_start, key_end - key_start}, r_path.key) &&
         KrStringCopySubstring(path, {last + 1, length - last - 1}, r_path.value_name);
}

bool KrRegistryValueFromBytes(uint32_t type, const void *bytes, uint32_t size, __KrValue *&r_value) {
  if (type == kKrRegistryTypeNone) {
    r_value = KrValueRetain(kKrEmptyString);
    return true;
  }
  if (!KrRegistryTypeIsText(type)) {
    __KrData *data;
    if (!KrDataCreateWithBytes(bytes, size, data)) return false;
    r_value = data;
    return true;
  }
  // The bytes need not be aligned for units.
  const uint32_t stored = size / 2;
  std::vector<char16_t> units(stored);
  if (stored != 0) std::memcpy(units.data(), bytes, stored * sizeof(char16_t));
  uint32_t count = stored;
  if (type != kKrRegistryTypeLink) {
    while (count > 0 && units[count - 1] == 0) --count;
    if (type == kKrRegistryTypeMultiString && count < stored) ++count;
  }
  __KrString *text;
  if (!KrStringCreateWithChars(units.data(), count, text)) return false;
  r_value = text;
  return true;
}
