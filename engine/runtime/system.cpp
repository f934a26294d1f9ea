// Forwarders to the system object, and the wrappers that resolve engine paths
// and make them native before the call.
#include "engine/runtime/system.h"

#include "engine/runtime/system-private.h"

KrServicePointer<KrSystemInterface> KrTheSystem;
KR_WIRING_SLOT(KrTheSystem);
double KrInfinity = 0.0;
void (*KrSystemResultHook)(__KrString *text) = nullptr;

namespace {

// Turns a native result into engine form, consuming it.
bool FromNativeAndRelease(__KrString *native, __KrString *&r_path) {
  bool ok = KrTheSystem->pathFromNative(native, r_path);
  KrValueRelease(native);
  return ok;
}

}  // namespace

void KrSystemSetResult(const char *text) {
  if (KrSystemResultHook == nullptr) return;
  __KrString *string = nullptr;
  if (text != nullptr && !KrStringCreateWithCString(text, string)) return;
  KrSystemResultHook(string);
  if (string != nullptr) KrValueRelease(string);
}

void KrSystemSetErrno(int32_t value) { KrTheSystem->setErrno(value); }
int32_t KrSystemGetErrno() { return KrTheSystem->getErrno(); }
uint32_t KrSystemGetSystemError() { return KrTheSystem->getSystemError(); }
void KrSystemSetAlarm(double seconds) { KrTheSystem->setAlarm(seconds); }
void KrSystemSleep(double seconds) { KrTheSystem->sleep(seconds); }
double KrSystemGetCurrentTime() { return KrTheSystem->getCurrentTime(); }
void KrSystemLaunchUrl(__KrString *url) { KrTheSystem->launchUrl(url); }
void KrSystemLaunchDocument(__KrString *document) { KrTheSystem->launchDocument(document); }
bool KrSystemStartProcess(__KrString *name, __KrString *document, uint32_t mode, bool elevated) {
  return KrTheSystem->startProcess(name, document, mode, elevated);
}
void KrSystemCheckProcesses() { KrTheSystem->checkProcesses(); }
void KrSystemCloseProcess(uint16_t index) { KrTheSystem->closeProcess(index); }
void KrSystemKillProcess(int32_t process_id, int32_t signal) { KrTheSystem->killProcess(process_id, signal); }
void KrSystemKillAllProcesses() { KrTheSystem->killAllProcesses(); }
bool KrSystemGetEnvironmentVariable(__KrString *name, __KrString *&r_value) {
  return KrTheSystem->getEnvironmentVariable(name, r_value);
}
void KrSystemSetEnvironmentVariable(__KrString *name, __KrString *value) {
  KrTheSystem->setEnvironmentVariable(name, value);
}
void KrSystemUnsetEnvironmentVariable(__KrString *name) { KrTheSystem->setEnvironmentVariable(name, nullptr); }
bool KrSystemPathToNative(__KrString *path, __KrString *&r_native) { return KrTheSystem->pathToNative(path, r_native); }
bool KrSystemPathFromNative(__KrString *native, __KrString *&r_path) {
  return KrTheSystem->pathFromNative(native, r_path);
}
bool KrSystemGetTemporaryFolder(__KrString *&r_path) { return KrTheSystem->getTemporaryFileName(r_path); }
bool KrSystemGetDnsServers(__KrProperList *&r_servers) { return KrTheSystem->getDnsServers(r_servers); }
bool KrSystemListDriverNames(__KrString *&r_names) { return KrTheSystem->listDriverNames(r_names); }
bool KrSystemListDrives(__KrString *&r_drives) { return KrTheSystem->listDrives(r_drives); }
uint16_t KrSystemSetUmask(uint16_t mask) { return KrTheSystem->setUmask(mask); }
uint32_t KrSystemGetProcessId() { return KrTheSystem->getProcessId(); }
bool KrSystemGetAddress(__KrString *&r_address) { return KrTheSystem->getAddress(r_address); }
bool KrSystemQueryArchitecture(__KrString *&r_architecture) { return KrTheSystem->getArchitecture(r_architecture); }
double KrSystemGetFreeDiskSpace() { return KrTheSystem->getFreeDiskSpace(); }
bool KrSystemGetVersion(__KrString *&r_version) { return KrTheSystem->getSystemVersion(r_version); }
bool KrSystemPollSockets(double timeout, int32_t descriptor) { return KrTheSystem->pollSockets(timeout, descriptor); }
bool KrSystemIsInteractive(int32_t descriptor) { return KrTheSystem->isInteractive(descriptor); }
void KrSystemDoAlternateLanguage(__KrString *script, __KrString *language) {
  KrTheSystem->doAlternateLanguage(script, language);
}
bool KrSystemGetAlternateLanguages(__KrProperList *&r_languages) {
  return KrTheSystem->getAlternateLanguages(r_languages);
}
bool KrSystemMultibyteToUnicode(uint32_t encoding, const void *bytes, uint32_t count, void *target,
                                uint32_t capacity, uint32_t &r_size) {
  return KrTheSystem->multibyteToUnicode(encoding, bytes, count, target, capacity, r_size);
}

void KrSystemResetActivityTime() {
  auto *extension = static_cast<KrWin32SystemExtension *>(KrTheSystem->getExtension(kKrSystemWin32Extension));
  if (extension != nullptr) extension->resetTimeBase();
}

bool KrSystemDeleteFile(__KrString *path) {
  KrSystemNativePath native;
  return native.make(path) && KrTheSystem->deleteFile(native.get());
}

bool KrSystemDeleteFileWithCString(const char *path) {
  __KrString *string;
  if (!KrStringCreateWithCString(path, string)) return false;
  bool ok = KrSystemDeleteFile(string);
  KrValueRelease(string);
  return ok;
}

bool KrSystemRenameFile(__KrString *old_path, __KrString *new_path) {
  KrSystemNativePath old_native, new_native;
  return old_native.make(old_path) && new_native.make(new_path) &&
         KrTheSystem->renameFileOrFolder(old_native.get(), new_native.get());
}

bool KrSystemReplaceFile(__KrString *path, __KrString *target) {
  KrSystemNativePath native, target_native;
  return native.make(path) && target_native.make(target) && KrTheSystem->replaceFile(native.get(), target_native.get());
}

bool KrSystemBackupFile(__KrString *path, __KrString *backup_path) {
  KrSystemNativePath native, backup_native;
  return native.make(path) && backup_native.make(backup_path) &&
         KrTheSystem->backupFile(native.get(), backup_native.get());
}

bool KrSystemUnbackupFile(__KrString *backup_path, __KrString *path) {
  KrSystemNativePath backup_native, native;
  return backup_native.make(backup_path) && native.make(path) &&
         KrTheSystem->unbackupFile(backup_native.get(), native.get());
}

bool KrSystemCreateFolder(__KrString *path) {
  KrSystemNativePath native;
  return native.make(path) && KrTheSystem->createFolder(native.get());
}

bool KrSystemDeleteFolder(__KrString *path) {
  KrSystemNativePath native;
  return native.make(path) && KrTheSystem->deleteFolder(native.get());
}

bool KrSystemSetCurrentFolder(__KrString *path) {
  KrSystemNativePath native;
  return native.make(path) && KrTheSystem->setCurrentFolder(native.get());
}

bool KrSystemIsReadOnly(__KrString *path) {
  KrSystemNativePath native;
  return native.make(path) && KrTheSystem->isReadOnly(native.get());
}

bool KrSystemChangePermissions(__KrString *path, uint16_t mode) {
  KrSystemNativePath native;
  return native.make(path) && KrTheSystem->changePermissions(native.get(), mode);
}

bool KrSystemCreateAlias(__KrString *target, __KrString *alias_path) {
  KrSystemNativePath target_native, alias_native;
  return target_native.make(target) && alias_native.make(alias_path) &&
         KrTheSystem->createAlias(target_native.get(), alias_native.get());
}

bool KrSystemResolveAlias(__KrString *path, __KrString *&r_target) {
  KrSystemNativePath native;
  return native.make(path) && KrTheSystem->resolveAlias(native.get(), r_target);
}

bool KrSystemGetShortFilePath(__KrString *path, __KrString *&r_path) {
  KrSystemNativePath native;
  __KrString *short_path;
  return native.make(path) && KrTheSystem->getShortFilePath(native.get(), short_path) &&
         FromNativeAndRelease(short_path, r_path);
}

bool KrSystemGetLongFilePath(__KrString *path, __KrString *&r_path) {
  KrSystemNativePath native;
  __KrString *long_path;
  return native.make(path) && KrTheSystem->getLongFilePath(native.get(), long_path) &&
         FromNativeAndRelease(long_path, r_path);
}

void KrSystemGetCurrentFolder(__KrString *&r_path) {
  __KrString *native;
  if (KrTheSystem->getCurrentFolder(native) && FromNativeAndRelease(native, r_path)) return;
  r_path = KrValueRetain(kKrEmptyString);
}

bool KrSystemPathExists(__KrString *path, bool as_file) {
  if (KrStringIsEmpty(path)) return false;
  KrSystemNativePath native;
  if (!native.make(path)) return false;
  return as_file ? KrTheSystem->fileExists(native.get()) : KrTheSystem->folderExists(native.get());
}

bool KrSystemListFolderEntries(__KrString *folder, KrSystemFolderEntryCallback callback, void *context) {
  KrSystemNativePath native;
  if (folder != nullptr && !native.make(folder)) return false;
  return KrTheSystem->listFolderEntries(native.get(), callback, context);
}

uint16_t KrSystemGetUmask() {
  uint16_t mask = KrTheSystem->setUmask(0);
  KrTheSystem->setUmask(mask);
  return mask;
}

bool KrSystemGetSpecialFolder(__KrString *name, __KrString *&r_path) {
  __KrString *native;
  return KrTheSystem->getSpecialFolder(name, native) && FromNativeAndRelease(native, r_path);
}
