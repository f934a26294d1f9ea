// The certificate authorities a TLS context trusts, from outside bytes: the
// input as the bundle file that "sslcertificates" names, as a ".pem" file
// of the folder it names, or cut by 2-byte lengths into the certificates
// and revocation lists of the system's store. The first byte picks the way.
// Loading either succeeds or fails with the error text a socket reports.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/exec/security-library.h"
#include "engine/exec/security-openssl.h"
#include "engine/exec/security-tls.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/tests/posix-files.h"
#include "foundation/string.h"
#include "fuzz/fuzz-support.h"
#include "fuzz/random-data.h"

namespace {

const KrFuzzFoundation s_started;

// Paths are the host's own as they stand.
KrPosixSystem s_paths;

// A folder of the run's own, with the bundle beside a folder of one file.
struct Files {
  std::string folder, bundle, pems, pem;
  Files() {
    char pattern[] = "/tmp/tls-authorities-fuzz-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    folder = pattern;
    bundle = folder + "/bundle.crt";
    pems = folder + "/pems";
    pem = pems + "/authority.pem";
    if (mkdir(pems.c_str(), 0700) != 0) std::abort();
  }
  ~Files() {
    std::remove(pem.c_str());
    std::remove(bundle.c_str());
    rmdir(pems.c_str());
    rmdir(folder.c_str());
  }
} s_files;

void WriteFile(const std::string &path, const uint8_t *bytes, size_t size) {
  FILE *file = std::fopen(path.c_str(), "wb");
  if (file == nullptr || std::fwrite(bytes, 1, size, file) != size || std::fclose(file) != 0) std::abort();
}

// The store's items: the certificates at even places, the revocation lists
// at odd ones.
std::vector<std::string> s_items;

bool EnumerateRoots(bool revocation_lists, void (*add)(void *sink, const uint8_t *bytes, uint32_t length),
                    void *sink) {
  for (size_t index = revocation_lists ? 1 : 0; index < s_items.size(); index += 2)
    add(sink, reinterpret_cast<const uint8_t *>(s_items[index].data()), uint32_t(s_items[index].size()));
  return true;
}

void SetCertificates(const std::string &text) {
  __KrString *value;
  if (!KrStringCreateWithBytes(text.data(), uint32_t(text.size()), kKrStringEncodingUTF8, false, value))
    std::abort();
  KrValueRelease(KrSslCertificates);
  KrSslCertificates = value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (!KrSecurityEnsureLoaded()) return 0;
  KrTheSystem = &s_paths;
  const KrFuzzInput input(data, size);
  const KrSecurityPlatform *platform = KrTheSecurityPlatform;
  KrSecurityPlatform store;
  switch (input.choice % 3) {
    case 0:
      WriteFile(s_files.bundle, input.data, input.size);
      SetCertificates(s_files.bundle);
      break;
    case 1:
      WriteFile(s_files.pem, input.data, input.size);
      SetCertificates(s_files.pems);
      break;
    default:
      s_items.clear();
      for (size_t at = 0; at + 2 <= input.size;) {
        const size_t length = size_t(input.data[at]) << 8 | input.data[at + 1];
        at += 2;
        const size_t taken = length < input.size - at ? length : input.size - at;
        s_items.emplace_back(reinterpret_cast<const char *>(input.data + at), taken);
        at += taken;
      }
      SetCertificates("");
      // The store, with the file names of the platform in place.
      store = {[] { return true; }, EnumerateRoots, platform->libraryPath};
      KrTheSecurityPlatform = &store;
      break;
  }
  const KrSecurityFunctions &f = KrTheSecurityFunctions;
  SSL_CTX *context = f.SSL_CTX_new(f.TLS_client_method());
  if (context == nullptr) std::abort();
  std::string error;
  if (!KrSecurityLoadCertificateAuthorities(context, error) && error.empty()) __builtin_trap();
  f.SSL_CTX_free(context);
  f.ERR_clear_error();
  // The store's lists are read once a run; each input brings its own.
  KrTlsForgetRootLists();
  KrTheSecurityPlatform = platform;
  KrTheSystem = KrSystemNone();
  KrFuzzDropError();
  return 0;
}
