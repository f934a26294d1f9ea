// Extracting a member into it or a file, with "payloadProgress" sent after
// each chunk, and rebuilding a file from a base member and a patch member.

#include "engine/installer/binary-patch.h"
#include "engine/installer/payload-commands.h"
#include "engine/installer/payload-staging.h"
#include "engine/nodes/node-parse.h"
#include "engine/objects/object.h"
#include "engine/runtime/stream.h"
#include "engine/runtime/system.h"
#include "engine/script/exec-context.h"
#include "engine/script/exec-errors.h"
#include "engine/script/parameter.h"
#include "engine/script/parse-errors.h"
#include "engine/script/var-ref.h"
#include "engine/script/variable.h"
#include "foundation/memory.h"

namespace {

// What one extraction carries from chunk to chunk.
struct Extraction {
  KrExecContext *context;
  __KrString *name;
  KrStream *file;
  // The running handler's it, when the bytes go there and there is one.
  KrContainer *it;
  KrObjectHandle target;
};

// Writes or appends the chunk, then tells the target how far the member has
// come: its name as the script gave it, the bytes so far and the total.
bool DeliverChunk(void *context, const uint8_t *bytes, uint32_t length, uint32_t before, uint32_t total) {
  Extraction &run = *static_cast<Extraction *>(context);
  if (run.file != nullptr) {
    if (KrStreamWriteItems(bytes, 1, length, run.file) != kKrIOStatusSuccess) return false;
  } else if (run.it != nullptr) {
    // A chunk that cannot be added would leave it short of the member.
    KrAutoValue<__KrString> text;
    if (!KrStringCreateWithNativeChars(reinterpret_cast<const char *>(bytes), length, text.out()) ||
        !run.it->setWithMode(*run.context, *text, kKrStoreModeAfter))
      return false;
  }
  KrObject *target = run.target.getObject();
  if (target == nullptr) return true;
  KrParameter name, so_far, whole;
  name.setValue(run.name);
  so_far.setNumber(double(before) + length);
  whole.setNumber(total);
  name.setNext(&so_far);
  so_far.setNext(&whole);
  target->message(KrNAME("payloadProgress"), &name, true, false, false);
  return true;
}

// The member into a file that takes the path only once the reader has
// checked the member's size and CRC-32; on any failure that file goes and
// whatever was at the path stays.
const char *ExtractToFile(Extraction &run, __KrString *path) {
  KrStagedFile file(KrThePayloadState.staging);
  if (!file.open(path)) return "could not open file";
  run.file = file.stream();
  const bool extracted = KrPayloadArchiveExtract(KrThePayloadState.archive, run.name, DeliverChunk, &run);
  run.file = nullptr;
  switch (file.finish(extracted)) {
    case KrStagedOutcome::kPlaced:
      return nullptr;
    case KrStagedOutcome::kRefused:
      return "could not open file";
    case KrStagedOutcome::kFailed:
      break;
  }
  return "extract failed";
}

// The bytes into it, appended chunk by chunk.
const char *ExtractToIt(Extraction &run) {
  return KrPayloadArchiveExtract(KrThePayloadState.archive, run.name, DeliverChunk, &run) ? nullptr
                                                                                          : "extract failed";
}

// Holds the archive open for the extraction: a close asked for meanwhile
// happens when the last extraction ends.
class ArchiveUse {
 public:
  ArchiveUse() { KrThePayloadState.users += 1; }
  ~ArchiveUse() {
    KrThePayloadState.users -= 1;
    if (KrThePayloadState.users == 0 && KrThePayloadState.close_requested) KrPayloadStateClose();
  }
  ArchiveUse(const ArchiveUse &) = delete;
  ArchiveUse &operator=(const ArchiveUse &) = delete;
};

bool IsPreposition(KrScriptPoint &reader, KrTokenType type, uint16_t id) {
  return reader.skipToken(kKrKeywordTableExpression, type, id) == kKrParseStatusNormal;
}

// A member read whole into a block of its own.
struct MemberBlock {
  uint8_t *bytes = nullptr;
  uint32_t length = 0;
  ~MemberBlock() { KrMemoryDeallocate(bytes); }
  bool read(__KrString *name) { return KrPayloadArchiveReadMember(KrThePayloadState.archive, name, bytes, length); }
};

bool PatchFile(__KrString *patch_name, __KrString *base_name, __KrString *output_path) {
  MemberBlock patch, base;
  if (!patch.read(patch_name) || !base.read(base_name)) return false;
  // The new file takes the output's place only when it is whole, so a patch
  // that fails cannot destroy a file already there.
  KrStagedFile output(KrThePayloadState.staging);
  if (!output.open(output_path)) return false;
  KrPatchReader patch_reader(patch.bytes, patch.length);
  KrPatchReader base_reader(base.bytes, base.length);
  KrPatchStreamWriter writer(output.stream());
  if (output.finish(KrBinaryPatchApply(patch_reader, base_reader, writer)) == KrStagedOutcome::kPlaced) return true;
  // Where there was no file, a failed patch leaves an empty one, as scripts
  // that test for the output expect.
  if (!KrSystemPathExists(output_path, true))
    KrStreamClose(KrFileOpen(output_path, kKrSystemFileWrite, false, false, 0));
  return false;
}

// A patch comes alone, not in a run of files to one folder as extractions
// do, so its staging folder goes with it rather than wait for the close.
bool ApplyPatch(__KrString *patch_name, __KrString *base_name, __KrString *output_path) {
  const bool applied = PatchFile(patch_name, base_name, output_path);
  if (KrThePayloadState.users == 0) KrPayloadStagingEnd(KrThePayloadState.staging);
  return applied;
}

}  // namespace

KrPayloadExtractCommand::~KrPayloadExtractCommand() {
  delete m_name;
  delete m_path;
}

KrParseStatus KrPayloadExtractCommand::parse(KrScriptPoint &reader) {
  initPosition(reader);
  if (reader.parseExpression(false, true, m_name) != kKrParseStatusNormal)
    return KrParseFail(reader, kKrParseErrorPayloadOperand);
  if (!IsPreposition(reader, kKrTokenTypeTo, kKrPrepositionTo)) return kKrParseStatusNormal;
  if (reader.parseExpression(false, true, m_path) != kKrParseStatusNormal)
    return KrParseFail(reader, kKrParseErrorPayloadOperand);
  return kKrParseStatusNormal;
}

KrExecStatus KrPayloadExtractCommand::exec(KrExecContext &context) {
  KrAutoValue<__KrString> name, path;
  if (!context.evalExprAsString(m_name, kKrExecErrorPayloadOperand, name.out()) ||
      !context.evalOptionalExprAsString(m_path, kKrEmptyString, kKrExecErrorPayloadOperand, path.out()))
    return context.getStatus();
  if (KrThePayloadState.archive == nullptr) {
    context.setTheResultToChars("payload not open");
    return context.getStatus();
  }
  KrContainer it;
  Extraction run = {&context, *name, nullptr, nullptr, KrObjectHandle(KrTarget.getObject())};
  KrVarRef *it_node = context.getIt();
  if (it_node != nullptr && it_node->evalContainer(context, it)) {
    it.setEmpty();
    if (KrStringIsEmpty(*path)) run.it = &it;
  }
  const char *failure;
  {
    ArchiveUse use;
    failure = KrStringIsEmpty(*path) ? ExtractToIt(run) : ExtractToFile(run, *path);
  }
  if (failure != nullptr)
    context.setTheResultToChars(failure);
  else
    context.setTheResultToEmpty();
  return context.getStatus();
}

KrPayloadPatchCommand::~KrPayloadPatchCommand() {
  delete m_patch;
  delete m_base;
  delete m_output;
}

// Every part is needed; what is missing fails the parse with the
// expression's own errors only.
KrParseStatus KrPayloadPatchCommand::parse(KrScriptPoint &reader) {
  initPosition(reader);
  const bool parsed = reader.parseExpression(false, true, m_patch) == kKrParseStatusNormal &&
                      IsPreposition(reader, kKrTokenTypeTo, kKrPrepositionTo) &&
                      reader.parseExpression(false, true, m_base) == kKrParseStatusNormal &&
                      IsPreposition(reader, kKrTokenTypePreposition, kKrPrepositionInto) &&
                      reader.parseExpression(false, true, m_output) == kKrParseStatusNormal;
  return parsed ? kKrParseStatusNormal : kKrParseStatusError;
}

// Each operand that does not evaluate raises its own error, the others
// being evaluated as if it had not failed; the command still reports its
// failure in the result.
KrExecStatus KrPayloadPatchCommand::exec(KrExecContext &context) {
  KrAutoValue<__KrString> patch, base, output;
  const struct {
    KrExpression *node;
    uint16_t code;
    KrAutoValue<__KrString> &value;
  } operands[] = {{m_patch, kKrExecErrorPatchName, patch},
                  {m_base, kKrExecErrorPatchBase, base},
                  {m_output, kKrExecErrorPatchOutput, output}};
  bool evaluated = true;
  for (const auto &operand : operands) {
    context.setStatus(kKrExecStatusNormal);
    evaluated = context.evalExprAsString(operand.node, operand.code, operand.value.out()) && evaluated;
  }
  if (!evaluated) context.setStatus(kKrExecStatusError);
  if (KrThePayloadState.archive == nullptr) {
    context.setTheResultToChars("payload not open");
    return context.getStatus();
  }
  if (!evaluated || !ApplyPatch(*patch, *base, *output)) context.setTheResultToChars("patch failed");
  return context.getStatus();
}
