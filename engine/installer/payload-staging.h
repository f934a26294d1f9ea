// Files that reach their path only whole. Where there is no file yet, one is
// written in place as a provisional file, which no one can open while it is
// written and which goes again, even when the process dies, unless it is
// kept once whole. A file that replaces another is written under a temporary
// name in a staging folder inside the path's own folder and moved onto the
// path once whole, replacing the old one in one step. A new file asks its
// folder about one name the folder lacks (which under wine means reading the
// whole folder), its own; a file that replaces another asks about none.
#pragma once

#include "foundation/array.h"
#include "foundation/string.h"

class KrStream;

// What files written since the archive opened have left on the disk.
struct KrPayloadStaging {
  // The folder that replacing files go to at present, resolved and ending in
  // its separator, and the staging folder inside it; null between folders.
  __KrString *folder;
  __KrString *staging;
  // Whether the staging folder has been made, or taken over.
  bool made;
  // The temporary names given out so far.
  uint32_t count;
  // The folders files have gone to, by caseless name, each looked at once
  // for what a run that ended early left there.
  __KrArray *visited;
};

// Removes the staging folder, when made and empty, and forgets it.
void KrPayloadStagingEnd(KrPayloadStaging &x_staging);
// The same, and forgets the folders files have gone to.
void KrPayloadStagingClose(KrPayloadStaging &x_staging);

enum class KrStagedOutcome {
  kPlaced,
  // A folder or a read-only file turned out to be at the path.
  kRefused,
  kFailed,
};

// One file on its way to its path. A file that is not finished is removed.
class KrStagedFile {
 public:
  explicit KrStagedFile(KrPayloadStaging &staging) : m_staging(staging) {}
  ~KrStagedFile() { finish(false); }
  KrStagedFile(const KrStagedFile &) = delete;
  KrStagedFile &operator=(const KrStagedFile &) = delete;

  // Opens the file for the path (an engine path). False, with nothing made,
  // when the path cannot take a file: its folder is missing or cannot be
  // written, or a folder or a read-only file is there.
  bool open(__KrString *path);
  KrStream *stream() const { return m_stream; }
  // Closes the file and, when its bytes are whole, puts it at the path;
  // otherwise, or when that fails, removes it and leaves the path as it was.
  KrStagedOutcome finish(bool whole);

 private:
  bool openTemporary(__KrString *folder);
  KrStagedOutcome place();

  KrPayloadStaging &m_staging;
  KrAutoValue<__KrString> m_path;
  // For a file that replaces another: its temporary, and the staging folder
  // that holds it, which files may have left for another folder while this
  // one was written.
  KrAutoValue<__KrString> m_temporary;
  KrAutoValue<__KrString> m_staging_folder;
  KrStream *m_stream = nullptr;
};
