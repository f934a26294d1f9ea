// The Windows system object and the process-wide state it keeps. Its
// operations are spread over the system-*-win32.cpp files by concern.
#pragma once

#include "engine/runtime/stream.h"
#include "engine/runtime/system-interface.h"

// The Windows system object, made once and never deleted: the program
// installs this as the runtime's system-object factory.
KrSystemInterface *KrSystemInterfaceCreate();

// The three standard streams, which initialize opens (again, when it runs
// again) over the process's standard handles; null for a handle the
// process lacks.
inline KrStream *&KrStdinStream = KrStandardInputStream;
inline KrStream *&KrStdoutStream = KrStandardOutputStream;
inline KrStream *&KrStderrStream = KrStandardErrorStream;

class KrWin32SystemInterface final : public KrSystemInterface, public KrWin32SystemExtension {
 public:
  void *getExtension(uint32_t kind) override;
  bool initialize() override;
  void finalize() override;
  void writeDebugOutput(__KrString *text) override;
  double getCurrentTime() override;
  bool getSystemVersion(__KrString *&r_version) override;
  bool getArchitecture(__KrString *&r_architecture) override;
  uint32_t getProcessId() override;
  void setAlarm(double seconds) override;
  void sleep(double seconds) override;
  void setEnvironmentVariable(__KrString *name, __KrString *value) override;
  bool getEnvironmentVariable(__KrString *name, __KrString *&r_value) override;
  bool createFolder(__KrString *path) override;
  bool deleteFolder(__KrString *path) override;
  bool deleteFile(__KrString *path) override;
  bool renameFileOrFolder(__KrString *old_path, __KrString *new_path) override;
  bool replaceFile(__KrString *path, __KrString *target) override;
  bool backupFile(__KrString *path, __KrString *backup_path) override;
  bool unbackupFile(__KrString *backup_path, __KrString *path) override;
  bool createAlias(__KrString *target, __KrString *alias_path) override;
  bool resolveAlias(__KrString *alias_path, __KrString *&r_target) override;
  bool getCurrentFolder(__KrString *&r_path) override;
  bool setCurrentFolder(__KrString *path) override;
  bool getSpecialFolder(__KrString *name, __KrString *&r_path) override;
  double getFreeDiskSpace() override;
  bool listDriverNames(__KrString *&r_names) override;
  bool listDrives(__KrString *&r_drives) override;
  bool fileExists(__KrString *path) override;
  bool folderExists(__KrString *path) override;
  bool isReadOnly(__KrString *path) override;
  bool changePermissions(__KrString *path, uint16_t permissions) override;
  uint16_t setUmask(uint16_t mask) override;
  KrStream *openFile(__KrString *path, uint32_t mode) override;
  KrStream *openFileOrDevice(__KrString *path, uint32_t mode, bool map) override;
  KrStream *openStandardStream(int32_t which) override;
  KrStream *openFileMapped(__KrString *path, uint32_t mode) override;
  bool getTemporaryFileName(__KrString *&r_path) override;
  bool listFolderEntries(__KrString *folder, KrSystemFolderEntryCallback callback, void *context) override;
  bool pathToNative(__KrString *path, __KrString *&r_native) override;
  bool pathFromNative(__KrString *native, __KrString *&r_path) override;
  bool resolvePath(__KrString *path, __KrString *&r_resolved) override;
  bool getLongFilePath(__KrString *path, __KrString *&r_long_path) override;
  bool getShortFilePath(__KrString *path, __KrString *&r_short_path) override;
  bool shell(__KrString *command, __KrData *&r_output, int32_t &r_exit_code) override;
  bool startProcess(__KrString *name, __KrString *document, uint32_t mode, bool elevated) override;
  void checkProcesses() override;
  void closeProcess(uint16_t index) override;
  void killProcess(int32_t process_id, int32_t signal) override;
  void killAllProcesses() override;
  uint32_t convertCharset(const void *source, uint32_t source_size, void *target, uint32_t target_size,
                          uint32_t from_charset, uint32_t to_charset) override;
  bool multibyteToUnicode(uint32_t encoding, const void *bytes, uint32_t count, void *target, uint32_t capacity,
                          uint32_t &r_size) override;
  uint32_t getSystemError() override;
  bool isInteractive(int32_t descriptor) override;
  int32_t getErrno() override;
  void setErrno(int32_t value) override;
  void launchUrl(__KrString *url) override;
  void launchDocument(__KrString *document) override;
  void showMessageBox(__KrString *title, __KrString *message) override;
  bool resolveNativePath(__KrString *path, __KrString *&r_path) override;
  bool getDnsServers(__KrProperList *&r_servers) override;
  void doAlternateLanguage(__KrString *script, __KrString *language) override;
  bool getAlternateLanguages(__KrProperList *&r_languages) override;

  bool sendMciString(__KrString *command, __KrString *&r_result, __KrString *&r_error) override;
  bool queryRegistry(__KrString *key, __KrValue *&r_value, __KrString *&r_type, __KrString *&r_error) override;
  bool setRegistry(__KrString *key, __KrValue *value, __KrString *type, __KrString *&r_error) override;
  bool deleteRegistry(__KrString *key, __KrString *&r_error) override;
  bool listRegistry(__KrString *key, __KrString *&r_list, __KrString *&r_error) override;
  void resetTimeBase() override;
};

// The Windows major version shifted left by 8, or-ed with the minor version.
extern uint32_t KrWindowsVersion;
// The command interpreter the shell command runs.
extern __KrString *KrShellCommand;
// The settings of serial ports (the engine global KrSerialControlString)
// before the engine has set them.
constexpr const char *kKrSerialControlDefault = "baud=9600 parity=N data=8 stop=1";
// Set by the periodic alarm; the screen's abort-key check clears it.
extern volatile bool KrAlarmFired;
// Stops the alarm's timer for good, as the system's finalisation does.
void KrWin32StopAlarm();
// The time base: the wall-clock seconds and the millisecond tick count at the
// anchor (0 ticks: not anchored), and the last time computed from the ticks.
extern double KrTimeBaseSeconds;
extern uint32_t KrTimeBaseTicks;
extern double KrLastTime;


// The engine charset of a Windows language id: the first charset mapped to
// it, or 0.
uint32_t KrCharsetFromLocale(uint16_t language);
