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

// Registers the file and stream error types from two tables and raises errors that pair an error
// code with readable text. The type pointers stay null until the two initialize functions have
// run, so those must come before an error is raised here. Both errno functions first build a
// description and then end in Raise, which decides between the caller's message and the type's
// own.
__KrTypeInfo *kKrSFileIOErrorTypeInfo = nullptr;
__KrTypeInfo *kKrSFileEndOfFileErrorTypeInfo = nullptr;
__KrTypeInfo *kKrSFileInvalidPathErrorTypeInfo = nullptr;
__KrTypeInfo *kKrSStreamIOErrorTypeInfo = nullptr;
__KrTypeInfo *kKrSStreamEndOfFileErrorTypeInfo = nullptr;

namespace {

// Each row holds the address of the pointer to fill, the type's name and its default message. The
// %{path} and %{description} parts name keys of the error's info, so they have to match the keys
// passed when the error is raised.
const KrErrorTypeRow kFileErrors[] = {
    {&kKrSFileIOErrorTypeInfo, "brindlex.lang.FileIOError", "File input/output error for '%{path}': %{description}"},
    {&kKrSFileEndOfFileErrorTypeInfo, "brindlex.lang.EndOfFileError", "End of file '%{path}'"},
    {&kKrSFileInvalidPathErrorTypeInfo, "brindlex.lang.InvalidFilenameError",
     "No valid native path representation for path '%{path}'"},
};

const KrErrorTypeRow kStreamErrors[] = {
    {&kKrSStreamIOErrorTypeInfo, "com.brindlex.stream.IOError", "Stream input/output error: %{description}"},
    {&kKrSStreamEndOfFileErrorTypeInfo, "com.brindlex.stream.EndOfFileError",
     "Reached end of file while reading from stream"},
};

// The C library's text for an error number; 0 is "Unknown error".
bool CreateErrnoDescription(int32_t error_number, __KrString *&r_description) {
  // strerror may reuse its buffer on a later call, so the text goes into a string of its own at
  // once.
  return KrStringCreateWithCString(error_number == 0 ? "Unknown error" : strerror(error_number), r_description);
}

// Null values leave their keys out of the error's info.
bool Raise(__KrTypeInfo *type, __KrString *message, __KrString *path, __KrString *description, uint32_t code,
           __KrString *temp_path) {
  KrAutoValue<__KrNumber> number;
  if (!KrNumberCreateWithUnsignedInteger(code, number.out())) return false;
  // The arguments alternate keys and values and end at a null key, so a null value in the middle
  // does not cut them short.
  if (message == nullptr)
    return KrErrorCreateAndThrow(type, "path", path, "description", description, "error_code", number.get(),
                                 "temp_path", temp_path, nullptr);
  return KrErrorCreateAndThrowWithMessage(type, message, "path", path, "description", description, "error_code",
                                          number.get(), "temp_path", temp_path, nullptr);
}

}  // namespace

bool KrSFileErrorsInitialize() { return KrErrorTypesCreate("file", kFileErrors); }
void KrSFileErrorsFinalize() { KrErrorTypesRelease(kFileErrors); }
bool KrSStreamErrorsInitialize() { return KrErrorTypesCreate("stdio", kStreamErrors); }
void KrSStreamErrorsFinalize() { KrErrorTypesRelease(kStreamErrors); }

bool KrSFileRaiseError(__KrString *path, __KrString *message, __KrString *description, uint32_t code,
                       __KrString *temp_path) {
  return Raise(kKrSFileIOErrorTypeInfo, message, path, description, code, temp_path);
}

bool KrSFileRaiseErrnoError(__KrString *path, __KrString *message, int32_t error_number) {
  KrAutoValue<__KrString> description;
  if (!CreateErrnoDescription(error_number, description.out())) return false;
  // The cast keeps the bits: error number 0 is stored as code 0 with the text "Unknown error", and
  // -1 would be stored as 4294967295.
  return KrSFileRaiseError(path, message, description.get(), static_cast<uint32_t>(error_number));
}

bool KrSStreamRaiseError(__KrString *message, int32_t error_number) {
  KrAutoValue<__KrString> description;
  if (!CreateErrnoDescription(error_number, description.out())) return false;
  return Raise(kKrSStreamIOErrorTypeInfo, message, nullptr, description.get(), static_cast<uint32_t>(error_number),
               nullptr);
}
