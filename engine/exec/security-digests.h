// The security domain's message digests: md5Digest, sha1Digest and
// messageDigest over the bytes of data, answered as raw digest bytes.
//
// Each takes the context first and answers whether it succeeded; the digest
// is a new reference owned by the caller. A failure leaves the context in the
// error state with no error number, so that the calling node records its own.
#pragma once

#include <cstdint>

#include "engine/script/exec-context.h"
#include "foundation/digest.h"
#include "foundation/foundation.h"

bool KrSecurityEvalMd5Digest(KrExecContext &context, __KrData *data, __KrData *&r_digest);
bool KrSecurityEvalSha1Digest(KrExecContext &context, __KrData *data, __KrData *&r_digest);
// The algorithm by its name, caselessly: "md5", "sha-1", "sha-224",
// "sha-256", "sha-384", "sha-512", "sha3-224", "sha3-256", "sha3-384" or
// "sha3-512"; any other name fails.
bool KrSecurityEvalMessageDigest(KrExecContext &context, __KrData *data, __KrString *algorithm, __KrData *&r_digest);

// A running MD5, owned by its user, for digests of data that arrives in
// pieces (the project capsule). An update of 0 bytes or fewer changes nothing;
// copying the digest leaves the state running.
using KrMD5State = KrMd5Context;

inline void KrMD5Init(KrMD5State &state) { KrMd5Init(state); }
inline void KrMD5Update(KrMD5State &state, const void *bytes, int64_t length) { KrMd5Update(state, bytes, length); }
inline void KrMD5CopyDigest(const KrMD5State &state, uint8_t r_digest[kKrMd5DigestSize]) { KrMd5Peek(state, r_digest); }
