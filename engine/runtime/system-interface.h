// The engine's one door to the operating system: time, environment, files and
// folders, native paths, processes, character sets and sockets. The platform
// layer derives from it; the engine reaches it through KrTheSystem and the
// wrappers of system.h. Shared with the Win32 side: fixed-width types only.
#pragma once

#include "engine/runtime/wiring.h"
#include "foundation/data.h"
#include "foundation/proper-list.h"
#include "foundation/string.h"

class KrStream;

// One entry of a folder listing. Times are seconds since 1970-01-01 UTC.
struct KrSystemFolderEntry {
  __KrString *name;
  uint64_t data_size;
  uint64_t resource_size;
  uint32_t creation_time;
  uint32_t modification_time;
  uint32_t access_time;
  uint32_t backup_time;
  uint32_t user_id;
  uint32_t group_id;
  uint32_t permissions;
  uint32_t reserved;
  uint64_t file_type;
  bool is_folder;
};

// The listing goes on whatever the callback answers.
using KrSystemFolderEntryCallback = bool (*)(void *context, const KrSystemFolderEntry &entry);

// Which standard stream openStandardStream opens.
enum KrSystemStandardStream : int32_t {
  kKrSystemStandardInput = -10,
  kKrSystemStandardOutput = -11,
  kKrSystemStandardError = -12,
};

// File opening modes.
enum KrSystemFileMode : uint32_t {
  kKrSystemFileRead = 0,
  kKrSystemFileWrite = 1,
  kKrSystemFileUpdate = 2,
  kKrSystemFileAppend = 3,
  kKrSystemFileNew = 4,
  // Writes a file where there is none yet, which no one else may open while
  // it is written and which goes again when it is closed, or when the
  // process dies, unless it was kept first (KrStreamKeepFile).
  kKrSystemFileProvisional = 5,
};

// The extension kinds getExtension answers.
enum KrSystemExtensionKind : uint32_t {
  kKrSystemResourceExtension = 0,
  kKrSystemWin32Extension = 1,
};

// Paths are native unless a comment says engine form. Out strings and data
// belong to the caller. An operation a platform does not provide fails: the
// base answers false, null or 0 and does nothing.
class KrSystemInterface {
 public:
  virtual void *getExtension(uint32_t kind);
  virtual bool initialize();
  virtual void finalize();
  virtual void writeDebugOutput(__KrString *text);
  virtual double getCurrentTime();
  virtual bool getSystemVersion(__KrString *&r_version);
  virtual bool getArchitecture(__KrString *&r_architecture);
  virtual bool getAddress(__KrString *&r_address);
  virtual uint32_t getProcessId();
  virtual void setAlarm(double seconds);
  virtual void sleep(double seconds);
  // A null value removes the variable.
  virtual void setEnvironmentVariable(__KrString *name, __KrString *value);
  virtual bool getEnvironmentVariable(__KrString *name, __KrString *&r_value);
  virtual bool createFolder(__KrString *path);
  virtual bool deleteFolder(__KrString *path);
  virtual bool deleteFile(__KrString *path);
  virtual bool renameFileOrFolder(__KrString *old_path, __KrString *new_path);
  // Moves a file onto a path in one step, replacing the file there; false
  // where none can be replaced so (a folder, a read-only file, one in use).
  virtual bool replaceFile(__KrString *path, __KrString *target);
  virtual bool backupFile(__KrString *path, __KrString *backup_path);
  // Both paths in engine form.
  virtual bool unbackupFile(__KrString *backup_path, __KrString *path);
  virtual bool createAlias(__KrString *target, __KrString *alias_path);
  // The target in engine form.
  virtual bool resolveAlias(__KrString *alias_path, __KrString *&r_target);
  virtual bool getCurrentFolder(__KrString *&r_path);
  virtual bool setCurrentFolder(__KrString *path);
  virtual bool getSpecialFolder(__KrString *name, __KrString *&r_path);
  virtual double getFreeDiskSpace();
  virtual bool listDriverNames(__KrString *&r_names);
  virtual bool listDrives(__KrString *&r_drives);
  virtual bool fileExists(__KrString *path);
  virtual bool folderExists(__KrString *path);
  virtual bool isReadOnly(__KrString *path);
  virtual bool changePermissions(__KrString *path, uint16_t permissions);
  virtual uint16_t setUmask(uint16_t mask);
  virtual KrStream *openFile(__KrString *path, uint32_t mode);
  virtual KrStream *openFileOrDevice(__KrString *path, uint32_t mode, bool map);
  virtual KrStream *openStandardStream(int32_t which);
  virtual KrStream *openFileMapped(__KrString *path, uint32_t mode);
  // In engine form; the file is not created.
  virtual bool getTemporaryFileName(__KrString *&r_path);
  // A null folder lists the current folder.
  virtual bool listFolderEntries(__KrString *folder, KrSystemFolderEntryCallback callback, void *context);
  // From engine form, and back.
  virtual bool pathToNative(__KrString *path, __KrString *&r_native);
  virtual bool pathFromNative(__KrString *native, __KrString *&r_path);
  virtual bool resolvePath(__KrString *path, __KrString *&r_resolved);
  virtual bool getLongFilePath(__KrString *path, __KrString *&r_long_path);
  virtual bool getShortFilePath(__KrString *path, __KrString *&r_short_path);
  virtual bool shell(__KrString *command, __KrData *&r_output, int32_t &r_exit_code);
  // Bytes produced, or needed when the target is null.
  virtual uint32_t convertCharset(const void *source, uint32_t source_size, void *target, uint32_t target_size,
                                  uint32_t from_charset, uint32_t to_charset);
  virtual bool multibyteToUnicode(uint32_t encoding, const void *bytes, uint32_t count, void *target,
                                  uint32_t capacity, uint32_t &r_size);
  virtual void checkProcesses();
  virtual uint32_t getSystemError();
  virtual bool startProcess(__KrString *name, __KrString *document, uint32_t mode, bool elevated);
  virtual void closeProcess(uint16_t index);
  virtual void killProcess(int32_t process_id, int32_t signal);
  virtual void killAllProcesses();
  virtual bool pollSockets(double timeout, int32_t descriptor);
  virtual bool isInteractive(int32_t descriptor);
  virtual int32_t getErrno();
  virtual void setErrno(int32_t value);
  virtual void launchUrl(__KrString *url);
  virtual void launchDocument(__KrString *document);
  virtual void doAlternateLanguage(__KrString *script, __KrString *language);
  virtual bool getAlternateLanguages(__KrProperList *&r_languages);
  virtual bool getDnsServers(__KrProperList *&r_servers);
  virtual void showMessageBox(__KrString *title, __KrString *message);
  // Absolute against the current folder.
  virtual bool resolveNativePath(__KrString *path, __KrString *&r_path);

 protected:
  ~KrSystemInterface() = default;
};

// The Windows-only services, the second interface of the Windows system
// object. Out errors are texts, empty on success; the base fails as above.
class KrWin32SystemExtension {
 public:
  virtual bool sendMciString(__KrString *command, __KrString *&r_result, __KrString *&r_error);
  virtual bool queryRegistry(__KrString *key, __KrValue *&r_value, __KrString *&r_type, __KrString *&r_error);
  virtual bool setRegistry(__KrString *key, __KrValue *value, __KrString *type, __KrString *&r_error);
  virtual bool deleteRegistry(__KrString *key, __KrString *&r_error);
  virtual bool listRegistry(__KrString *key, __KrString *&r_list, __KrString *&r_error);
  // Re-anchors the time base on the wall clock.
  virtual void resetTimeBase();

 protected:
  ~KrWin32SystemExtension() = default;
};

// Resources, resource forks, the process type and events between programs:
// the services of platforms with resource forks, which Windows lacks. Paths
// are native; out errors are texts, empty on success; the base fails as above.
class KrResourceSystemExtension {
 public:
  virtual bool setResource(__KrString *path, __KrString *type, __KrString *id, __KrString *name,
                           __KrString *flags, __KrData *value, __KrString *&r_error);
  virtual bool getResource(__KrString *path, __KrString *type, __KrString *id_or_name, __KrData *&r_value,
                           __KrString *&r_error);
  virtual bool getResources(__KrString *path, __KrString *type, __KrString *&r_list, __KrString *&r_error);
  virtual bool copyResource(__KrString *source, __KrString *destination, __KrString *type,
                            __KrString *id_or_name, __KrString *new_id, __KrString *&r_error);
  virtual bool deleteResource(__KrString *path, __KrString *type, __KrString *id_or_name, __KrString *&r_error);
  virtual void copyResourceFork(__KrString *source, __KrString *destination);
  virtual bool loadResourceFork(__KrString *path, __KrData *&r_data);
  virtual bool saveResourceFork(__KrString *path, __KrData *data);
  virtual bool getProcessType(__KrString *&r_type);
  virtual bool setProcessType(__KrString *type);
  // The event type is the 8-character event class and id.
  virtual void sendToProgram(__KrString *program, __KrString *event_type, __KrString *message, bool wait_for_reply);
  // A null keyword replies with the text; error replies with an error.
  virtual void reply(__KrString *text, __KrString *keyword, bool error);
  virtual void requestEvent(__KrString *text, uint16_t item, __KrString *&r_text);
  virtual bool requestFromProgram(__KrString *text, __KrString *program, __KrString *&r_text);

 protected:
  ~KrResourceSystemExtension() = default;
};

// The maker of the platform's system object, installed by the program before
// start-up; the object is made once, in place of KrSystemNone, and never
// deleted. Where it makes none (KrSystemInterfaceCreateNone, without a
// platform layer, answers KrSystemNone) start-up fails.
extern KrHook<KrSystemInterface *()> KrTheSystemInterfaceFactory;
KrSystemInterface *KrSystemInterfaceCreateNone();
// The engine without a platform's system object, which every program
// installs as KrTheSystem until start-up makes the platform's: each service
// fails as the interface's base does (no file, folder, environment variable,
// process or charset), and the clock is the C++ library's.
KrSystemInterface *KrSystemNone();
