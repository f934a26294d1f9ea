// The registry through the Windows system object's extension: values read
// and written by root\key\value-name paths, keys deleted with everything
// under them, and the subkeys of a key listed. Every call answers true when
// it ran; what the registry refused is the error text, empty on success.
// False means memory or a conversion failed, or the value was of the wrong
// kind for its type, and nothing is reported.
#include <windows.h>

#include <vector>

#include "engine/runtime/system-registry.h"
#include "engine/runtime/system.h"
#include "engine/win32/system-interface-win32.h"
#include "engine/win32/wide-text-win32.h"
#include "foundation/data.h"
#include "foundation/list.h"

namespace {

struct KrRegistryRoot {
  const char *name;
  HKEY key;
  // Or-ed into the rights of reads only: writes, deletes and lists act on
  // the default view.
  REGSAM view;
};

// Matched caselessly, in this order.
const KrRegistryRoot KrRegistryRoots[] = {
    {"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT, 0},
    {"HKEY_CURRENT_USER", HKEY_CURRENT_USER, 0},
    {"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE, 0},
    {"HKEY_LOCAL_MACHINE_32", HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY},
    {"HKEY_LOCAL_MACHINE_64", HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY},
    {"HKEY_USERS", HKEY_USERS, 0},
    {"HKEY_PERFORMANCE_DATA", HKEY_PERFORMANCE_DATA, 0},
    {"HKEY_CURRENT_CONFIG", HKEY_CURRENT_CONFIG, 0},
    {"HKEY_DYN_DATA", HKEY_DYN_DATA, 0},
};

const KrRegistryRoot *FindRoot(__KrString *name) {
  for (const KrRegistryRoot &root : KrRegistryRoots)
    if (KrStringIsEqualToCString(name, root.name, kKrStringOptionCompareCaseless)) return &root;
  return nullptr;
}

// The views exist from Windows XP on; earlier systems refuse the flags.
REGSAM ReadView(const KrRegistryRoot &root) { return KrWindowsVersion >= 0x501 ? root.view : 0; }

bool SetError(__KrString *&r_error, const char *text) { return KrStringCreateWithCString(text, r_error); }

bool Succeed(__KrString *&r_error) {
  r_error = KrValueRetain(kKrEmptyString);
  return true;
}

// The registry's own code is kept for scripts before the text is given.
bool Refused(LONG status, __KrString *&r_error, const char *text) {
  KrTheSystem->setErrno(int32_t(status));
  return SetError(r_error, text);
}

struct KeyHolder {
  KeyHolder() = default;
  KeyHolder(const KeyHolder &) = delete;
  KeyHolder &operator=(const KeyHolder &) = delete;
  ~KeyHolder() {
    if (key != nullptr) RegCloseKey(key);
  }
  HKEY key = nullptr;
};

LONG OpenKey(HKEY parent, __KrString *name, REGSAM access, KeyHolder &r_key) {
  KrWideText wide;
  if (!wide.make(name)) return ERROR_INVALID_PARAMETER;
  return RegOpenKeyExW(parent, wide.wide(), 0, access, &r_key.key);
}

// What follows the root's backslash, less one trailing backslash: the key
// that delete and list act on.
bool KeyAfterRoot(__KrString *path, __KrString *&r_key) {
  uint32_t first;
  if (!KrStringFirstIndexOfChar(path, u'\\', 0, kKrStringOptionCompareExact, first)) {
    r_key = KrValueRetain(kKrEmptyString);
    return true;
  }
  uint32_t end = KrStringGetLength(path);
  if (end > first + 1 && KrStringGetCharAtIndex(path, end - 1) == u'\\') --end;
  return KrStringCopySubstring(path, {first + 1, end - first - 1}, r_key);
}

}  // namespace

bool KrWin32SystemInterface::queryRegistry(__KrString *path, __KrValue *&r_value, __KrString *&r_type,
                                           __KrString *&r_error) {
  r_value = KrValueRetain(kKrEmptyString);
  r_type = KrValueRetain(kKrEmptyString);
  KrRegistryPath parts;
  if (!KrRegistryPathSplit(path, parts)) return false;
  if (!parts.has_key) return SetError(r_error, "no key");
  const KrRegistryRoot *root = FindRoot(parts.root);
  if (root == nullptr) return SetError(r_error, "bad key");
  const REGSAM access = KEY_READ | ReadView(*root);
  KeyHolder key;
  if (OpenKey(root->key, parts.key, access, key) != ERROR_SUCCESS) return SetError(r_error, "bad key");
  KrWideText name;
  if (!name.make(parts.value_name)) return SetError(r_error, "can't find key");
  DWORD type = 0, size = 0;
  LONG status = RegQueryValueExW(key.key, name.wide(), nullptr, &type, nullptr, &size);
  if (status == ERROR_FILE_NOT_FOUND) {
    // A value name that is a subkey answers empty, of no type.
    KeyHolder subkey;
    status = OpenKey(key.key, parts.value_name, access, subkey);
    if (status == ERROR_SUCCESS) {
      KrValueRelease(r_type);
      r_type = KrValueRetain(KrSTR("none"));
      return Succeed(r_error);
    }
  }
  if (status != ERROR_SUCCESS && status != ERROR_MORE_DATA) return Refused(status, r_error, "can't find key");
  // Room for a terminator the stored text may lack; a value that grew since
  // its size was asked is asked again.
  std::vector<BYTE> bytes;
  do {
    bytes.assign(size_t(size) + 4, 0);
    size = DWORD(bytes.size()) - 4;
    status = RegQueryValueExW(key.key, name.wide(), nullptr, &type, bytes.data(), &size);
  } while (status == ERROR_MORE_DATA);
  if (status != ERROR_SUCCESS) return Refused(status, r_error, "can't find key");
  if (size == 0) return Succeed(r_error);
  __KrValue *value;
  if (!KrRegistryValueFromBytes(type, bytes.data(), size, value)) return false;
  KrValueRelease(r_value);
  r_value = value;
  // A type no script name has reads with an empty type.
  if (const char *type_name = KrRegistryTypeName(type)) {
    KrValueRelease(r_type);
    if (!KrStringCreateWithCString(type_name, r_type)) {
      r_type = KrValueRetain(kKrEmptyString);
      return false;
    }
  }
  return Succeed(r_error);
}

bool KrWin32SystemInterface::setRegistry(__KrString *path, __KrValue *value, __KrString *type_name,
                                         __KrString *&r_error) {
  KrRegistryPath parts;
  if (!KrRegistryPathSplit(path, parts)) return false;
  const KrRegistryRoot *root = FindRoot(parts.root);
  if (root == nullptr) return SetError(r_error, "bad key");
  if (!parts.has_key || KrStringGetLength(parts.key) == 0) return SetError(r_error, "bad key specified");
  const uint32_t type = KrRegistryTypeFromName(type_name);
  KrWideText key_name, value_name;
  if (!key_name.make(parts.key) || !value_name.make(parts.value_name)) return false;
  KeyHolder key;
  LONG status = RegCreateKeyExW(root->key, key_name.wide(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                nullptr, &key.key, nullptr);
  if (status != ERROR_SUCCESS) return Refused(status, r_error, "can't create key");
  if (KrRegistryValueIsEmpty(value)) {
    status = RegDeleteValueW(key.key, value_name.wide());
    return status == ERROR_SUCCESS ? Succeed(r_error) : Refused(status, r_error, "can't delete value");
  }
  // The bytes to store: text as UTF-16 with one terminator (a list of
  // strings already holds its inner zeros), data as it is.
  const BYTE *bytes = nullptr;
  DWORD size = 0;
  std::vector<char16_t> units;
  if (KrRegistryTypeIsText(type)) {
    if (KrValueGetTypeCode(value) != kKrValueTypeCodeString) return false;
    auto *text = reinterpret_cast<__KrString *>(value);
    const uint32_t count = KrStringGetLength(text);
    units.assign(size_t(count) + 1, 0);
    KrStringGetChars(text, {0, count}, units.data());
    bytes = reinterpret_cast<const BYTE *>(units.data());
    size = DWORD((size_t(count) + 1) * sizeof(char16_t));
  } else if (type != kKrRegistryTypeNone) {
    if (KrValueGetTypeCode(value) != kKrValueTypeCodeData) return false;
    auto *data = reinterpret_cast<__KrData *>(value);
    bytes = KrDataGetBytePtr(data);
    size = KrDataGetLength(data);
  }
  status = RegSetValueExW(key.key, value_name.wide(), 0, type, bytes, size);
  return status == ERROR_SUCCESS ? Succeed(r_error) : Refused(status, r_error, "can't set value");
}

bool KrWin32SystemInterface::deleteRegistry(__KrString *path, __KrString *&r_error) {
  KrAutoValue<__KrString> root_name, whole;
  uint32_t first;
  if (!KrStringFirstIndexOfChar(path, u'\\', 0, kKrStringOptionCompareExact, first)) return SetError(r_error, "no key");
  if (!KrStringCopySubstring(path, {0, first}, root_name.out()) || !KeyAfterRoot(path, whole.out())) return false;
  // A root itself is never emptied.
  if (KrStringGetLength(whole.get()) == 0) return SetError(r_error, "no key");
  const KrRegistryRoot *root = FindRoot(root_name.get());
  if (root == nullptr) return SetError(r_error, "bad key");
  // Deleted from its parent, which the deletion needs the rights of.
  uint32_t slash;
  const uint32_t length = KrStringGetLength(whole.get());
  KrAutoValue<__KrString> parent, leaf;
  if (KrStringLastIndexOfChar(whole.get(), u'\\', length, kKrStringOptionCompareExact, slash)) {
    if (!KrStringCopySubstring(whole.get(), {0, slash}, parent.out()) ||
        !KrStringCopySubstring(whole.get(), {slash + 1, length - slash - 1}, leaf.out()))
      return false;
  } else {
    parent.reset(KrValueRetain(kKrEmptyString));
    leaf.reset(KrValueRetain(whole.get()));
  }
  KeyHolder key;
  KrWideText leaf_name;
  if (OpenKey(root->key, parent.get(), KEY_ALL_ACCESS, key) != ERROR_SUCCESS || !leaf_name.make(leaf.get()) ||
      KrStringGetLength(leaf.get()) == 0 || RegDeleteTreeW(key.key, leaf_name.wide()) != ERROR_SUCCESS)
    return SetError(r_error, "could not delete key");
  return Succeed(r_error);
}

bool KrWin32SystemInterface::listRegistry(__KrString *path, __KrString *&r_list, __KrString *&r_error) {
  r_list = KrValueRetain(kKrEmptyString);
  KrAutoValue<__KrString> root_name, whole;
  uint32_t first;
  if (!KrStringFirstIndexOfChar(path, u'\\', 0, kKrStringOptionCompareExact, first))
    first = KrStringGetLength(path);
  if (!KrStringCopySubstring(path, {0, first}, root_name.out()) || !KeyAfterRoot(path, whole.out())) return false;
  const KrRegistryRoot *root = FindRoot(root_name.get());
  if (root == nullptr) return SetError(r_error, "bad key");
  KeyHolder key;
  if (OpenKey(root->key, whole.get(), KEY_READ, key) != ERROR_SUCCESS) return SetError(r_error, "bad key");
  DWORD longest = 0;
  if (RegQueryInfoKeyW(key.key, nullptr, nullptr, nullptr, nullptr, &longest, nullptr, nullptr, nullptr, nullptr,
                       nullptr, nullptr) != ERROR_SUCCESS)
    return false;
  // Names are read as UTF-16, so that every name lists as it is stored.
  std::vector<WCHAR> name(size_t(longest) + 1);
  KrAutoValue<__KrList> list;
  if (!KrListCreateMutable('\n', list.out())) return false;
  for (DWORD index = 0;; ++index) {
    DWORD length = DWORD(name.size());
    const LONG status = RegEnumKeyExW(key.key, index, name.data(), &length, nullptr, nullptr, nullptr, nullptr);
    if (status == ERROR_NO_MORE_ITEMS) break;
    if (status != ERROR_SUCCESS) return false;
    KrAutoValue<__KrString> entry;
    if (!KrStringCreateWithChars(reinterpret_cast<const char16_t *>(name.data()), length, entry.out()) ||
        !KrListAppend(list.get(), entry.get()))
      return false;
  }
  __KrString *names;
  if (!KrListCopyAsString(list.get(), names)) return false;
  KrValueRelease(r_list);
  r_list = names;
  return Succeed(r_error);
}
