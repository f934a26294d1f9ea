// What each section of the project capsule does as it arrives: the main
// stack becomes the first main stack and the default stack, auxiliary
// stacks join the main stacks, the start-up script runs in the main stack,
// and the digest section is checked against the MD5 of everything before
// it. Sections act at once, so a digest mismatch fails the load after the
// stacks and the script have had their effect. Each refusal leaves its own
// message in the result; the stack readers' messages are not shown.
#include <cstring>

#include "engine/installer/capsule.h"
#include "engine/installer/project.h"
#include "engine/objects/dispatch.h"
#include "engine/objects/font-table.h"
#include "engine/objects/io.h"
#include "engine/objects/object.h"
#include "engine/objects/stack.h"
#include "engine/script/variable.h"
#include "foundation/memory.h"
#include "foundation/string.h"

namespace {

constexpr uint32_t kPrologueLength = 8;
constexpr uint32_t kDigestLength = 16;

bool Refuse(const char *message) {
  if (Krresult != nullptr) Krresult->setNativeString(message, static_cast<uint32_t>(std::strlen(message)));
  return false;
}

// The main stack has become the dispatcher's first main stack; it is also
// the stack scripts fall back to from now on.
bool TakeMainStack(KrProjectLoadState &state, KrStack *stack) {
  state.main_stack.setObject(stack);
  KrDefaultStack.setObject(stack);
  KrStaticDefaultStack.setObject(KrDefaultStack.getObject());
  return true;
}

bool ReadPrologue(KrProjectLoadState &, const uint8_t *, uint32_t, KrStream *stream) {
  uint8_t prologue[kPrologueLength];
  return KrIOReadBytes(prologue, kPrologueLength, stream) == kKrIOStatusSuccess ||
         Refuse("failed to read project prologue");
}

bool CheckDigest(KrProjectLoadState &, const uint8_t *digest_so_far, uint32_t, KrStream *stream) {
  uint8_t digest[kDigestLength];
  if (KrIOReadBytes(digest, kDigestLength, stream) != kKrIOStatusSuccess)
    return Refuse("failed to read project checksum");
  return std::memcmp(digest, digest_so_far, kDigestLength) == 0 || Refuse("project checksum mismatch");
}

bool ReadMainStack(KrProjectLoadState &state, const uint8_t *, uint32_t, KrStream *stream) {
  KrStack *stack = nullptr;
  const KrIOStatus status = state.dispatcher->readMainStackStream(stream, stack);
  KrStackFileFontTableClear();
  if (status != kKrIOStatusSuccess || stack == nullptr) return Refuse("failed to read project stack");
  return TakeMainStack(state, stack);
}

bool ReadMainScriptOnlyStack(KrProjectLoadState &state, const uint8_t *, uint32_t length, KrStream *stream) {
  KrStack *stack = nullptr;
  if (state.dispatcher->readScriptOnlyStream(stream, length, stack) != kKrIOStatusSuccess || stack == nullptr)
    return Refuse("failed to read project stack");
  return TakeMainStack(state, stack);
}

// An auxiliary stack joins the main stacks; one whose name a loaded stack
// already has gives way to it.
bool AddAuxiliaryStack(KrProjectLoadState &state, KrStack *stack) {
  if (stack == nullptr) return Refuse("failed to read auxillary stack");
  state.dispatcher->addLoadedStack(kKrEmptyString, stack);
  return true;
}

bool ReadAuxiliaryStack(KrProjectLoadState &state, const uint8_t *, uint32_t, KrStream *stream) {
  KrStack *stack = nullptr;
  const char *message = nullptr;
  const KrIOStatus status = state.dispatcher->readStackFile(kKrEmptyString, stream, nullptr, stack, message);
  KrStackFileFontTableClear();
  if (status != kKrIOStatusSuccess) return Refuse("failed to read auxillary stack");
  return AddAuxiliaryStack(state, stack);
}

bool ReadAuxiliaryScriptOnlyStack(KrProjectLoadState &state, const uint8_t *, uint32_t length, KrStream *stream) {
  KrStack *stack = nullptr;
  if (state.dispatcher->readScriptOnlyStack(kKrEmptyString, stream, length, nullptr, stack) != kKrIOStatusSuccess)
    return Refuse("failed to read auxillary stack");
  return AddAuxiliaryStack(state, stack);
}

// The script is 8-bit text ended by a NUL, which a writer always adds; a
// body without one is all text. It runs in the main stack, so a script
// before any main stack has nowhere to run. What the script does, errors
// included, does not stop the load; a compile error is reported as one of a
// stack's script, an error that stopped it as any that no handler caught,
// and either fails the start-up once the stacks are in.
bool RunStartupScript(KrProjectLoadState &state, const uint8_t *, uint32_t length, KrStream *stream) {
  KrStack *stack = state.main_stack.getObject();
  if (stack == nullptr) return Refuse("failed to read startup script");
  void *body = nullptr;
  // The body grows as its bytes arrive, so a length the capsule cannot
  // deliver costs no more memory than the bytes that came.
  if (length > 0 && KrIOReadCounted(length, stream, body) != kKrIOStatusSuccess)
    return Refuse("failed to read startup script");
  const char *text = static_cast<const char *>(body);
  const void *end = length > 0 ? std::memchr(text, '\0', length) : nullptr;
  const uint32_t text_length = end != nullptr ? uint32_t(static_cast<const char *>(end) - text) : length;
  KrAutoValue<__KrString> script;
  const bool made = KrStringCreateWithNativeChars(length > 0 ? text : "", text_length, script.out());
  KrMemoryDeallocate(body);
  if (!made) return Refuse("failed to read startup script");
  if (!stack->executeReportingErrors(script.get())) state.startup_failed = true;
  return true;
}

bool MarkEnd(KrProjectLoadState &state, const uint8_t *, uint32_t, KrStream *) {
  state.end_seen = true;
  return true;
}

struct SectionAction {
  uint32_t kind;
  bool (*act)(KrProjectLoadState &state, const uint8_t *digest_so_far, uint32_t length, KrStream *stream);
};

const SectionAction kSectionActions[] = {
    {kKrCapsuleSectionEnd, MarkEnd},
    {kKrCapsuleSectionPrologue, ReadPrologue},
    {kKrCapsuleSectionDigest, CheckDigest},
    {kKrCapsuleSectionStack, ReadMainStack},
    {kKrCapsuleSectionScriptOnlyStack, ReadMainScriptOnlyStack},
    {kKrCapsuleSectionAuxiliaryStack, ReadAuxiliaryStack},
    {kKrCapsuleSectionAuxiliaryScriptOnlyStack, ReadAuxiliaryScriptOnlyStack},
    {kKrCapsuleSectionStartupScript, RunStartupScript},
};

}  // namespace

bool KrProjectSectionHandler(void *user_data, const uint8_t digest_so_far[16], uint32_t kind, uint32_t length,
                             KrStream *stream) {
  KrProjectLoadState &state = *static_cast<KrProjectLoadState *>(user_data);
  if (state.end_seen) return Refuse("unexpected data encountered");
  for (const SectionAction &action : kSectionActions) {
    if (action.kind == kind) return action.act(state, digest_so_far, length, stream);
  }
  return Refuse("unrecognized section encountered");
}
