// The error types of files and streams, and the raising of errors that carry
// a C library error number.
#include <cstring>

#include "foundation/error.h"
#include "foundation/file-private.h"
#include "foundation/file.h"
#include "foundation/name.h"
#include "foundation/number.h"
#include "foundation/string.h"
#include "foundation/typeinfo.h"

__KrTypeInfo *kKrSFileIOErrorTypeInfo = nullptr;
__KrTypeInfo *kKrSFileEndOfFileErrorTypeInfo = nullptr;
__KrTypeInfo *kKrSFileInvalidPathErrorTypeInfo = nullptr;
__KrTypeInfo *kKrSStreamIOErrorTypeInfo = nullptr;
__KrTypeInfo *kKrSStreamEndOfFileErrorTypeInfo = nullptr;

namespace {

struct ErrorType {
  __KrTypeInfo **slot;
  const char *name;
  const char *domain;
  const char *message;
};

const ErrorType kFileErrors[] = {
    {&kKrSFileIOErrorTypeInfo, "brindlex.lang.FileIOError", "file",
     "File input/output error for '%{path}': %{description}"},
    {&kKrSFileEndOfFileErrorTypeInfo, "brindlex.lang.EndOfFileError", "file", "End of file '%{path}'"},
    {&kKrSFileInvalidPathErrorTypeInfo, "brindlex.lang.InvalidFilenameError", "file",
     "No valid native path representation for path '%{path}'"},
};

const ErrorType kStreamErrors[] = {
    {&kKrSStreamIOErrorTypeInfo, "com.brindlex.stream.IOError", "stdio",
     "Stream input/output error: %{description}"},
    {&kKrSStreamEndOfFileErrorTypeInfo, "com.brindlex.stream.EndOfFileError", "stdio",
     "Reached end of file while reading from stream"},
};

template <size_t N>
bool CreateTypes(const ErrorType (&types)[N]) {
  for (const ErrorType &type : types) {
    KrAutoValue<__KrName> name;
    KrAutoValue<__KrName> domain;
    KrAutoValue<__KrString> message;
    if (!KrNameCreateWithNativeChars(type.name, static_cast<uint32_t>(strlen(type.name)), name.out()) ||
        !KrNameCreateWithNativeChars(type.domain, static_cast<uint32_t>(strlen(type.domain)), domain.out()) ||
        !KrStringCreateWithCString(type.message, message.out()) ||
        !KrNamedErrorTypeInfoCreate(name.get(), domain.get(), message.get(), *type.slot))
      return false;
  }
  return true;
}

template <size_t N>
void ReleaseTypes(const ErrorType (&types)[N]) {
  for (size_t i = N; i > 0; --i) {
    KrValueRelease(*types[i - 1].slot);
    *types[i - 1].slot = nullptr;
  }
}

// The C library's text for an error number; 0 is "Unknown error".
bool CreateErrnoDescription(int32_t error_number, __KrString *&r_description) {
  return KrStringCreateWithCString(error_number == 0 ? "Unknown error" : strerror(error_number), r_description);
}

// Null values leave their keys out of the error's info.
bool Raise(__KrTypeInfo *type, __KrString *message, __KrString *path, __KrString *description, uint32_t code,
           __KrString *temp_path) {
  KrAutoValue<__KrNumber> number;
  if (!KrNumberCreateWithUnsignedInteger(code, number.out())) return false;
  if (message == nullptr)
    return KrErrorCreateAndThrow(type, "path", path, "description", description, "error_code", number.get(),
                                 "temp_path", temp_path, nullptr);
  return KrErrorCreateAndThrowWithMessage(type, message, "path", path, "description", description, "error_code",
                                          number.get(), "temp_path", temp_path, nullptr);
}

}  // namespace

bool KrSFileErrorsInitialize() { return CreateTypes(kFileErrors); }
void KrSFileErrorsFinalize() { ReleaseTypes(kFileErrors); }
bool KrSStreamErrorsInitialize() { return CreateTypes(kStreamErrors); }
void KrSStreamErrorsFinalize() { ReleaseTypes(kStreamErrors); }

bool KrSFileRaiseError(__KrString *path, __KrString *message, __KrString *description, uint32_t code,
                       __KrString *temp_path) {
  return Raise(kKrSFileIOErrorTypeInfo, message, path, description, code, temp_path);
}

bool KrSFileRaiseErrnoError(__KrString *path, __KrString *message, int32_t error_number) {
  KrAutoValue<__KrString> description;
  if (!CreateErrnoDescription(error_number, description.out())) return false;
  return KrSFileRaiseError(path, message, description.get(), static_cast<uint32_t>(error_number));
}

bool KrSStreamRaiseError(__KrString *message, int32_t error_number) {
  KrAutoValue<__KrString> description;
  if (!CreateErrnoDescription(error_number, description.out())) return false;
  return Raise(kKrSStreamIOErrorTypeInfo, message, nullptr, description.get(), static_cast<uint32_t>(error_number),
               nullptr);
}
