// The security library: ciphers, RSA and TLS come from a cryptographic
// library that the engine loads at run time on first use and never links.
//
// The operations here work on byte strings (the native 8-bit form of the
// script's texts) and report a failure in one of three ways: an error text
// for the caller to put into the result, an error number for the caller to
// raise (1 when the output cannot be allocated), or neither.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The libraries loaded, as the system's loader finds them; settings that
// start with these defaults and are read at each loading attempt.
extern std::string KrSecurityCryptoLibraryName;  // "libcrypto.so.3"
extern std::string KrSecuritySslLibraryName;     // "libssl.so.3"

// Set once the library is loaded and initialised.
extern bool KrSecurityLoaded;

// True when the library is loaded and initialised; a failed loading is tried
// again by the next call.
bool KrSecurityEnsureLoaded();
// Releases the library (engine shutdown).
void KrSecurityFinalize();

// The library's next queued error as text (at most 255 characters): "" when
// none is queued, "ssl library not found" when the library cannot be loaded.
// Answers the error's code (0 for those two).
unsigned long KrSecurityLastErrorText(std::string &r_text);

// The cipher names of the library that begin with a lower-case letter, in its
// sorted order, one a line, each followed by "," and its key length in bits
// when the library resolves it. Fails with an error text when the library
// cannot be loaded.
bool KrSecurityListCipherNames(std::string &r_list, std::string &r_error);

// The reports of a failed operation; untouched on success.
struct KrSecurityFailure {
  std::string text;     // for the result; may be empty
  uint32_t number = 0;  // an execution error to raise; 0 for none
};

// Encrypts or decrypts data with the named cipher. In password mode the key
// and IV come from the password and an 8-byte salt (MD5, one iteration) and
// the encrypted form is "Salted__", the salt, then the cipher text; in key
// mode the key must be exactly as long as the cipher's key. A key size of 0
// keeps the cipher's own; above 2048 bits fails with no report.
bool KrSecurityExecCipher(bool decrypt, std::string_view cipher, std::string_view data, std::string_view key,
                          bool password_mode, std::optional<std::string_view> salt, std::optional<std::string_view> iv,
                          uint16_t key_size, std::string &r_result, KrSecurityFailure &r_failure);

// RSA with a PEM key and PKCS #1 v1.5 padding: encrypting with a private key
// signs the raw data, decrypting with a public key recovers signed data.
bool KrSecurityExecRsa(bool encrypt, bool public_key, std::string_view data, std::string_view key,
                       std::optional<std::string_view> passphrase, std::string &r_result,
                       KrSecurityFailure &r_failure);
