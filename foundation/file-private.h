// What the file part of the system layer shares with KrSInitialize.
#pragma once

#include "foundation/value.h"

// The file error types and the stream error types, made and released as
// groups in the order KrSInitialize and KrSFinalize need.
[[nodiscard]] bool KrSFileErrorsInitialize();
void KrSFileErrorsFinalize();
[[nodiscard]] bool KrSStreamErrorsInitialize();
void KrSStreamErrorsFinalize();
// Releases the cached standard stream values.
void KrSStandardStreamsClear();

// Raises a file error of the input/output type with the given description;
// a temporary path, when given, is added as "temp_path".
bool KrSFileRaiseError(__KrString *path, __KrString *message, __KrString *description, uint32_t code,
                       __KrString *temp_path = nullptr);
