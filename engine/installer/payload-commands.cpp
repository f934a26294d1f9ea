// The payload commands that open, close, list and describe the archive, and
// the makers of all six.
#include "engine/installer/payload-commands.h"

#include <new>

#include "engine/installer/file-map.h"
#include "engine/installer/installer-commands.h"
#include "engine/nodes/node-parse.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/stream.h"
#include "engine/runtime/system.h"
#include "engine/script/exec-context.h"
#include "engine/script/exec-errors.h"
#include "engine/script/parse-errors.h"
#include "foundation/list.h"
#include "foundation/memory.h"

KrPayloadState KrThePayloadState = {};
KrHook<const uint8_t *(const char *name, uint32_t &r_size)> KrThePayloadSectionFinder;
KR_WIRING_SLOT(KrThePayloadSectionFinder);

const uint8_t *KrInstallerNoImageSection(const char *, uint32_t &r_size) {
  r_size = 0;
  return nullptr;
}

namespace {

template <typename Command>
KrStatement *Make() {
  return new (std::nothrow) Command;
}

// An archive's bytes: where they live, and the archive read from them.
struct PayloadBytes {
  KrFileMapping *mapping = nullptr;
  KrStream *stream = nullptr;
  const uint8_t *data = nullptr;
  uint32_t size = 0;

  void release() {
    KrFileUnmap(mapping);
    if (stream != nullptr) KrStreamClose(stream);
    *this = {};
  }
};

// A stream the system object opened with its file mapped: its bytes in
// place. A stream that holds no bytes in memory cannot be read in place.
bool TakeMappedStream(KrStream *stream, PayloadBytes &r_bytes) {
  if (stream == nullptr) return false;
  auto *memory = dynamic_cast<KrMemoryStream *>(stream);
  const uint64_t size = stream->getFileSize();
  if (memory == nullptr || size == 0 || size > UINT32_MAX || memory->getFilePointer() == nullptr) {
    KrStreamClose(stream);
    return false;
  }
  r_bytes.stream = stream;
  r_bytes.data = static_cast<const uint8_t *>(memory->getFilePointer());
  r_bytes.size = uint32_t(size);
  return true;
}

// The file the script named, as its native 8-bit text names it: the engine
// does not resolve the path. The system object maps it (a Windows path under
// wine); what it cannot map, the host's own mapping is asked for.
bool MapNamedFile(__KrString *path, PayloadBytes &r_bytes) {
  char *native;
  uint32_t length;
  if (!KrStringConvertToNative(path, native, length)) return false;
  KrAutoValue<__KrString> native_path;
  if (KrStringCreateWithNativeChars(native, length, native_path.out()) &&
      TakeMappedStream(KrTheSystem->openFileMapped(*native_path, kKrSystemFileRead), r_bytes)) {
    KrMemoryDeallocate(native);
    return true;
  }
  const bool mapped = KrFileMapReadOnly(native, r_bytes.mapping, r_bytes.data, r_bytes.size);
  KrMemoryDeallocate(native);
  return mapped;
}

// The program's side file, the program's path followed by ".payload": a
// program whose image carries no payload section (a Winelib build) has its
// payload there. The path is kept for the message when it cannot be read.
bool MapSideFile(PayloadBytes &r_bytes, __KrString *&r_path) {
  if (KrEnginePath == nullptr || KrStringIsEmpty(KrEnginePath)) return false;
  return KrStringFormat(r_path, "%@.payload", KrEnginePath) &&
         TakeMappedStream(KrFileOpen(r_path, kKrSystemFileRead, true, true, 0), r_bytes);
}

// The program's own ".payload" section (a length word counting itself,
// then the archive), else, only when the image has no such section, the
// side file, whose path is then given.
bool FindProgramPayload(PayloadBytes &r_bytes, __KrString *&r_side_file) {
  uint32_t section_size = 0;
  const uint8_t *section = KrThePayloadSectionFinder(".payload", section_size);
  if (section == nullptr) return MapSideFile(r_bytes, r_side_file);
  return KrPayloadSectionGetArchive(section, section_size, r_bytes.data, r_bytes.size);
}

// The message, followed by the side file it is about when there is one, so
// that the user learns which file is missing or damaged and where it was
// looked for.
void SetResultNaming(KrExecContext &context, const char *message, __KrString *side_file) {
  KrAutoValue<__KrString> named;
  if (side_file == nullptr || !KrStringFormat(named.out(), "%s: %@", message, side_file)) {
    KrErrorReset();
    context.setTheResultToChars(message);
    return;
  }
  context.setTheResultToValue(named.get());
}

bool AppendName(void *context, __KrString *name) { return KrListAppend(static_cast<__KrList *>(context), name); }

}  // namespace

KrStatement *KrPayloadOpenCommandCreate() { return Make<KrPayloadOpenCommand>(); }
KrStatement *KrPayloadCloseCommandCreate() { return Make<KrPayloadCloseCommand>(); }
KrStatement *KrPayloadListCommandCreate() { return Make<KrPayloadListCommand>(); }
KrStatement *KrPayloadDescribeCommandCreate() { return Make<KrPayloadDescribeCommand>(); }
KrStatement *KrPayloadExtractCommandCreate() { return Make<KrPayloadExtractCommand>(); }
KrStatement *KrPayloadPatchCommandCreate() { return Make<KrPayloadPatchCommand>(); }

void KrPayloadStateClose() {
  KrPayloadState &state = KrThePayloadState;
  if (state.archive == nullptr) return;
  if (state.users != 0) {
    state.close_requested = true;
    return;
  }
  KrPayloadStagingClose(state.staging);
  KrPayloadArchiveClose(state.archive);
  PayloadBytes bytes = {state.mapping, state.stream};
  bytes.release();
  state = {};
}

void KrPayloadStateFinalize() {
  if (KrThePayloadState.users == 0) KrPayloadStagingClose(KrThePayloadState.staging);
}

KrPayloadOpenCommand::~KrPayloadOpenCommand() { delete m_path; }

// The path is optional: what follows and does not read as an expression is
// left for the line's end to refuse.
KrParseStatus KrPayloadOpenCommand::parse(KrScriptPoint &reader) {
  initPosition(reader);
  if (!KrNodeEndsLine(reader)) KrNodeTryExpression(reader, m_path);
  return kKrParseStatusNormal;
}

KrExecStatus KrPayloadOpenCommand::exec(KrExecContext &context) {
  if (KrThePayloadState.archive != nullptr) return kKrExecStatusNormal;
  PayloadBytes bytes;
  KrAutoValue<__KrString> side_file;
  if (m_path != nullptr) {
    // No error of its own: a failed evaluation leaves only the expression's.
    KrExecValue evaluated = {};
    if (!KrExpressionEvalAs(m_path, context, kKrExecValueTypeString, evaluated)) return context.getStatus();
    KrAutoValue<__KrString> path(static_cast<__KrString *>(evaluated.valueref));
    if (!MapNamedFile(*path, bytes)) {
      context.setTheResultToChars("could not load paylod from file");
      return context.getStatus();
    }
  } else if (!FindProgramPayload(bytes, side_file.out())) {
    SetResultNaming(context, "could not find payload", side_file.get());
    return context.getStatus();
  }
  KrPayloadArchive *archive;
  if (!KrPayloadArchiveOpen(bytes.data, bytes.size, archive)) {
    bytes.release();
    SetResultNaming(context, "could not open payload", side_file.get());
    return context.getStatus();
  }
  KrThePayloadState = {archive, bytes.mapping, bytes.stream, 0, false, {}};
  context.setTheResultToEmpty();
  return context.getStatus();
}

KrExecStatus KrPayloadCloseCommand::exec(KrExecContext &context) {
  KrPayloadStateClose();
  return context.getStatus();
}

KrExecStatus KrPayloadListCommand::exec(KrExecContext &context) {
  KrPayloadArchive *archive = KrThePayloadState.archive;
  if (archive == nullptr) {
    context.setTheResultToChars("payload not open");
    return context.getStatus();
  }
  __KrList *list;
  if (!KrListCreateMutable('\x04', list)) {
    context.throwError(kKrExecErrorOutOfMemory);
    return context.getStatus();
  }
  KrAutoValue<__KrString> names;
  const bool listed = KrPayloadArchiveForEachName(archive, AppendName, list);
  if (!KrListCopyAsStringAndRelease(list, names.out()) || !listed) {
    context.throwError(kKrExecErrorOutOfMemory);
    return context.getStatus();
  }
  context.setItToValue(*names);
  return context.getStatus();
}

KrPayloadDescribeCommand::~KrPayloadDescribeCommand() { delete m_name; }

KrParseStatus KrPayloadDescribeCommand::parse(KrScriptPoint &reader) {
  initPosition(reader);
  if (reader.parseExpression(false, true, m_name) != kKrParseStatusNormal)
    return KrParseFail(reader, kKrParseErrorPayloadOperand);
  return kKrParseStatusNormal;
}

KrExecStatus KrPayloadDescribeCommand::exec(KrExecContext &context) {
  KrAutoValue<__KrString> name;
  if (!context.evalExprAsString(m_name, kKrExecErrorPayloadOperand, name.out())) return context.getStatus();
  if (KrThePayloadState.archive == nullptr) {
    context.setTheResultToChars("payload not open");
    return context.getStatus();
  }
  KrPayloadMemberInfo info;
  if (!KrPayloadArchiveDescribe(KrThePayloadState.archive, *name, info)) {
    context.setTheResultToChars("describe failed");
    return context.getStatus();
  }
  KrAutoValue<__KrString> description;
  if (!KrStringFormat(description.out(), ",%u,%u,,%u,", info.crc32, info.uncompressed_size, info.compressed_size)) {
    context.throwError(kKrExecErrorOutOfMemory);
    return context.getStatus();
  }
  context.setTheResultToEmpty();
  context.setItToValue(*description);
  return context.getStatus();
}
