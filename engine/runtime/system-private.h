// What the system wrappers share: an engine path resolved against the
// current folder and made native for one call.
#pragma once

#include "engine/runtime/path.h"
#include "engine/runtime/system.h"

class KrSystemNativePath {
 public:
  ~KrSystemNativePath() {
    if (m_native != nullptr) KrValueRelease(m_native);
  }

  bool make(__KrString *path) {
    __KrString *resolved;
    if (!KrPathResolve(path, resolved)) return false;
    __KrString *native;
    bool ok = KrTheSystem->pathToNative(resolved, native);
    KrValueRelease(resolved);
    if (ok) m_native = native;
    return ok;
  }

  __KrString *get() const { return m_native; }

 private:
  __KrString *m_native = nullptr;
};
