// The script side of extension modules: loads read the file or take the
// data and hand it to the module reader, unloads look the module up among
// those loaded. Without the virtual machine there is no module reader and
// no module is ever loaded.
#include "engine/exec/extension-loading.h"

#include "engine/runtime/path.h"
#include "engine/runtime/secure-mode.h"
#include "engine/runtime/system.h"
#include "engine/script/exec-context.h"
#include "foundation/error.h"
#include "foundation/name.h"
#include "foundation/proper-list.h"

namespace {

// The modules held in the data, when there is a reader to make them; false,
// with nothing pending, while there is none.
bool CreateModulesFromData(__KrData *) { return false; }

// The message of a pending error, else the fallback text, into the result.
void ReportFailure(KrExecContext &context, const char *fallback) {
  __KrError *error = nullptr;
  if (KrErrorIsPending() && KrErrorCatch(error) && error != nullptr) {
    context.setTheResultToValue(KrErrorGetMessage(error));
    KrValueRelease(error);
    return;
  }
  context.setTheResultToCString(fallback);
}

}  // namespace

void KrExtensionLoadFromFile(KrExecContext &context, __KrString *path, __KrString *resource_path) {
  context.setTheResultToEmpty();
  KrAutoValue<__KrString> resolved;
  if (!KrPathResolve(path, resolved.out())) {
    context.setTheResultToCString("can't open file");
    return;
  }
  KrAutoValue<__KrData> data;
  if (!KrFileLoadBinary(resolved.get(), data.out())) {
    // The loader refuses the file when disk access is refused too, and says
    // why through the system's result; without that hook the text is put
    // here.
    if (KrSystemResultHook == nullptr) context.setTheResultToCString("can't open file");
    return;
  }
  KrExtensionLoadFromData(context, data.get(), resource_path);
}

void KrExtensionLoadFromData(KrExecContext &context, __KrData *data, __KrString *) {
  if (!KrSecurityAllowsExtension()) {
    context.setTheResultToCString("no permission to load module");
    return;
  }
  if (!CreateModulesFromData(data)) ReportFailure(context, "failed to load module");
}

void KrExtensionUnload(KrExecContext &context, __KrString *name) {
  KrAutoValue<__KrName> module_name;
  if (!KrNameCreate(name, module_name.out())) {
    context.dropErrorAndFail();
    return;
  }
  // No module is loaded while nothing can read one.
  context.setTheResultToCString("module not loaded");
}

void KrExtensionListLoaded(KrExecContext &, __KrProperList *&r_list) { r_list = KrValueRetain(kKrEmptyProperList); }
