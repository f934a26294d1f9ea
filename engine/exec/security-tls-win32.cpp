// The security code's Windows side: the trusted authorities of the system's
// "ROOT" store through CryptoAPI, and the host file names by which the
// security library, a library of the host, opens the files scripts name.
#include <windows.h>
#include <wincrypt.h>

#include <vector>

#include "engine/exec/security-tls.h"
#include "engine/runtime/system.h"
#include "foundation/error.h"
#include "foundation/string.h"

namespace {

bool EnumerateRoots(bool revocation_lists, void (*add)(void *sink, const uint8_t *bytes, uint32_t length),
                    void *sink) {
  HCERTSTORE store = CertOpenSystemStoreW(0, L"ROOT");
  if (store == nullptr) return false;
  if (revocation_lists) {
    for (PCCRL_CONTEXT crl = nullptr; (crl = CertEnumCRLsInStore(store, crl)) != nullptr;)
      if (CertVerifyCRLTimeValidity(nullptr, crl->pCrlInfo) == 0) add(sink, crl->pbCrlEncoded, crl->cbCrlEncoded);
  } else {
    for (PCCERT_CONTEXT certificate = nullptr; (certificate = CertEnumCertificatesInStore(store, certificate)) != nullptr;)
      if (CertVerifyTimeValidity(nullptr, certificate->pCertInfo) == 0)
        add(sink, certificate->pbCertEncoded, certificate->cbCertEncoded);
  }
  CertCloseStore(store, 0);
  return true;
}

// The engine path as Windows names it, then as the host does.
bool LibraryPath(__KrString *path, std::string &r_path) {
  __KrString *native = nullptr;
  if (!KrSystemPathToNative(path, native)) return false;
  std::vector<char16_t> units(KrStringGetLength(native) + 1, u'\0');
  KrStringGetChars(native, KrRange{0, KrStringGetLength(native)}, units.data());
  KrValueRelease(native);
  char *host = wine_get_unix_file_name(reinterpret_cast<const WCHAR *>(units.data()));
  if (host == nullptr) return KrErrorThrowGeneric(KrSTR("no host file name"));
  r_path = host;
  HeapFree(GetProcessHeap(), 0, host);
  return true;
}

bool HasRootStore() { return true; }

const KrSecurityPlatform kWin32SecurityPlatform = {HasRootStore, EnumerateRoots, LibraryPath};

}  // namespace

void KrSecurityInstallWin32() { KrTheSecurityPlatform = &kWin32SecurityPlatform; }
