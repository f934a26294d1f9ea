// What the system object answers for an operation its platform does not
// provide: failure, and nothing done.
#include "engine/runtime/system-interface.h"

#include "engine/runtime/net-sockets-hooks.h"

// Gives the system object and its two extensions bodies that need no platform, so a derived class
// overrides just the services it has. Failure is told by the return value alone: no body here
// assigns an out parameter, so callers must test the answer before reading one. Arguments are not
// looked at either, except the timeout that pollSockets passes to the socket hooks. Nothing is
// stored between calls, so their order does not matter here.
void *KrSystemInterface::getExtension(uint32_t kind) { return nullptr; }
// True although nothing is done: having nothing to set up counts as a successful start, where
// false would report a failed one.
bool KrSystemInterface::initialize() { return true; }
void KrSystemInterface::finalize() {}
void KrSystemInterface::writeDebugOutput(__KrString *text) {}
double KrSystemInterface::getCurrentTime() { return 0.0; }
bool KrSystemInterface::getSystemVersion(__KrString *&r_version) { return false; }
bool KrSystemInterface::getArchitecture(__KrString *&r_architecture) { return false; }
bool KrSystemInterface::getAddress(__KrString *&r_address) { return false; }
uint32_t KrSystemInterface::getProcessId() { return 0; }
void KrSystemInterface::setAlarm(double seconds) {}
void KrSystemInterface::sleep(double seconds) {}
void KrSystemInterface::setEnvironmentVariable(__KrString *name, __KrString *value) {}
// The same false serves for a variable that is not set, so a caller cannot tell that apart from a
// platform without an environment.
bool KrSystemInterface::getEnvironmentVariable(__KrString *name, __KrString *&r_value) { return false; }
bool KrSystemInterface::createFolder(__KrString *path) { return false; }
bool KrSystemInterface::deleteFolder(__KrString *path) { return false; }
bool KrSystemInterface::deleteFile(__KrString *path) { return false; }
bool KrSystemInterface::renameFileOrFolder(__KrString *old_path, __KrString *new_path) { return false; }
// False means that nothing was moved: the file at path and the one at target are both as they
// were.
bool KrSystemInterface::replaceFile(__KrString *path, __KrString *target) { return false; }
bool KrSystemInterface::backupFile(__KrString *path, __KrString *backup_path) { return false; }
bool KrSystemInterface::unbackupFile(__KrString *backup_path, __KrString *path) { return false; }
bool KrSystemInterface::createAlias(__KrString *target, __KrString *alias_path) { return false; }
bool KrSystemInterface::resolveAlias(__KrString *alias_path, __KrString *&r_target) { return false; }
bool KrSystemInterface::getCurrentFolder(__KrString *&r_path) { return false; }
bool KrSystemInterface::setCurrentFolder(__KrString *path) { return false; }
bool KrSystemInterface::getSpecialFolder(__KrString *name, __KrString *&r_path) { return false; }
// Reads like a full disk; the return type leaves no room for "unknown".
double KrSystemInterface::getFreeDiskSpace() { return 0.0; }
bool KrSystemInterface::listDriverNames(__KrString *&r_names) { return false; }
bool KrSystemInterface::listDrives(__KrString *&r_drives) { return false; }
bool KrSystemInterface::fileExists(__KrString *path) { return false; }
bool KrSystemInterface::folderExists(__KrString *path) { return false; }
// Unlike the false of the operations around it, this one is also a definite answer, "not
// read-only", and does not promise that a write will work.
bool KrSystemInterface::isReadOnly(__KrString *path) { return false; }
bool KrSystemInterface::changePermissions(__KrString *path, uint16_t permissions) { return false; }
// No mask is kept, so the answer is 0 whatever was set before: after setUmask(18), a further
// setUmask(0) still answers 0.
uint16_t KrSystemInterface::setUmask(uint16_t mask) { return 0; }
// Null is the one sign of failure for the four open calls; a caller must test it before using the
// stream.
KrStream *KrSystemInterface::openFile(__KrString *path, uint32_t mode) { return nullptr; }
KrStream *KrSystemInterface::openFileOrDevice(__KrString *path, uint32_t mode, bool map) { return nullptr; }
KrStream *KrSystemInterface::openStandardStream(int32_t which) { return nullptr; }
KrStream *KrSystemInterface::openFileMapped(__KrString *path, uint32_t mode) { return nullptr; }
bool KrSystemInterface::getTemporaryFileName(__KrString *&r_path) { return false; }
// The callback never runs, so the context stays as it was. The false is what tells this from an
// empty folder, which also produces no entries.
bool KrSystemInterface::listFolderEntries(__KrString *folder, KrSystemFolderEntryCallback callback, void *context) {
  return false;
}
// The path is not passed through unchanged as a fallback: r_native stays unassigned, and the same
// holds for the other path conversions.
bool KrSystemInterface::pathToNative(__KrString *path, __KrString *&r_native) { return false; }
bool KrSystemInterface::pathFromNative(__KrString *native, __KrString *&r_path) { return false; }
bool KrSystemInterface::resolvePath(__KrString *path, __KrString *&r_resolved) { return false; }
bool KrSystemInterface::getLongFilePath(__KrString *path, __KrString *&r_long_path) { return false; }
bool KrSystemInterface::getShortFilePath(__KrString *path, __KrString *&r_short_path) { return false; }
// The exit code is not set either, so it must not be read as 0 after a false.
bool KrSystemInterface::shell(__KrString *command, __KrData *&r_output, int32_t &r_exit_code) { return false; }
// The 0 also answers a size query: 10 source bytes with a null target give 0 bytes needed, the
// same as an empty source would, so a caller with input must take 0 as failure.
uint32_t KrSystemInterface::convertCharset(const void *source, uint32_t source_size, void *target,
                                           uint32_t target_size, uint32_t from_charset, uint32_t to_charset) {
  return 0;
}
bool KrSystemInterface::multibyteToUnicode(uint32_t encoding, const void *bytes, uint32_t count, void *target,
                                           uint32_t capacity, uint32_t &r_size) {
  return false;
}
void KrSystemInterface::checkProcesses() {}
// Stays 0 even right after another call of this base has failed, so it cannot explain that
// failure.
uint32_t KrSystemInterface::getSystemError() { return 0; }
bool KrSystemInterface::startProcess(__KrString *name, __KrString *document, uint32_t mode, bool elevated) {
  return false;
}
void KrSystemInterface::closeProcess(uint16_t index) {}
void KrSystemInterface::killProcess(int32_t process_id, int32_t signal) {}
void KrSystemInterface::killAllProcesses() {}
// The one body here that hands its work on: sockets are served by hooks of their own, so they can
// be polled without a platform override. The descriptor is dropped, and the hook's answer is
// returned as it is.
bool KrSystemInterface::pollSockets(double timeout, int32_t descriptor) {
  return KrTheSocketHooks.poll(timeout);
}
bool KrSystemInterface::isInteractive(int32_t descriptor) { return false; }
// Not tied to the C library's errno or to setErrno: after setErrno(5) this still answers 0.
int32_t KrSystemInterface::getErrno() { return 0; }
void KrSystemInterface::setErrno(int32_t value) {}
void KrSystemInterface::launchUrl(__KrString *url) {}
void KrSystemInterface::launchDocument(__KrString *document) {}
void KrSystemInterface::doAlternateLanguage(__KrString *script, __KrString *language) {}
// No empty list is made, so after false there is nothing to read or release.
bool KrSystemInterface::getAlternateLanguages(__KrProperList *&r_languages) { return false; }
bool KrSystemInterface::getDnsServers(__KrProperList *&r_servers) { return false; }
void KrSystemInterface::showMessageBox(__KrString *title, __KrString *message) {}
bool KrSystemInterface::resolveNativePath(__KrString *path, __KrString *&r_path) { return false; }

// Reached when an extension exists but does not override the service. The wrapper
// KrSystemSendMciString returns this false as it is, with neither text assigned, whereas a missing
// extension gives true and "not supported".
bool KrWin32SystemExtension::sendMciString(__KrString *command, __KrString *&r_result, __KrString *&r_error) {
  return false;
}
bool KrWin32SystemExtension::queryRegistry(__KrString *key, __KrValue *&r_value, __KrString *&r_type,
                                           __KrString *&r_error) {
  return false;
}
bool KrWin32SystemExtension::setRegistry(__KrString *key, __KrValue *value, __KrString *type, __KrString *&r_error) {
  return false;
}
bool KrWin32SystemExtension::deleteRegistry(__KrString *key, __KrString *&r_error) { return false; }
bool KrWin32SystemExtension::listRegistry(__KrString *key, __KrString *&r_list, __KrString *&r_error) {
  return false;
}
void KrWin32SystemExtension::resetTimeBase() {}

// The base getExtension answers null for the resource kind too, so these bodies serve only an
// object that derives from this class and hands itself out.
bool KrResourceSystemExtension::setResource(__KrString *path, __KrString *type, __KrString *id, __KrString *name,
                                            __KrString *flags, __KrData *value, __KrString *&r_error) {
  return false;
}
bool KrResourceSystemExtension::getResource(__KrString *path, __KrString *type, __KrString *id_or_name,
                                            __KrData *&r_value, __KrString *&r_error) {
  return false;
}
bool KrResourceSystemExtension::getResources(__KrString *path, __KrString *type, __KrString *&r_list,
                                             __KrString *&r_error) {
  return false;
}
bool KrResourceSystemExtension::copyResource(__KrString *source, __KrString *destination, __KrString *type,
                                             __KrString *id_or_name, __KrString *new_id, __KrString *&r_error) {
  return false;
}
bool KrResourceSystemExtension::deleteResource(__KrString *path, __KrString *type, __KrString *id_or_name,
                                               __KrString *&r_error) {
  return false;
}
// With no return value, the caller cannot learn that nothing was copied; loadResourceFork and
// saveResourceFork do report it.
void KrResourceSystemExtension::copyResourceFork(__KrString *source, __KrString *destination) {}
bool KrResourceSystemExtension::loadResourceFork(__KrString *path, __KrData *&r_data) { return false; }
bool KrResourceSystemExtension::saveResourceFork(__KrString *path, __KrData *data) { return false; }
bool KrResourceSystemExtension::getProcessType(__KrString *&r_type) { return false; }
bool KrResourceSystemExtension::setProcessType(__KrString *type) { return false; }
// Returns at once even when wait_for_reply is true, as no message was sent that could be answered.
void KrResourceSystemExtension::sendToProgram(__KrString *program, __KrString *event_type, __KrString *message,
                                              bool wait_for_reply) {}
void KrResourceSystemExtension::reply(__KrString *text, __KrString *keyword, bool error) {}
// r_text keeps what the caller put in it, and there is no result to test, unlike
// requestFromProgram below.
void KrResourceSystemExtension::requestEvent(__KrString *text, uint16_t item, __KrString *&r_text) {}
bool KrResourceSystemExtension::requestFromProgram(__KrString *text, __KrString *program, __KrString *&r_text) {
  return false;
}
