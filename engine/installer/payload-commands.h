// The payload commands: open, close, list, describe, extract and patch, over
// the one archive a process has open at a time. Each reports its outcome as
// a text in the result, never as an error of the script.
#pragma once

#include "engine/installer/payload-archive.h"
#include "engine/installer/payload-staging.h"
#include "engine/script/expression.h"

struct KrFileMapping;
class KrStream;

// The open archive and what its bytes live in: a file the script named,
// mapped; the program's side file, as a mapped stream; or the program's own
// image, which needs no release.
struct KrPayloadState {
  KrPayloadArchive *archive;
  KrFileMapping *mapping;
  KrStream *stream;
  // Extractions running over the archive: a progress handler may close it
  // (or extract again) meanwhile, so a close waits for the last to end.
  uint32_t users;
  bool close_requested;
  // What extracted and patched files leave on the disk until they are
  // whole; it goes when the archive closes.
  KrPayloadStaging staging;
};
extern KrPayloadState KrThePayloadState;

// Finds a section of the running program's own image, as KrImageFindSection
// does; the program installs it (KrInstallerNoImageSection where no image
// section is looked at).
extern KrHook<const uint8_t *(const char *name, uint32_t &r_size)> KrThePayloadSectionFinder;
// Finds no section: only files are looked at.
const uint8_t *KrInstallerNoImageSection(const char *name, uint32_t &r_size);

// Closes the open archive and releases its bytes, unless an extraction is
// using it, in which case the last one to end does.
void KrPayloadStateClose();

// At shutdown: the payload's staging folder goes even when the script never
// closed the archive.
void KrPayloadStateFinalize();

class KrPayloadOpenCommand final : public KrStatement {
 public:
  ~KrPayloadOpenCommand() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;

 private:
  KrExpression *m_path = nullptr;
};

class KrPayloadCloseCommand final : public KrStatement {
 public:
  KrExecStatus exec(KrExecContext &context) override;
};

class KrPayloadListCommand final : public KrStatement {
 public:
  KrExecStatus exec(KrExecContext &context) override;
};

class KrPayloadDescribeCommand final : public KrStatement {
 public:
  ~KrPayloadDescribeCommand() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;

 private:
  KrExpression *m_name = nullptr;
};

// Without a path the member's bytes go into it; with one they go to a file
// that takes the path only once the whole member has arrived and checked
// out (see payload-staging.h).
class KrPayloadExtractCommand final : public KrStatement {
 public:
  ~KrPayloadExtractCommand() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;

 private:
  KrExpression *m_name = nullptr;
  KrExpression *m_path = nullptr;
};

// payload patch patch to base into path.
class KrPayloadPatchCommand final : public KrStatement {
 public:
  ~KrPayloadPatchCommand() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;

 private:
  KrExpression *m_patch = nullptr;
  KrExpression *m_base = nullptr;
  KrExpression *m_output = nullptr;
};
