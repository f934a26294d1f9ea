// The registry and resource functions of the files domain. Registry paths
// are root\key\value-name; reading needs the registryRead category of secure
// mode, writing the registryWrite category (682 when restricted). Each empties
// the result on success; what the registry refused becomes the result, the
// value then empty and the boolean forms false.
#pragma once

#include "engine/script/exec-context.h"
#include "foundation/foundation.h"

bool KrFilesEvalQueryRegistry(KrExecContext &context, __KrString *path, __KrValue *&r_value);
// The type name ("string", "dword", "none", ...) goes out beside the value.
bool KrFilesEvalQueryRegistryWithType(KrExecContext &context, __KrString *path, __KrValue *&r_value,
                                      __KrString *&r_type);
// The value is stored as text for the text types, else as bytes; an empty
// value removes the value name.
bool KrFilesEvalSetRegistry(KrExecContext &context, __KrString *path, __KrValue *value, bool &r_done);
bool KrFilesEvalSetRegistryWithType(KrExecContext &context, __KrString *path, __KrValue *value, __KrString *type,
                                    bool &r_done);
// Deletes the key the path names, with everything under it.
bool KrFilesEvalDeleteRegistry(KrExecContext &context, __KrString *path, bool &r_done);
// The key's subkeys, one a line.
bool KrFilesEvalListRegistry(KrExecContext &context, __KrString *path, __KrString *&r_list);

// The resource functions need the disk; where the platform has no resources
// they answer empty with the result "not supported".
bool KrFilesEvalCopyResource(KrExecContext &context, __KrString *source, __KrString *destination, __KrString *type,
                             __KrString *id_or_name, __KrString *new_id, __KrValue *&r_value);
bool KrFilesEvalDeleteResource(KrExecContext &context, __KrString *file, __KrString *type, __KrString *id_or_name,
                               __KrValue *&r_value);
bool KrFilesEvalGetResource(KrExecContext &context, __KrString *file, __KrString *type, __KrString *id_or_name,
                            __KrValue *&r_value);
bool KrFilesEvalGetResources(KrExecContext &context, __KrString *file, __KrString *type, __KrValue *&r_value);
bool KrFilesEvalSetResource(KrExecContext &context, __KrString *file, __KrString *type, __KrString *id,
                            __KrString *name, __KrString *flags, __KrValue *value, __KrValue *&r_value);
