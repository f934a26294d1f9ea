// The security domain's message digests: md5Digest, sha1Digest and
// messageDigest over the bytes of data, answered as raw digest bytes.
//
// Each takes the context first and answers whether it succeeded; the digest
// is a new reference owned by the caller. A failure leaves the context in the
// error state with no error number, so that the calling node records its own.
#pragma once

#include "engine/script/exec-context.h"
#include "foundation/foundation.h"

bool KrSecurityEvalMd5Digest(KrExecContext &context, __KrData *data, __KrData *&r_digest);
bool KrSecurityEvalSha1Digest(KrExecContext &context, __KrData *data, __KrData *&r_digest);
// The algorithm by its name, caselessly: "md5", "sha-1", "sha-224",
// "sha-256", "sha-384", "sha-512", "sha3-224", "sha3-256", "sha3-384" or
// "sha3-512"; any other name fails.
bool KrSecurityEvalMessageDigest(KrExecContext &context, __KrData *data, __KrString *algorithm, __KrData *&r_digest);
