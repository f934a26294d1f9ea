// Folders and paths for scripts: each operation checks that secure mode
// allows the disk, asks the system layer, and turns what it could not do
// into the result text scripts test, so a missing file or folder never stops
// the handler.
#include "engine/exec/files-folders.h"

#include "engine/exec/files.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/runtime/system.h"
#include "engine/script/exec-errors.h"
#include "foundation/error.h"
#include "foundation/list.h"
#include "foundation/string.h"

namespace {

// A value the system could not give becomes the empty string, and the
// context's error state when the operation must stop.
bool Fail(KrExecContext &context, __KrString *&r_value) {
  r_value = nullptr;
  return context.dropErrorAndFail();
}

bool Empty(__KrString *&r_value) {
  KrErrorReset();
  r_value = KrValueRetain(kKrEmptyString);
  return true;
}

bool IsForm(__KrString *form, const char *name) {
  return KrStringIsEqualToCString(form, name, kKrStringOptionCompareCaseless);
}

bool EvalListing(KrExecContext &context, __KrString *folder, bool files, __KrString *form, __KrString *&r_list) {
  bool detailed = false, utf8_names = false;
  if (form == nullptr || KrStringIsEmpty(form)) {
  } else if (IsForm(form, "detailed")) {
    detailed = true;
  } else if (IsForm(form, "detailed-utf8")) {
    detailed = utf8_names = true;
  } else {
    context.throwError(files ? kKrExecErrorFilesForm : kKrExecErrorFoldersForm);
    r_list = nullptr;
    return false;
  }
  return KrFilesEvalFilesOrFolders(context, folder, files, detailed, utf8_names, r_list);
}

bool ThereIs(KrExecContext &context, __KrString *path, bool as_file, bool negate, bool &r_result) {
  if (!context.ensureDiskAccess()) return false;
  r_result = KrSystemPathExists(path, as_file) != negate;
  KrErrorReset();
  return true;
}

// Success empties the result; failure leaves the text.
void Report(KrExecContext &context, bool ok, const char *failure) {
  KrErrorReset();
  if (ok)
    context.setTheResultToEmpty();
  else
    context.setTheResultToCString(failure);
}

using PathForm = bool (*)(__KrString *path, __KrString *&r_path);

// A path form the system cannot give reads empty, with "can't get".
bool EvalPathForm(KrExecContext &context, PathForm form, __KrString *path, __KrString *&r_path) {
  r_path = nullptr;
  if (!context.ensureDiskAccess()) return false;
  bool ok = form(path, r_path);
  Report(context, ok, "can't get");
  return ok || Empty(r_path);
}

}  // namespace

bool KrFilesEvalFilesOrFolders(KrExecContext &context, __KrString *folder, bool files, bool detailed,
                               bool utf8_names, __KrString *&r_list) {
  r_list = nullptr;
  if (!context.ensureDiskAccess()) return false;
  if (KrSystemListFolder(folder, files, detailed, utf8_names, r_list)) return true;
  return Empty(r_list);
}

bool KrFilesEvalFiles(KrExecContext &context, __KrString *folder, __KrString *form, __KrString *&r_list) {
  return EvalListing(context, folder, true, form, r_list);
}

bool KrFilesEvalFolders(KrExecContext &context, __KrString *folder, __KrString *form, __KrString *&r_list) {
  return EvalListing(context, folder, false, form, r_list);
}

bool KrFilesEvalDiskSpace(KrExecContext &, double &r_bytes) {
  r_bytes = KrSystemGetFreeDiskSpace();
  return true;
}

bool KrFilesEvalDrives(KrExecContext &context, __KrString *&r_drives) {
  r_drives = nullptr;
  if (!context.ensureDiskAccess()) return false;
  return KrSystemListDrives(r_drives) || Fail(context, r_drives);
}

bool KrFilesEvalDriverNames(KrExecContext &context, __KrString *&r_names) {
  r_names = nullptr;
  if (!context.ensureDiskAccess()) return false;
  return KrSystemListDriverNames(r_names) || Fail(context, r_names);
}

bool KrFilesEvalOpenFiles(KrExecContext &context, __KrString *&r_names) {
  r_names = nullptr;
  KrAutoValue<__KrList> lines;
  bool made = KrListCreateMutable('\n', lines.out());
  for (uint16_t index = 0; made && index < KrOpenFileCount; ++index)
    made = KrListAppend(*lines, KrOpenFiles[index].name);
  return (made && KrListCopyAsString(*lines, r_names)) || Fail(context, r_names);
}

bool KrFilesEvalTempName(KrExecContext &context, __KrString *&r_path) {
  return KrSystemGetTemporaryFolder(r_path) || Fail(context, r_path);
}

bool KrFilesEvalSpecialFolderPath(KrExecContext &context, __KrString *name, __KrString *&r_path) {
  r_path = nullptr;
  if (!context.ensureDiskAccess()) return false;
  bool ok = KrStringIsEqualToCString(name, "resources", kKrStringOptionCompareCaseless)
                ? KrModeGetResourcesFolder(r_path)
                : KrSystemGetSpecialFolder(name, r_path);
  if (!ok) return Fail(context, r_path);
  if (KrStringIsEmpty(r_path))
    context.setTheResultToCString("folder not found");
  else
    context.setTheResultToEmpty();
  return true;
}

bool KrFilesEvalLongFilePath(KrExecContext &context, __KrString *path, __KrString *&r_path) {
  return EvalPathForm(context, KrSystemGetLongFilePath, path, r_path);
}

bool KrFilesEvalShortFilePath(KrExecContext &context, __KrString *path, __KrString *&r_path) {
  return EvalPathForm(context, KrSystemGetShortFilePath, path, r_path);
}

bool KrFilesEvalAliasReference(KrExecContext &context, __KrString *alias_path, __KrString *&r_path) {
  r_path = nullptr;
  if (!context.ensureDiskAccess()) return false;
  if (!KrSystemResolveAlias(alias_path, r_path)) return Empty(r_path);
  context.setTheResultToEmpty();
  return true;
}

bool KrFilesEvalThereIsAFile(KrExecContext &context, __KrString *path, bool &r_result) {
  return ThereIs(context, path, true, false, r_result);
}

bool KrFilesEvalThereIsNotAFile(KrExecContext &context, __KrString *path, bool &r_result) {
  return ThereIs(context, path, true, true, r_result);
}

bool KrFilesEvalThereIsAFolder(KrExecContext &context, __KrString *path, bool &r_result) {
  return ThereIs(context, path, false, false, r_result);
}

bool KrFilesEvalThereIsNotAFolder(KrExecContext &context, __KrString *path, bool &r_result) {
  return ThereIs(context, path, false, true, r_result);
}

void KrFilesExecCreateFolder(KrExecContext &context, __KrString *path) {
  if (!context.ensureDiskAccess()) return;
  Report(context, KrSystemCreateFolder(path), "can't create that directory");
}

void KrFilesExecCreateAlias(KrExecContext &context, __KrString *target, __KrString *alias_path) {
  if (!context.ensureDiskAccess()) return;
  Report(context, KrSystemCreateAlias(target, alias_path), "can't create that alias");
}

void KrFilesExecRename(KrExecContext &context, __KrString *old_path, __KrString *new_path) {
  if (!context.ensureDiskAccess()) return;
  Report(context, KrSystemRenameFile(old_path, new_path), "can't rename file");
}

void KrFilesExecDeleteFile(KrExecContext &context, __KrString *path) {
  if (!context.ensureDiskAccess()) return;
  bool ok = false;
  if (KrSystemPathExists(path, true))
    ok = KrSystemDeleteFile(path);
  else if (KrSystemPathExists(path, false))
    ok = KrSystemDeleteFolder(path);
  Report(context, ok, "can't delete that file");
}
