// The engine's side of the system interface: starting the one system object,
// forwarding to it, and turning engine paths (forward slashes, relative to the
// current folder) into native ones before each call.
#pragma once

#include "engine/runtime/stream-status.h"
#include "engine/runtime/system-interface.h"

// The platform's system object once start-up has made it; before, and
// without a platform, the engine's own (KrSystemNone).
extern KrServicePointer<KrSystemInterface> KrTheSystem;
extern double KrInfinity;

// The result texts that system services leave for scripts go to the hook,
// which the engine points at its result variable; null clears the result.
extern void (*KrSystemResultHook)(__KrString *text);
void KrSystemSetResult(const char *text);

// Start and end.
bool KrSystemInitialize();
void KrSystemFinalize();
bool KrSystemCreate();
bool KrSystemReinitialize();

// Forwarders.
void KrSystemSetErrno(int32_t value);
int32_t KrSystemGetErrno();
uint32_t KrSystemGetSystemError();
void KrSystemSetAlarm(double seconds);
void KrSystemSleep(double seconds);
double KrSystemGetCurrentTime();
void KrSystemLaunchUrl(__KrString *url);
void KrSystemLaunchDocument(__KrString *document);
bool KrSystemStartProcess(__KrString *name, __KrString *document, uint32_t mode, bool elevated);
void KrSystemCheckProcesses();
void KrSystemCloseProcess(uint16_t index);
void KrSystemKillProcess(int32_t process_id, int32_t signal);
void KrSystemKillAllProcesses();
bool KrSystemGetEnvironmentVariable(__KrString *name, __KrString *&r_value);
void KrSystemSetEnvironmentVariable(__KrString *name, __KrString *value);
void KrSystemUnsetEnvironmentVariable(__KrString *name);
bool KrSystemPathToNative(__KrString *path, __KrString *&r_native);
bool KrSystemPathFromNative(__KrString *native, __KrString *&r_path);
bool KrSystemGetTemporaryFolder(__KrString *&r_path);
bool KrSystemGetDnsServers(__KrProperList *&r_servers);
bool KrSystemListDriverNames(__KrString *&r_names);
bool KrSystemListDrives(__KrString *&r_drives);
uint16_t KrSystemSetUmask(uint16_t mask);
uint32_t KrSystemGetProcessId();
bool KrSystemGetAddress(__KrString *&r_address);
bool KrSystemQueryArchitecture(__KrString *&r_architecture);
double KrSystemGetFreeDiskSpace();
bool KrSystemGetVersion(__KrString *&r_version);
bool KrSystemPollSockets(double timeout, int32_t descriptor);
bool KrSystemIsInteractive(int32_t descriptor);
void KrSystemDoAlternateLanguage(__KrString *script, __KrString *language);
bool KrSystemGetAlternateLanguages(__KrProperList *&r_languages);
bool KrSystemMultibyteToUnicode(uint32_t encoding, const void *bytes, uint32_t count, void *target,
                                uint32_t capacity, uint32_t &r_size);
void KrSystemResetActivityTime();

// Engine paths in, resolved and made native before the call; a path that
// cannot be resolved or converted answers false without calling the system.
bool KrSystemDeleteFile(__KrString *path);
bool KrSystemDeleteFileWithCString(const char *path);
bool KrSystemRenameFile(__KrString *old_path, __KrString *new_path);
bool KrSystemReplaceFile(__KrString *path, __KrString *target);
bool KrSystemBackupFile(__KrString *path, __KrString *backup_path);
bool KrSystemUnbackupFile(__KrString *backup_path, __KrString *path);
bool KrSystemCreateFolder(__KrString *path);
bool KrSystemDeleteFolder(__KrString *path);
bool KrSystemSetCurrentFolder(__KrString *path);
bool KrSystemIsReadOnly(__KrString *path);
bool KrSystemChangePermissions(__KrString *path, uint16_t mode);
bool KrSystemCreateAlias(__KrString *target, __KrString *alias_path);
bool KrSystemResolveAlias(__KrString *path, __KrString *&r_target);
// The results in engine form.
bool KrSystemGetShortFilePath(__KrString *path, __KrString *&r_path);
bool KrSystemGetLongFilePath(__KrString *path, __KrString *&r_path);

// The current folder in engine form; the empty string when it cannot be had.
void KrSystemGetCurrentFolder(__KrString *&r_path);
bool KrSystemPathExists(__KrString *path, bool as_file);
uint16_t KrSystemGetUmask();
bool KrSystemGetSpecialFolder(__KrString *name, __KrString *&r_path);
// Each entry of a folder (engine form), or of the current folder when it is
// null, to the callback; false when the folder cannot be read.
bool KrSystemListFolderEntries(__KrString *folder, KrSystemFolderEntryCallback callback, void *context);
// The files (or the folders, ".." first) of a folder, or of the current folder
// when it is null, one a line; detailed lines are "name,size,,created,
// modified,accessed,,,,permissions," with the name URL-encoded (UTF-8 bytes
// with the flag) and the permissions in three octal digits.
bool KrSystemListFolder(__KrString *folder, bool files, bool detailed, bool utf8_names, __KrString *&r_text);

// Runs the command through the command interpreter and answers its output
// with line-feed line endings (empty when it cannot be made text); a failing
// exit code is left as the result, else the result is cleared. Error when
// the command could not be run.
KrIOStatus KrSystemShell(__KrString *command, __KrString *&r_text);

// The Windows-only services; without the platform's extension the error (or,
// for the media-control string, the result) is "not supported".
bool KrSystemQueryRegistry(__KrString *key, __KrValue *&r_value, __KrString *&r_type, __KrString *&r_error);
bool KrSystemSetRegistry(__KrString *key, __KrValue *value, __KrString *type, __KrString *&r_error);
bool KrSystemDeleteRegistry(__KrString *key, __KrString *&r_error);
bool KrSystemListRegistry(__KrString *key, __KrString *&r_list, __KrString *&r_error);
bool KrSystemSendMciString(__KrString *command, __KrString *&r_result, __KrString *&r_error);

// The services of platforms with resource forks, through their extension.
// Without it (on Windows) the ones with an error output set it to "not
// supported" (value outputs empty) and answer true; the others leave "not
// supported" as the result: loading and saving a fork then answer false, the
// process type and a request to a program true (outputs empty); copying a
// fork does nothing. File paths are engine paths.
bool KrSystemSetResource(__KrString *path, __KrString *type, __KrString *id, __KrString *name, __KrString *flags,
                         __KrData *value, __KrString *&r_error);
bool KrSystemGetResource(__KrString *path, __KrString *type, __KrString *id_or_name, __KrData *&r_value,
                         __KrString *&r_error);
bool KrSystemGetResources(__KrString *path, __KrString *type, __KrString *&r_list, __KrString *&r_error);
bool KrSystemCopyResource(__KrString *source, __KrString *destination, __KrString *type, __KrString *id_or_name,
                          __KrString *new_id, __KrString *&r_error);
bool KrSystemDeleteResource(__KrString *path, __KrString *type, __KrString *id_or_name, __KrString *&r_error);
void KrSystemCopyResourceFork(__KrString *source, __KrString *destination);
bool KrFileLoadResourceFork(__KrString *path, __KrData *&r_data);
bool KrFileSaveResourceFork(__KrString *path, __KrData *data);
bool KrSystemGetProcessType(__KrString *&r_type);
bool KrSystemSetProcessType(__KrString *type);
void KrSystemSendToProgram(__KrString *program, __KrString *event_type, __KrString *message, bool wait_for_reply);
void KrSystemReply(__KrString *text, __KrString *keyword, bool error);
void KrSystemRequestEvent(__KrString *text, uint16_t item, __KrString *&r_text);
bool KrSystemRequestFromProgram(__KrString *text, __KrString *program, __KrString *&r_text);

// Where a program's resources are: with the flag the special folder
// "resources", else the folder of the default stack's file, which the hook
// gives (the file of the stack owning the default stack when the default
// stack has none; false when there is no such file), which the object model
// installs. The empty string when it cannot be had.
extern KrHook<bool(__KrString *&r_path)> KrSystemDefaultStackFileHook;
void KrSystemGetResourcesFolder(bool use_special_folder, __KrString *&r_path);

// Text bytes from one encoding to another; the new bytes (zero-terminated,
// from KrMemoryAllocate) belong to the caller.
bool KrTextNativeToUtf16(const void *bytes, uint32_t length, unsigned char *&r_bytes, uint32_t &r_length);
bool KrTextUtf16ToNative(const void *bytes, uint32_t length, unsigned char *&r_bytes, uint32_t &r_length);
bool KrTextNativeToUtf8(const void *bytes, uint32_t length, unsigned char *&r_bytes, uint32_t &r_length);
bool KrTextUtf8ToNative(const void *bytes, uint32_t length, unsigned char *&r_bytes, uint32_t &r_length);

// Whole files for scripts. Failures leave "can't open file" (also when secure
// mode forbids the disk), "error reading file" or "error writing file" as the
// result; a load that succeeds clears it, a save leaves it as it was.
bool KrFileLoadBinary(__KrString *path, __KrData *&r_data);
bool KrFileSaveBinary(__KrString *path, __KrData *data);
// Text in the encoding of its byte-order mark (native without one), every
// line ending a line feed; saved as native bytes with CR LF line endings.
bool KrFileLoadText(__KrString *path, __KrString *&r_string);
bool KrFileSaveText(__KrString *path, __KrString *string);
