// The uuid function's body: random (version 4) and name-based (version 3
// with MD5, version 5 with SHA-1) identifiers in their 36-character text form.
#pragma once

#include <cstdint>

#include "engine/script/exec-context.h"
#include "foundation/foundation.h"

enum KrUuidKind : uint8_t {
  kKrUuidKindRandom,
  kKrUuidKindMd5,
  kKrUuidKindSha1,
};

// A random uuid ignores the namespace and the name (both may be null); a
// name-based one raises 787 for a namespace that is not a uuid in text form,
// and a random one 789 when the system has no random bytes. The text is a
// new reference owned by the caller.
bool KrEngineEvalUuid(KrExecContext &context, KrUuidKind kind, __KrString *namespace_id, __KrString *name,
                      __KrString *&r_uuid);
