// The system layer's start and stop, and what it asks of Windows directly:
// the process's command line, the thread's last error, native libraries and
// the CryptoAPI random generator.
#include "foundation/system-win32.h"

#include <wincrypt.h>

#include <cmath>
#include <cstring>

#include "foundation/data.h"
#include "foundation/error.h"
#include "foundation/file-private.h"
#include "foundation/file.h"
#include "foundation/hash.h"
#include "foundation/memory.h"
#include "foundation/name.h"
#include "foundation/proper-list.h"
#include "foundation/string.h"
#include "foundation/system-private.h"
#include "foundation/system.h"
#include "foundation/typeinfo.h"

// Puts Win32 modules, errors, random bytes and the process's command line behind the foundation's
// own values. A library value carries one HMODULE in its payload and owns one loader reference,
// which DestroyLibrary gives back. KrSInitialize has to run before a library is created, because
// CreateLibrary needs the type info held in this variable. Both random functions draw through
// FillRandom, and the error functions work on the calling thread's last-error slot.
__KrTypeInfo *kKrSLibraryTypeInfo = nullptr;

namespace {

// Returns a reference into the payload so that CreateLibrary can fill it in. The casts are
// unchecked: the value must have been made with kKrSLibraryTypeInfo.
HMODULE &ModuleOf(__KrValue *library) {
  return *static_cast<HMODULE *>(KrCustomValuePayload(static_cast<__KrCustomValue *>(library)));
}

void DestroyLibrary(__KrValue *library) {
  if (ModuleOf(library) != nullptr) FreeLibrary(ModuleOf(library));
}

// The loader gives a loaded module one handle, so values made separately for it, one by path and
// one by address, compare equal.
bool IsEqualLibrary(__KrValue *library, __KrValue *other) { return ModuleOf(library) == ModuleOf(other); }

uint32_t HashLibrary(__KrValue *library) { return KrHashPointer(ModuleOf(library)) != 0 ? 1 : 0; }

bool DescribeLibrary(__KrValue *, __KrString *&) { return false; }

const KrValueCustomCallbacks kLibraryCallbacks = {
    0, DestroyLibrary, nullptr, IsEqualLibrary, HashLibrary, DescribeLibrary, nullptr, nullptr,
};

// Wraps a module whose reference the caller holds; the value takes it over.
bool CreateLibrary(HMODULE module, __KrSLibrary *&r_library) {
  __KrCustomValue *value;
  if (!KrValueCreateCustom(kKrSLibraryTypeInfo, sizeof(HMODULE), value)) {
    // The reference is dropped here on failure, so callers never free the module themselves,
    // whatever this returns.
    FreeLibrary(module);
    return false;
  }
  ModuleOf(value) = module;
  r_library = static_cast<__KrSLibrary *>(value);
  return true;
}

bool CreateLibraryTypeInfo() {
  KrAutoValue<__KrName> name;
  const char *text = "brindlex.system.Library";
  return KrNameCreateWithNativeChars(text, static_cast<uint32_t>(strlen(text)), name.out()) &&
         KrNamedCustomTypeInfoCreate(name.get(), kKrNullTypeInfo, &kLibraryCallbacks, kKrSLibraryTypeInfo);
}

// One request to a fresh CryptoAPI context; the context is never kept.
bool FillRandom(void *bytes, uint32_t count) {
  HCRYPTPROV provider;
  if (!CryptAcquireContextW(&provider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT | CRYPT_SILENT))
    return KrErrorThrowGeneric(KrSTR("Failed to generate random data: failed to acquire cryptographic context"));
  bool filled = CryptGenRandom(provider, count, static_cast<BYTE *>(bytes));
  // Released before the result is looked at, so a failed draw gives the context back too.
  CryptReleaseContext(provider, 0);
  if (!filled) return KrErrorThrowGeneric(KrSTR("Failed to generate random data"));
  return true;
}

}  // namespace

bool KrSInitialize() {
  KrSCommandLineClear();
  if (!KrSFileErrorsInitialize()) return false;
  KrSStandardStreamsClear();
  return KrSStreamErrorsInitialize() && CreateLibraryTypeInfo();
}

void KrSFinalize() {
  // The type info made last in KrSInitialize goes first, and the stream errors go before the file
  // errors set up ahead of them.
  KrValueRelease(kKrSLibraryTypeInfo);
  kKrSLibraryTypeInfo = nullptr;
  KrSStandardStreamsClear();
  KrSStreamErrorsFinalize();
  KrSFileErrorsFinalize();
  KrSCommandLineClear();
}

bool KrSCommandLineCaptureWindows() {
  const WCHAR *line = GetCommandLineW();
  KrAutoValue<__KrString> name;
  KrAutoValue<__KrProperList> arguments;
  if (!KrSCommandLineSplit(KrSUnits(line), static_cast<uint32_t>(lstrlenW(line)), name.out(), arguments.out()))
    return false;
  return KrSCommandLineSetName(name.get()) && KrSCommandLineSetArguments(arguments.get());
}

void KrSErrorReset() { SetLastError(ERROR_SUCCESS); }

uint32_t KrSErrorGetCode() { return GetLastError(); }

bool KrSErrorCopySystemMessage(uint32_t code, __KrString *&r_message) {
  WCHAR *buffer = nullptr;
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the buffer argument is really the address of a pointer,
  // hence the cast, and the block it receives must go back through LocalFree.
  // FORMAT_MESSAGE_IGNORE_INSERTS leaves markers such as %1 as text, since no arguments are passed
  // for them.
  DWORD count = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                   FORMAT_MESSAGE_IGNORE_INSERTS,
                               nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                               reinterpret_cast<WCHAR *>(&buffer), 0, nullptr);
  if (count == 0) return false;
  bool created = KrStringCreateWithChars(KrSUnits(buffer), count, r_message);
  LocalFree(buffer);
  return created;
}

bool KrSErrorGetDescription(uint32_t, __KrString *&r_description) {
  // Read before anything else, since a later system call may overwrite the slot.
  DWORD code = GetLastError();
  if (code != ERROR_SUCCESS && KrSErrorCopySystemMessage(code, r_description)) return true;
  // A pending error means the copy itself failed. Without one the system merely has no text for
  // the code, and the description is empty, as it is for ERROR_SUCCESS.
  if (KrErrorIsPending()) return false;
  return KrStringCopy(kKrEmptyString, r_description);
}

bool KrSLibraryCreateWithPath(__KrString *path, __KrSLibrary *&r_library) {
  KrAutoValue<__KrString> native;
  char16_t *units;
  if (!KrSFilePathToNative(path, native.out()) || !KrStringConvertToWString(native.get(), units)) return false;
  HMODULE module = LoadLibraryExW(KrSWide(units), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  KrMemoryDeallocate(units);
  return module != nullptr && CreateLibrary(module, r_library);
}

bool KrSLibraryCreateWithAddress(const void *address, __KrSLibrary *&r_library) {
  HMODULE module;
  // With this flag the name argument is taken as an address inside the module, not as text. The
  // call also adds a reference to the module, which the new value then owns.
  if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, static_cast<const char *>(address), &module))
    return false;
  return CreateLibrary(module, r_library);
}

bool KrSLibraryCopyNativePath(__KrSLibrary *library, __KrString *&r_path) {
  constexpr uint32_t kStep = 260;
  // Sizes run 261, 521, 781 and so on; the last attempt asks for 4294967041 units, which still
  // fits in 32 bits.
  constexpr uint32_t kMostAttempts = 16519104;
  uint32_t size = kStep + 1;
  for (uint32_t attempt = 0; attempt < kMostAttempts; ++attempt, size += kStep) {
    WCHAR *buffer;
    if (!KrMemoryNewArray(size, buffer)) return false;
    buffer[size - 1] = 0;
    // A stale error from before the call must not read as this call's.
    SetLastError(ERROR_SUCCESS);
    DWORD count = GetModuleFileNameW(ModuleOf(library), buffer, size);
    DWORD error = GetLastError();
    // A path of 260 units fits the first buffer with its terminator. One of 261 fills it, so count
    // equals size and the next attempt has 521 units.
    bool truncated = error == ERROR_INSUFFICIENT_BUFFER || count >= size;
    bool created = !truncated && count != 0 && error == ERROR_SUCCESS &&
                   KrStringCreateWithChars(KrSUnits(buffer), count, r_path);
    KrMemoryDeleteArray(buffer);
    if (!truncated) return created;
  }
  return false;
}

bool KrSLibraryCopyPath(__KrSLibrary *library, __KrString *&r_path) {
  KrAutoValue<__KrString> native;
  return KrSLibraryCopyNativePath(library, native.out()) && KrSFilePathFromNative(native.get(), r_path);
}

void *KrSLibraryLookupSymbol(__KrSLibrary *library, __KrString *name) {
  char *chars;
  uint32_t count;
  if (!KrStringConvertToNative(name, chars, count)) return nullptr;
  void *address = reinterpret_cast<void *>(GetProcAddress(ModuleOf(library), chars));
  KrMemoryDeallocate(chars);
  return address;
}

bool KrSRandomData(uint32_t count, __KrData *&r_data) {
  if (count == 0) return KrDataCreateWithBytes(nullptr, 0, r_data);
  void *bytes;
  if (!KrMemoryAllocate(count, bytes)) return false;
  // A successful create takes the block over; after either failure it is still held here and is
  // freed below.
  if (FillRandom(bytes, count) && KrDataCreateWithBytesAndRelease(bytes, count, r_data)) return true;
  KrMemoryDeallocate(bytes);
  return false;
}

double KrSRandomReal() {
  double drawn;
  // A zero draw would give -1, outside [0, 1): it is drawn again, as the
  // infinities and NaNs are.
  do {
    if (!FillRandom(&drawn, sizeof drawn)) {
      uint64_t quiet_nan = 0xFFF8000000000000u;
      std::memcpy(&drawn, &quiet_nan, sizeof drawn);
      return drawn;
    }
  } while (!std::isfinite(drawn) || drawn == 0);
  int exponent;
  // frexp gives a fraction in [0.5, 1), which this stretches to [0, 1). A draw of -6.0 becomes 6.0
  // = 0.75 * 2^3, and 2 * 0.75 - 1 = 0.5; sign and exponent are dropped.
  return 2 * std::frexp(std::fabs(drawn), &exponent) - 1;
}
