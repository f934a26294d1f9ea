// Writing files so that no reader sees one half written and a failure leaves
// what was there. Asking a folder about a name it lacks is what costs (wine
// reads the whole folder for it), so a file's own folder is asked about
// nothing before the file is made: a new file is made provisional at its
// path in one step, which also says whether something is there already;
// only then is what is there looked at, by its name, and replaced through
// the staging folder. Nothing is flushed, since neither way lets a reader
// see a partial file.
#include "engine/installer/payload-staging.h"

#include "engine/runtime/path.h"
#include "engine/runtime/stream.h"
#include "engine/runtime/system.h"

namespace {

// The staging folder's name. What a run left in it is removed by the next
// run that writes files to its folder.
constexpr char kStagingName[] = ".partial~";

bool IsSeparator(char16_t unit) { return unit == '/' || unit == '\\'; }

// A resolved path's folder, with its last separator so that a drive's root
// stays one ("C:/"), and the name in it; false when it names none.
bool SplitFolder(__KrString *path, __KrString *&r_folder) {
  uint32_t length = KrStringGetLength(path);
  uint32_t end = length;
  while (end > 0 && !IsSeparator(KrStringGetCharAtIndex(path, end - 1))) --end;
  return end != 0 && end != length && KrStringCopySubstring(path, {0, end}, r_folder);
}

// What a file put at the path could not replace: a folder, or a file that
// is read-only.
bool CanReplace(__KrString *path) {
  if (KrSystemPathExists(path, false) && !KrSystemPathExists(path, true)) return false;
  return !(KrSystemPathExists(path, true) && KrSystemIsReadOnly(path));
}

// Whether a run could have named the file: hexadecimal digits, a dot,
// decimal digits and "~", or "~.old~" for a file it set aside.
bool IsTemporaryName(__KrString *name) {
  const uint32_t length = KrStringGetLength(name);
  uint32_t at = 0;
  auto skip_digits = [&](bool hexadecimal) {
    const uint32_t start = at;
    while (at < length) {
      const char16_t unit = KrStringGetCharAtIndex(name, at);
      if (!(unit >= '0' && unit <= '9') && !(hexadecimal && unit >= 'a' && unit <= 'f')) break;
      ++at;
    }
    return at > start;
  };
  if (!skip_digits(true) || at == length || KrStringGetCharAtIndex(name, at++) != '.' || !skip_digits(false))
    return false;
  const uint32_t rest = length - at;
  return (rest == 1 && KrStringEndsWithCString(name, "~", kKrStringOptionCompareExact)) ||
         (rest == 6 && KrStringEndsWithCString(name, "~.old~", kKrStringOptionCompareExact));
}

bool RemoveLeftover(void *context, const KrSystemFolderEntry &entry) {
  if (entry.is_folder || !IsTemporaryName(entry.name)) return true;
  KrAutoValue<__KrString> path;
  if (KrStringFormat(path.out(), "%@/%@", static_cast<__KrString *>(context), entry.name)) KrSystemDeleteFile(*path);
  return true;
}

// The first time files go to a folder, what a run that ended early left in
// its staging folder goes, and the staging folder with it.
void SweepFolder(KrPayloadStaging &x_staging, __KrString *folder) {
  KrAutoValue<__KrName> key;
  __KrValue *seen;
  if ((x_staging.visited == nullptr && !KrArrayCreateMutable(x_staging.visited)) ||
      !KrNameCreate(folder, key.out()) || KrArrayFetchValue(x_staging.visited, false, *key, seen) ||
      !KrArrayStoreValue(x_staging.visited, false, *key, kKrTrue))
    return;
  KrAutoValue<__KrString> staging;
  if (!KrStringFormat(staging.out(), "%@%s", folder, kStagingName) || !KrSystemPathExists(*staging, false)) return;
  KrSystemListFolderEntries(*staging, RemoveLeftover, *staging);
  KrSystemDeleteFolder(*staging);
}

bool EnterFolder(KrPayloadStaging &x_staging, __KrString *folder) {
  if (x_staging.folder != nullptr && KrStringIsEqualTo(x_staging.folder, folder, kKrStringOptionCompareExact))
    return true;
  KrPayloadStagingEnd(x_staging);
  if (!KrStringFormat(x_staging.staging, "%@%s", folder, kStagingName)) return false;
  x_staging.folder = KrValueRetain(folder);
  return true;
}

bool MakeStagingFolder(KrPayloadStaging &x_staging) {
  if (!x_staging.made)
    x_staging.made = KrSystemCreateFolder(x_staging.staging) || KrSystemPathExists(x_staging.staging, false);
  return x_staging.made;
}

// A name in the staging folder that this process has not given out.
bool NameTemporary(KrPayloadStaging &x_staging, __KrString *&r_path) {
  return KrStringFormat(r_path, "%@/%x.%u~", x_staging.staging, KrSystemGetProcessId(), ++x_staging.count);
}

}  // namespace

void KrPayloadStagingEnd(KrPayloadStaging &x_staging) {
  if (x_staging.made) KrSystemDeleteFolder(x_staging.staging);
  KrValueRelease(x_staging.folder);
  KrValueRelease(x_staging.staging);
  x_staging.folder = x_staging.staging = nullptr;
  x_staging.made = false;
}

void KrPayloadStagingClose(KrPayloadStaging &x_staging) {
  KrPayloadStagingEnd(x_staging);
  KrValueRelease(x_staging.visited);
  x_staging = {};
}

bool KrStagedFile::open(__KrString *path) {
  KrAutoValue<__KrString> resolved, folder;
  if (!KrPathResolve(path, resolved.out()) || !SplitFolder(*resolved, folder.out())) return false;
  SweepFolder(m_staging, *folder);
  m_stream = KrFileOpen(*resolved, kKrSystemFileProvisional, false, false, 0);
  // Otherwise something is there already, or the file system holds no
  // provisional files.
  if (m_stream == nullptr && (!CanReplace(*resolved) || !openTemporary(*folder))) return false;
  m_path.reset(resolved.take());
  return true;
}

bool KrStagedFile::openTemporary(__KrString *folder) {
  KrAutoValue<__KrString> temporary;
  if (!EnterFolder(m_staging, folder) || !MakeStagingFolder(m_staging) || !NameTemporary(m_staging, temporary.out()))
    return false;
  m_stream = KrFileOpen(*temporary, kKrSystemFileWrite, false, false, 0);
  if (m_stream == nullptr) return false;
  m_temporary.reset(temporary.take());
  m_staging_folder.reset(KrValueRetain(m_staging.staging));
  return true;
}

// The file takes the path in one step, so that the path holds the old file
// or the new one whenever the process may die. What stops that may be a
// folder or a read-only file that came meanwhile; a file that cannot be
// replaced so (one in use, as a running program is) steps aside into the
// staging folder first and comes back when the new one cannot take its
// place.
KrStagedOutcome KrStagedFile::place() {
  if (KrSystemReplaceFile(*m_temporary, *m_path)) return KrStagedOutcome::kPlaced;
  if (!CanReplace(*m_path)) return KrStagedOutcome::kRefused;
  KrAutoValue<__KrString> aside;
  if (!KrStringFormat(aside.out(), "%@.old~", *m_temporary) || !KrSystemRenameFile(*m_path, *aside))
    return KrStagedOutcome::kFailed;
  if (!KrSystemRenameFile(*m_temporary, *m_path)) {
    KrSystemRenameFile(*aside, *m_path);
    return KrStagedOutcome::kFailed;
  }
  KrSystemDeleteFile(*aside);
  return KrStagedOutcome::kPlaced;
}

KrStagedOutcome KrStagedFile::finish(bool whole) {
  if (m_stream == nullptr) return KrStagedOutcome::kFailed;
  if (!m_temporary) {
    const bool kept = whole && KrStreamKeepFile(m_stream);
    KrStreamClose(m_stream);
    m_stream = nullptr;
    return kept ? KrStagedOutcome::kPlaced : KrStagedOutcome::kFailed;
  }
  KrStreamClose(m_stream);
  m_stream = nullptr;
  const KrStagedOutcome outcome = whole ? place() : KrStagedOutcome::kFailed;
  if (outcome != KrStagedOutcome::kPlaced) KrSystemDeleteFile(*m_temporary);
  // A progress handler may have sent files to another folder meanwhile,
  // ending this staging folder's use while the temporary was in it.
  if (m_staging.staging == nullptr ||
      !KrStringIsEqualTo(m_staging.staging, *m_staging_folder, kKrStringOptionCompareExact))
    KrSystemDeleteFolder(*m_staging_folder);
  return outcome;
}
