// The security domain's script-facing operations: encrypt and decrypt with a
// named cipher or RSA, randomBytes and cipherNames.
//
// encrypt and decrypt empty the result first; their output goes into it. A
// failure with a text puts the text into the result; one without a text
// raises the execution error the operation answered, or leaves the context
// as it was when there is none.
#pragma once

#include <cstdint>
#include <string>

#include "engine/script/exec-context.h"
#include "foundation/foundation.h"

// The native 8-bit bytes of a text; false (with nothing pending) when they
// cannot be made.
bool KrSecurityNativeBytes(__KrString *text, std::string &r_bytes);

// Salt and IV may be null (not given); a key size of 0 keeps the cipher's.
void KrSecurityExecEncryptWithPassword(KrExecContext &context, __KrString *source, __KrName *cipher,
                                       __KrString *password, __KrString *salt, __KrString *iv, uint16_t key_size);
void KrSecurityExecDecryptWithPassword(KrExecContext &context, __KrString *source, __KrName *cipher,
                                       __KrString *password, __KrString *salt, __KrString *iv, uint16_t key_size);
void KrSecurityExecEncryptWithKey(KrExecContext &context, __KrString *source, __KrName *cipher, __KrString *key,
                                  __KrString *iv, uint16_t key_size);
void KrSecurityExecDecryptWithKey(KrExecContext &context, __KrString *source, __KrName *cipher, __KrString *key,
                                  __KrString *iv, uint16_t key_size);
// The key is a PEM text; the passphrase may be null.
void KrSecurityExecEncryptWithRsa(KrExecContext &context, __KrString *source, bool public_key, __KrString *key,
                                  __KrString *passphrase);
void KrSecurityExecDecryptWithRsa(KrExecContext &context, __KrString *source, bool public_key, __KrString *key,
                                  __KrString *passphrase);

// count bytes from the system's cryptographic generator, the result emptied;
// execution error 720 without the security library, and the result "error:
// could not get random bytes" (with empty data) when the generator fails.
bool KrSecurityEvalRandomBytes(KrExecContext &context, uint32_t count, __KrData *&r_bytes);
// The cipher names, one a line; an error text from the list becomes the
// result.
bool KrSecurityEvalCipherNames(KrExecContext &context, __KrString *&r_names);

// The secure command: TLS on an open socket, verifying its peer against the
// host name (the socket's own when none) when asked; the handshake starts
// with the socket's next read or write. The result "socket is not open"
// when there is no such socket, else empty.
void KrNetworkExecSecureSocket(KrExecContext &context, __KrString *socket_name, bool verify, __KrName *host_name);
