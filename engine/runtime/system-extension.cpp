// The Windows-only services, through the system object's extension; where the
// platform has none, or no system object is installed yet, they answer "not
// supported".
#include "engine/runtime/system.h"

namespace {

// Routes each registry or MCI request to the Win32 extension, looked up afresh per call through
// Extension(), and falls back to NotSupported when the lookup gives null. The void pointer is cast
// straight back, so getExtension must have converted the object to KrWin32SystemExtension first.
KrWin32SystemExtension *Extension() {
  return static_cast<KrWin32SystemExtension *>(KrTheSystem->getExtension(kKrSystemWin32Extension));
}

// True with a text, not false, so callers learn of the refusal from the text. The retain gives the
// caller a reference of its own to release.
bool NotSupported(__KrString *&r_text) {
  r_text = KrValueRetain(KrSTR("not supported"));
  return true;
}

}  // namespace

// Without an extension only r_error is assigned; r_value and r_type stay as passed in.
bool KrSystemQueryRegistry(__KrString *key, __KrValue *&r_value, __KrString *&r_type, __KrString *&r_error) {
  KrWin32SystemExtension *extension = Extension();
  return extension != nullptr ? extension->queryRegistry(key, r_value, r_type, r_error) : NotSupported(r_error);
}

bool KrSystemSetRegistry(__KrString *key, __KrValue *value, __KrString *type, __KrString *&r_error) {
  KrWin32SystemExtension *extension = Extension();
  return extension != nullptr ? extension->setRegistry(key, value, type, r_error) : NotSupported(r_error);
}

bool KrSystemDeleteRegistry(__KrString *key, __KrString *&r_error) {
  KrWin32SystemExtension *extension = Extension();
  return extension != nullptr ? extension->deleteRegistry(key, r_error) : NotSupported(r_error);
}

bool KrSystemListRegistry(__KrString *key, __KrString *&r_list, __KrString *&r_error) {
  KrWin32SystemExtension *extension = Extension();
  return extension != nullptr ? extension->listRegistry(key, r_list, r_error) : NotSupported(r_error);
}

// Here the refusal is handed back as the result, with the error null.
bool KrSystemSendMciString(__KrString *command, __KrString *&r_result, __KrString *&r_error) {
  KrWin32SystemExtension *extension = Extension();
  if (extension != nullptr) return extension->sendMciString(command, r_result, r_error);
  r_error = nullptr;
  return NotSupported(r_result);
}
