// Loading the security library: both of its shared objects are opened by the
// system's loader and every function of the table is found by name, so that
// the engine runs, without cryptography, where the library is missing.
#include "engine/exec/security-library.h"

#include <dlfcn.h>

#include <cstring>

#include "engine/exec/security-openssl.h"
#include "engine/exec/security-tls.h"
#include "engine/runtime/number-format.h"
#include "foundation/data.h"
#include "foundation/error.h"
#include "foundation/system.h"

// The two names and the loaded flag steer one cycle: KrSecurityEnsureLoaded opens both objects,
// binds the table, initialises the library and sets the flag last; KrSecurityFinalize undoes this
// in reverse. While the flag is clear, the table's pointers may be null and must not be called
// through.
std::string KrSecurityCryptoLibraryName = "libcrypto.so.3";
std::string KrSecuritySslLibraryName = "libssl.so.3";
bool KrSecurityLoaded = false;
KrSecurityFunctions KrTheSecurityFunctions;

namespace {

void *g_crypto_library = nullptr;
void *g_ssl_library = nullptr;

// The TLS object goes first because it depends on the crypto one. Emptying the table leaves no
// pointer into unloaded code, and the null handles make a second call harmless.
void CloseLibraries() {
  if (g_ssl_library != nullptr) dlclose(g_ssl_library);
  if (g_crypto_library != nullptr) dlclose(g_crypto_library);
  g_ssl_library = g_crypto_library = nullptr;
  KrTheSecurityFunctions = KrSecurityFunctions();
}

template <typename Function>
bool Bind(void *library, const char *name, Function &r_function) {
  r_function = reinterpret_cast<Function>(dlsym(library, name));
  return r_function != nullptr;
}

bool BindAll() {
  KrSecurityFunctions &f = KrTheSecurityFunctions;
  // Bind stands before "&& found", so a miss does not stop the remaining lookups of a list; one
  // miss still makes the result false.
  bool found = true;
#define KR_BIND_CRYPTO(name) found = Bind(g_crypto_library, #name, f.name) && found;
#define KR_BIND_OPTIONAL(name) Bind(g_crypto_library, #name, f.name);
#define KR_BIND_TLS(name) found = Bind(g_ssl_library, #name, f.name) && found;
  KR_SECURITY_CRYPTO_FUNCTIONS(KR_BIND_CRYPTO)
  if (!found) return false;
  KR_SECURITY_OPTIONAL_FUNCTIONS(KR_BIND_OPTIONAL)
  KR_SECURITY_TLS_FUNCTIONS(KR_BIND_TLS)
#undef KR_BIND_CRYPTO
#undef KR_BIND_OPTIONAL
#undef KR_BIND_TLS
  return found;
}

// The library seeds itself from the system; the block only adds to that. Its
// first word becomes the randomSeed the scripts see, as after any loading.
void SeedGenerator() {
  // Failing to get random bytes is not fatal: the error is dropped and loading goes on.
  __KrData *block = nullptr;
  if (!KrSRandomData(16, block)) {
    KrErrorReset();
    return;
  }
  if (KrDataGetLength(block) == 16) {
    const unsigned char *bytes = KrDataGetBytePtr(block);
    KrTheSecurityFunctions.RAND_seed(bytes, 16);
    uint32_t word;
    std::memcpy(&word, bytes, sizeof word);
    KrRandomSeed = word;
  }
  KrValueRelease(block);
}

}  // namespace

bool KrSecurityEnsureLoaded() {
  if (KrSecurityLoaded) return true;
  // RTLD_NOW makes an unresolved symbol fail here rather than at a later call. The TLS object is
  // tried only after the crypto one opened, so the single null test below covers both.
  g_crypto_library = dlopen(KrSecurityCryptoLibraryName.c_str(), RTLD_NOW | RTLD_LOCAL);
  g_ssl_library = g_crypto_library != nullptr ? dlopen(KrSecuritySslLibraryName.c_str(), RTLD_NOW | RTLD_LOCAL) : nullptr;
  // The order matters: OPENSSL_init_ssl is itself called through the table that BindAll fills.
  if (g_ssl_library == nullptr || !BindAll() || KrTheSecurityFunctions.OPENSSL_init_ssl(0, nullptr) != 1) {
    CloseLibraries();
    return false;
  }
  SeedGenerator();
  KrTlsForgetRootLists();
  KrSecurityLoaded = true;
  return true;
}

void KrSecurityFinalize() {
  if (!KrSecurityLoaded) return;
  // The lists are freed through the table, so this must come before CloseLibraries.
  KrTlsForgetRootLists();
  KrSocketsTlsReady = false;
  CloseLibraries();
  KrSecurityLoaded = false;
}

unsigned long KrSecurityLastErrorText(std::string &r_text) {
  if (!KrSecurityEnsureLoaded()) {
    r_text = "ssl library not found";
    return 0;
  }
  const unsigned long code = KrTheSecurityFunctions.ERR_get_error();
  r_text.clear();
  if (code != 0) {
    char text[256] = "";
    KrTheSecurityFunctions.ERR_error_string_n(code, text, sizeof text);
    r_text = text;
  }
  return code;
}

// Does not load the library itself: the table must already be filled. An error without a known
// reason gives " (SSL error: )".
std::string KrSecurityTakeErrorReason() {
  const unsigned long code = KrTheSecurityFunctions.ERR_get_error();
  if (code == 0) return {};
  const char *reason = KrTheSecurityFunctions.ERR_reason_error_string(code);
  return std::string(" (SSL error: ") + (reason != nullptr ? reason : "") + ")";
}
