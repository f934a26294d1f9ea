// The certificate authorities a TLS context trusts: the files and folders
// of "sslcertificates", one a line, or, when it is empty, the system's
// "ROOT" store, read once (certificates and revocation lists valid at the
// time) and kept for the rest of the run.
#include <cctype>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "engine/exec/security-library.h"
#include "engine/exec/security-openssl.h"
#include "engine/exec/security-tls.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/path.h"
#include "engine/runtime/wiring.h"
#include "foundation/error.h"
#include "foundation/memory.h"
#include "foundation/string.h"

namespace {

// Engine paths are the host's own paths here.
bool PortableLibraryPath(__KrString *path, std::string &r_path) {
  // The converted bytes belong to this function: they are copied by count into r_path, then
  // deallocated.
  char *bytes = nullptr;
  uint32_t count = 0;
  if (!KrStringConvertToUTF8(path, bytes, count)) return false;
  r_path.assign(bytes, count);
  KrMemoryDeallocate(bytes);
  return true;
}

// Answering false sends LoadDefaultAuthorities to the library's own default paths, so NoRoots is
// not reached from there.
bool NoRootStore() { return false; }
bool NoRoots(bool, void (*)(void *, const uint8_t *, uint32_t), void *) { return false; }

const KrSecurityPlatform kPortableSecurityPlatform = {NoRootStore, NoRoots, PortableLibraryPath};

// The lists read from the store; none until read.
std::optional<std::vector<X509 *>> KrRootCertificates;
// None and an empty list differ: a store without entries leaves an empty list, which counts as
// read and is not enumerated again.
std::optional<std::vector<X509_CRL *>> KrRootCrls;

// Collects what enumerateRoots hands over. Add is static so that it fits the plain callback, and
// finds its list through the sink pointer. The items are raw pointers with no destructor to free
// them; ReadRootList either frees them or moves them on.
template <typename Item, Item *(*Decode)(Item **, const unsigned char **, long)>
struct DecodedList {
  std::vector<Item *> items;
  bool failed = false;

  static void Add(void *sink, const uint8_t *bytes, uint32_t length) {
    DecodedList &list = *static_cast<DecodedList *>(sink);
    // The callback cannot stop the enumeration, so entries after a failure are just ignored.
    if (list.failed) return;
    // The decoder advances the pointer it is given, hence the separate cursor; the null first
    // argument makes it allocate a new item.
    const unsigned char *cursor = bytes;
    Item *item = Decode(nullptr, &cursor, static_cast<long>(length));
    if (item == nullptr) {
      list.failed = true;
      return;
    }
    list.items.push_back(item);
  }
};

// These wrappers exist because template arguments must be known at compile time, while the table's
// pointers are filled in at run time.
X509 *DecodeCertificate(X509 **into, const unsigned char **cursor, long length) {
  return KrTheSecurityFunctions.d2i_X509(into, cursor, length);
}
X509_CRL *DecodeCrl(X509_CRL **into, const unsigned char **cursor, long length) {
  return KrTheSecurityFunctions.d2i_X509_CRL(into, cursor, length);
}
void FreeCertificate(X509 *certificate) { KrTheSecurityFunctions.X509_free(certificate); }
void FreeCrl(X509_CRL *crl) { KrTheSecurityFunctions.X509_CRL_free(crl); }

// Reads one of the store's lists when not read yet; a decoding failure
// fails the whole read and keeps nothing.
template <typename Item, Item *(*Decode)(Item **, const unsigned char **, long), void (*Free)(Item *)>
bool ReadRootList(std::optional<std::vector<Item *>> &x_list, bool revocation_lists) {
  if (x_list.has_value()) return true;
  DecodedList<Item, Decode> list;
  // On failure the items decoded so far are freed and x_list stays none, so the next call reads
  // the store again.
  const bool read = KrTheSecurityPlatform->enumerateRoots(revocation_lists, DecodedList<Item, Decode>::Add, &list);
  if (!read || list.failed) {
    for (Item *item : list.items) Free(item);
    return false;
  }
  x_list = std::move(list.items);
  return true;
}

// An authority already in the store is no failure.
bool Added(int answer) {
  // Peeking leaves the error queued for the caller when it is a real failure. For a duplicate the
  // queue is cleared, so that a later error report does not pick it up.
  if (answer == 1) return true;
  const unsigned long code = KrTheSecurityFunctions.ERR_peek_last_error();
  if (ERR_GET_REASON(code) != X509_R_CERT_ALREADY_IN_HASH_TABLE) return false;
  KrTheSecurityFunctions.ERR_clear_error();
  return true;
}

bool LoadDefaultAuthorities(SSL_CTX *context) {
  const KrSecurityFunctions &f = KrTheSecurityFunctions;
  if (!KrTheSecurityPlatform->hasRootStore()) return f.SSL_CTX_set_default_verify_paths(context) == 1;
  // Certificates are read before revocation lists. If only the second read fails, the certificates
  // stay kept and the next call repeats just the second.
  if (!ReadRootList<X509, DecodeCertificate, FreeCertificate>(KrRootCertificates, false) ||
      !ReadRootList<X509_CRL, DecodeCrl, FreeCrl>(KrRootCrls, true))
    return false;
  X509_STORE *store = f.SSL_CTX_get_cert_store(context);
  // The store takes its own reference to each item, so freeing one context leaves the kept lists
  // usable for the next.
  for (X509 *certificate : *KrRootCertificates)
    if (!Added(f.X509_STORE_add_cert(store, certificate))) return false;
  for (X509_CRL *crl : *KrRootCrls)
    if (!Added(f.X509_STORE_add_crl(store, crl))) return false;
  return true;
}

// Compares the last four characters caselessly: "CA.PEM" passes, "ca.pem.bak" does not. The casts
// matter because tolower is undefined for negative char values.
bool EndsWithPem(const std::string &name) {
  if (name.size() < 4) return false;
  const std::string tail = name.substr(name.size() - 4);
  return tail[0] == '.' && std::tolower(static_cast<unsigned char>(tail[1])) == 'p' &&
         std::tolower(static_cast<unsigned char>(tail[2])) == 'e' &&
         std::tolower(static_cast<unsigned char>(tail[3])) == 'm';
}

// Answers false in every case, so callers can return it directly or chain it after "||". If the
// path cannot be converted, the message ends without a name.
bool PathFailure(__KrString *path, std::string &r_error) {
  std::string shown;
  if (!PortableLibraryPath(path, shown)) KrErrorReset();
  r_error = "Error loading CA file and/or directory " + shown;
  return false;
}

// One line of "sslcertificates": a bundle file, or every ".pem" file of a
// folder (those that do not load are passed over).
bool LoadAuthorityPath(SSL_CTX *context, __KrString *line, std::string &r_error) {
  const KrSecurityFunctions &f = KrTheSecurityFunctions;
  KrAutoValue<__KrString> resolved;
  // Until the path is resolved, a failure names the line as written; after that, it names the
  // resolved path.
  if (!KrPathResolve(line, resolved.out())) {
    KrErrorReset();
    return PathFailure(line, r_error);
  }
  std::string path;
  if (!KrTheSecurityPlatform->libraryPath(resolved.get(), path)) {
    KrErrorReset();
    return PathFailure(resolved.get(), r_error);
  }
  // With an error code the two type tests answer false instead of throwing, so a missing or
  // unreadable path ends in PathFailure.
  std::error_code error;
  if (std::filesystem::is_regular_file(path, error))
    return f.SSL_CTX_load_verify_locations(context, path.c_str(), nullptr) == 1 || PathFailure(resolved.get(), r_error);
  if (!std::filesystem::is_directory(path, error)) return PathFailure(resolved.get(), r_error);
  for (const auto &entry : std::filesystem::directory_iterator(path, error)) {
    const std::string name = entry.path().filename().string();
    // A folder whose own name ends in ".pem" is skipped too; subfolders are not searched.
    if (!EndsWithPem(name) || entry.is_directory(error)) continue;
    // Clearing the queue keeps a passed-over file's error out of later reports.
    if (f.SSL_CTX_load_verify_locations(context, (path + "/" + name).c_str(), nullptr) != 1) f.ERR_clear_error();
  }
  return true;
}

}  // namespace

// Starts with the portable table; KrSecurityInstallWin32 points it at the Windows one. Both the
// root lists and the library paths go through it.
const KrSecurityPlatform *KrTheSecurityPlatform = &kPortableSecurityPlatform;
KR_WIRING_SLOT(KrTheSecurityPlatform);

bool KrSecurityLoadCertificateAuthorities(SSL_CTX *context, std::string &r_error) {
  if (KrSslCertificates == nullptr || KrStringIsEmpty(KrSslCertificates)) {
    if (LoadDefaultAuthorities(context)) return true;
    r_error = "Error loading default CAs";
    return false;
  }
  const uint32_t length = KrStringGetLength(KrSslCertificates);
  // Walks the lines as half-open ranges. For "a\n\nb" (length 4), start 0 gives "a", start 2 is an
  // empty line and is skipped, start 3 gives "b", and start 5 ends the loop.
  for (uint32_t start = 0; start < length;) {
    uint32_t end = start;
    while (end < length && KrStringGetCharAtIndex(KrSslCertificates, end) != u'\n') ++end;
    // A line break at the end leaves no further path.
    if (end > start) {
      KrAutoValue<__KrString> line;
      if (!KrStringCopySubstring(KrSslCertificates, KrRange{start, end - start}, line.out())) {
        KrErrorReset();
        return false;
      }
      // The first path that fails ends the loading, with its message in r_error; later lines are
      // not tried.
      if (!LoadAuthorityPath(context, line.get(), r_error)) return false;
    }
    start = end + 1;
  }
  return true;
}

// Must run while the library is still bound, since the items and the socket BIO's methods are
// freed through its table. Resetting to none lets a repeated call find nothing to free and makes
// the next use read the store afresh.
void KrTlsForgetRootLists() {
  if (KrRootCertificates.has_value())
    for (X509 *certificate : *KrRootCertificates) FreeCertificate(certificate);
  if (KrRootCrls.has_value())
    for (X509_CRL *crl : *KrRootCrls) FreeCrl(crl);
  KrRootCertificates.reset();
  KrRootCrls.reset();
  KrTlsForgetSocketBio();
}
