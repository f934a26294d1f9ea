// A system object for native tests: native paths use backslashes and the
// current folder is C:\cwd; paths with a drive are already absolute.
#pragma once

#include "engine/runtime/path.h"
#include "engine/runtime/system.h"

class KrFakeNativeSystem : public KrSystemInterface {
 public:
  bool refuse_native = false;

  bool pathToNative(__KrString *path, __KrString *&r_native) override {
    return !refuse_native && KrPathSwapSlashes(path, r_native);
  }
  bool pathFromNative(__KrString *native, __KrString *&r_path) override { return KrPathSwapSlashes(native, r_path); }
  bool resolvePath(__KrString *path, __KrString *&r_resolved) override {
    if (KrPathHasDriveColon(path)) return KrStringCopy(path, r_resolved);
    return KrStringFormat(r_resolved, "C:\\cwd\\%@", path);
  }
};
