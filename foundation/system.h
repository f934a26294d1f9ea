// The system layer: its start and stop, the remembered command line, the
// processor architecture, the thread's last system error, native libraries as
// values, cryptographically strong random data and integers written in a base.
// Shared with the Win32 side, so it uses fixed-width types only.
#pragma once

#include "foundation/value.h"

// Start and stop; the file error types and standard streams start here too.
[[nodiscard]] bool KrSInitialize();
void KrSFinalize();

// The command line. Capture decodes argv as UTF-8; the Windows capture splits
// the process's own command line by the rules of CommandLineToArgvW.
[[nodiscard]] bool KrSCommandLineCapture(uint32_t argc, const char *const *argv);
[[nodiscard]] bool KrSCommandLineCaptureWindows();
// Splits a UTF-16 command line: the program name, then an immutable proper
// list of the arguments.
[[nodiscard]] bool KrSCommandLineSplit(const char16_t *line, uint32_t count, __KrString *&r_name,
                                       __KrProperList *&r_arguments);
[[nodiscard]] bool KrSCommandLineSetName(__KrString *name);
[[nodiscard]] bool KrSCommandLineSetArguments(__KrProperList *arguments);
[[nodiscard]] bool KrSCommandLineSetFilename(__KrString *filename);
[[nodiscard]] bool KrSCommandLineGetName(__KrString *&r_name);
[[nodiscard]] bool KrSCommandLineGetArguments(__KrProperList *&r_arguments);
[[nodiscard]] bool KrSCommandLineGetFilename(__KrString *&r_filename);

[[nodiscard]] bool KrSInfoGetArchitecture(__KrString *&r_architecture);

// The calling thread's last system error. The description is the system's
// own text for the last error (the code argument is not consulted), empty
// when there is no error.
void KrSErrorReset();
uint32_t KrSErrorGetCode();
[[nodiscard]] bool KrSErrorGetDescription(uint32_t code, __KrString *&r_description);

// Native libraries. Load, address and name failures return false with no
// error pending; the caller reports them.
struct __KrSLibrary : __KrCustomValue {};
extern __KrTypeInfo *kKrSLibraryTypeInfo;
[[nodiscard]] bool KrSLibraryCreateWithPath(__KrString *path, __KrSLibrary *&r_library);
[[nodiscard]] bool KrSLibraryCreateWithAddress(const void *address, __KrSLibrary *&r_library);
[[nodiscard]] bool KrSLibraryCopyNativePath(__KrSLibrary *library, __KrString *&r_path);
[[nodiscard]] bool KrSLibraryCopyPath(__KrSLibrary *library, __KrString *&r_path);
// Null, with no error pending, when the symbol is missing.
void *KrSLibraryLookupSymbol(__KrSLibrary *library, __KrString *name);

// Random numbers from the system's cryptographic generator. A failed real
// answers a quiet NaN with the error pending.
[[nodiscard]] bool KrSRandomData(uint32_t count, __KrData *&r_data);
double KrSRandomReal();

// Integers in a base of 2 to 36 (the caller checks the base). The parse only
// ever sets r_invalid, which the caller clears first.
[[nodiscard]] bool KrStringCreateWithIntegerInBase(uint32_t magnitude, bool negative, uint32_t base,
                                                   __KrString *&r_string);
[[nodiscard]] bool KrStringParseIntegerInBase(__KrString *string, uint32_t base, bool &r_negative,
                                              uint32_t &r_magnitude, bool &r_invalid);
