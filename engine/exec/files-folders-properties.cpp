// The file-related global properties: the default folder, the special
// folders read as properties, the listings of the default folder, the
// file-creation mask and the two stored texts.
#include "engine/exec/files-folders.h"

#include "engine/runtime/engine-globals.h"
#include "engine/runtime/system.h"
#include "foundation/error.h"
#include "foundation/string.h"

namespace {

void SpecialFolder(KrExecContext &context, const char *name, __KrString *&r_value) {
  r_value = nullptr;
  KrAutoValue<__KrString> folder_name;
  if (!KrStringCreateWithCString(name, folder_name.out()) || !KrSystemGetSpecialFolder(folder_name.get(), r_value)) {
    context.dropErrorAndFail();
    return;
  }
  context.setTheResultToEmpty();
}

void Listing(KrExecContext &context, bool files, bool detailed, __KrString *&r_value) {
  if (!KrFilesEvalFilesOrFolders(context, nullptr, files, detailed, false, r_value)) r_value = nullptr;
}

void StoreString(__KrString *&x_global, __KrString *value) {
  __KrString *stored = KrValueRetain(value != nullptr ? value : kKrEmptyString);
  KrValueRelease(x_global);
  x_global = stored;
}

// A text the engine has not set yet reads empty.
void GetString(__KrString *global, __KrString *&r_value) {
  r_value = KrValueRetain(global != nullptr ? global : kKrEmptyString);
}

}  // namespace

void KrFilesGetDefaultFolder(KrExecContext &context, __KrString *&r_value) {
  r_value = nullptr;
  if (!context.ensureDiskAccess()) return;
  KrSystemGetCurrentFolder(r_value);
  if (!KrStringIsEmpty(r_value)) return;
  KrValueRelease(r_value);
  r_value = nullptr;
  context.setStatus(kKrExecStatusError);
}

void KrFilesSetDefaultFolder(KrExecContext &context, __KrString *value) {
  if (!context.ensureDiskAccess()) return;
  if (KrSystemSetCurrentFolder(value != nullptr ? value : kKrEmptyString)) return;
  KrErrorReset();
  context.setTheResultToCString("can't open directory");
}

void KrFilesGetEngineFolder(KrExecContext &context, __KrString *&r_value) { SpecialFolder(context, "engine", r_value); }
void KrFilesGetHomeFolder(KrExecContext &context, __KrString *&r_value) { SpecialFolder(context, "home", r_value); }
void KrFilesGetDocumentsFolder(KrExecContext &context, __KrString *&r_value) {
  SpecialFolder(context, "documents", r_value);
}
void KrFilesGetDesktopFolder(KrExecContext &context, __KrString *&r_value) {
  SpecialFolder(context, "desktop", r_value);
}
void KrFilesGetTemporaryFolder(KrExecContext &context, __KrString *&r_value) {
  SpecialFolder(context, "temporary", r_value);
}

void KrFilesGetFiles(KrExecContext &context, __KrString *&r_value) { Listing(context, true, false, r_value); }
void KrFilesGetDetailedFiles(KrExecContext &context, __KrString *&r_value) { Listing(context, true, true, r_value); }
void KrFilesGetFolders(KrExecContext &context, __KrString *&r_value) { Listing(context, false, false, r_value); }
void KrFilesGetDetailedFolders(KrExecContext &context, __KrString *&r_value) {
  Listing(context, false, true, r_value);
}

void KrFilesGetUmask(KrExecContext &, uint32_t &r_value) { r_value = KrSystemGetUmask(); }
void KrFilesSetUmask(KrExecContext &, uint32_t value) { KrSystemSetUmask(static_cast<uint16_t>(value)); }

void KrFilesGetFileType(KrExecContext &, __KrString *&r_value) { GetString(KrFileType, r_value); }
void KrFilesSetFileType(KrExecContext &, __KrString *value) { StoreString(KrFileType, value); }
void KrFilesGetSerialControlString(KrExecContext &, __KrString *&r_value) {
  GetString(KrSerialControlString, r_value);
}
void KrFilesSetSerialControlString(KrExecContext &, __KrString *value) { StoreString(KrSerialControlString, value); }
