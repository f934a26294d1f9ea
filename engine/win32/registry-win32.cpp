// The registry through the Windows system object's extension: values read
// and written by root\key\value-name paths, keys deleted with everything
// under them, and the subkeys of a key listed. Every call answers true when
// it ran; what the registry refused is the error text, empty on success.
#include <windows.h>

#include <vector>

#include "engine/runtime/system-registry.h"
#include "engine/win32/system-interface-win32.h"
#include "engine/win32/wide-text-win32.h"
#include "foundation/data.h"
#include "foundation/list.h"

namespace {

struct Root {
  const char *name;
  HKEY key;
  REGSAM view;
};

const Root kRoots[] = {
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

const Root *FindRoot(__KrString *name) {
  for (const Root &root : kRoots)
    if (KrStringIsEqualToCString(name, root.name, kKrStringOptionCompareExact)) return &root;
  return nullptr;
}

// False only when memory runs out.
bool SetError(__KrString *&r_error, const char *text) { return KrStringCreateWithCString(text, r_error); }

bool Succeed(__KrString *&r_error) {
  r_error = KrValueRetain(kKrEmptyString);
  return true;
}

struct KeyHolder {
  HKEY key = nullptr;
  ~KeyHolder() {
    if (key != nullptr) RegCloseKey(key);
  }
};

bool OpenKey(const Root &root, __KrString *key, REGSAM access, KeyHolder &r_key) {
  KrWideText wide;
  return wide.make(key) && RegOpenKeyExW(root.key, wide.wide(), 0, access | root.view, &r_key.key) == ERROR_SUCCESS;
}

// The key part of a whole path taken as a key: what follows the root, less
// a trailing backslash.
bool WholeKey(__KrString *path, uint32_t after_root, __KrString *&r_key) {
  uint32_t end = KrStringGetLength(path);
  if (end > after_root && KrStringGetCharAtIndex(path, end - 1) == u'\\') --end;
  return KrStringCopySubstring(path, {after_root, end > after_root ? end - after_root : 0}, r_key);
}

}  // namespace

bool KrWin32SystemInterface::queryRegistry(__KrString *path, __KrValue *&r_value, __KrString *&r_type,
                                           __KrString *&r_error) {
  r_value = KrValueRetain(kKrEmptyString);
  r_type = KrValueRetain(kKrEmptyString);
  KrRegistryPath parts;
  if (!KrRegistryPathSplit(path, parts)) return false;
  if (!parts.has_key) return SetError(r_error, "no key");
  const Root *root = FindRoot(parts.root);
  if (root == nullptr) return SetError(r_error, "bad key");
  KeyHolder key;
  if (!OpenKey(*root, parts.key, KEY_READ, key)) return SetError(r_error, "can't find key");
  KrWideText name;
  if (!name.make(parts.value_name)) return SetError(r_error, "can't find key");
  DWORD type = 0, size = 0;
  LONG status = RegQueryValueExW(key.key, name.wide(), nullptr, &type, nullptr, &size);
  if (status != ERROR_SUCCESS && status != ERROR_MORE_DATA) {
    // A value name that is a subkey answers empty, of no type.
    KeyHolder subkey;
    if (RegOpenKeyExW(key.key, name.wide(), 0, KEY_READ | root->view, &subkey.key) != ERROR_SUCCESS)
      return SetError(r_error, "can't find key");
    KrValueRelease(r_type);
    r_type = KrValueRetain(KrSTR("none"));
    return Succeed(r_error);
  }
  // Room for a terminator the stored text may lack.
  std::vector<BYTE> bytes(size + 4, 0);
  for (;;) {
    DWORD capacity = static_cast<DWORD>(bytes.size()) - 4;
    size = capacity;
    status = RegQueryValueExW(key.key, name.wide(), nullptr, &type, bytes.data(), &size);
    if (status != ERROR_MORE_DATA) break;
    bytes.assign(size + 4, 0);
  }
  if (status != ERROR_SUCCESS) return SetError(r_error, "can't find key");
  __KrValue *value;
  if (!KrRegistryValueFromBytes(type, bytes.data(), size, value)) return false;
  KrValueRelease(r_value);
  r_value = value;
  const char *type_name = KrRegistryTypeName(type);
  if (type_name != nullptr) {
    KrValueRelease(r_type);
    if (!KrStringCreateWithCString(type_name, r_type)) return false;
  }
  return Succeed(r_error);
}

bool KrWin32SystemInterface::setRegistry(__KrString *path, __KrValue *value, __KrString *type_name,
                                         __KrString *&r_error) {
  KrRegistryPath parts;
  if (!KrRegistryPathSplit(path, parts)) return false;
  const Root *root = FindRoot(parts.root);
  if (root == nullptr) return SetError(r_error, "bad key");
  if (!parts.has_key || KrStringGetLength(parts.key) == 0) return SetError(r_error, "bad key specified");
  const uint32_t type = KrRegistryTypeFromName(type_name);
  KrWideText key_name, value_name;
  KeyHolder key;
  if (!key_name.make(parts.key) ||
      RegCreateKeyExW(root->key, key_name.wide(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE | root->view,
                      nullptr, &key.key, nullptr) != ERROR_SUCCESS)
    return SetError(r_error, "can't create key");
  if (!value_name.make(parts.value_name)) return SetError(r_error, "can't set value");
  // The bytes to store: text as UTF-16 with its terminator, else as it is.
  const BYTE *bytes = nullptr;
  DWORD size = 0;
  std::vector<char16_t> units;
  if (type != kKrRegistryTypeNone && KrRegistryTypeIsText(type)) {
    auto *text = reinterpret_cast<__KrString *>(value);
    const uint32_t count = KrStringGetLength(text);
    units.resize(count + 1, 0);
    KrStringGetChars(text, {0, count}, units.data());
    bytes = reinterpret_cast<const BYTE *>(units.data());
    size = count == 0 ? 0 : static_cast<DWORD>((count + 1) * sizeof(char16_t));
  } else if (type != kKrRegistryTypeNone) {
    auto *data = reinterpret_cast<__KrData *>(value);
    bytes = KrDataGetBytePtr(data);
    size = KrDataGetLength(data);
  }
  if (type != kKrRegistryTypeNone && size == 0) {
    LONG status = RegDeleteValueW(key.key, value_name.wide());
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) return SetError(r_error, "can't delete value");
    return Succeed(r_error);
  }
  if (RegSetValueExW(key.key, value_name.wide(), 0, type, bytes, size) != ERROR_SUCCESS)
    return SetError(r_error, "can't set value");
  return Succeed(r_error);
}

bool KrWin32SystemInterface::deleteRegistry(__KrString *path, __KrString *&r_error) {
  KrRegistryPath parts;
  if (!KrRegistryPathSplit(path, parts)) return false;
  if (!parts.has_key) return SetError(r_error, "no key");
  const Root *root = FindRoot(parts.root);
  if (root == nullptr) return SetError(r_error, "bad key");
  KrAutoValue<__KrString> whole;
  if (!WholeKey(path, KrStringGetLength(parts.root) + 1, whole.out())) return false;
  // The root itself is never emptied.
  if (KrStringGetLength(whole.get()) == 0) return SetError(r_error, "no key");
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
  if (!OpenKey(*root, parent.get(), KEY_ALL_ACCESS, key) || !leaf_name.make(leaf.get()) ||
      RegDeleteTreeW(key.key, leaf_name.wide()) != ERROR_SUCCESS)
    return SetError(r_error, "could not delete key");
  return Succeed(r_error);
}

bool KrWin32SystemInterface::listRegistry(__KrString *path, __KrString *&r_list, __KrString *&r_error) {
  r_list = KrValueRetain(kKrEmptyString);
  KrRegistryPath parts;
  if (!KrRegistryPathSplit(path, parts)) return false;
  const Root *root = FindRoot(parts.root);
  if (root == nullptr) return SetError(r_error, "bad key");
  KrAutoValue<__KrString> whole;
  const uint32_t after_root = parts.has_key ? KrStringGetLength(parts.root) + 1 : KrStringGetLength(path);
  if (!WholeKey(path, after_root, whole.out())) return false;
  KeyHolder key;
  if (!OpenKey(*root, whole.get(), KEY_READ, key)) return SetError(r_error, "bad key");
  __KrList *list;
  if (!KrListCreateMutable('\n', list)) return false;
  WCHAR name[256];
  for (DWORD index = 0;; ++index) {
    DWORD length = 256;
    if (RegEnumKeyExW(key.key, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    __KrString *entry = nullptr;
    bool ok = KrStringCreateWithChars(reinterpret_cast<const char16_t *>(name), length, entry) &&
              KrListAppend(list, entry);
    KrValueRelease(entry);
    if (!ok) {
      KrValueRelease(list);
      return false;
    }
  }
  KrValueRelease(r_list);
  if (!KrListCopyAsStringAndRelease(list, r_list)) {
    r_list = KrValueRetain(kKrEmptyString);
    return false;
  }
  return Succeed(r_error);
}
