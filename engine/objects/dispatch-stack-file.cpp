// Reading and writing whole stack files through the dispatcher: a binary
// file's container around the stack record, the fallbacks to script-only
// text, HyperCard stacks and, for the very first file, a plain script, the
// registration of a freshly read stack among the main stacks, and the
// choice of the version and the writer a stack is saved with.
#include "engine/objects/behaviour-registry.h"
#include "engine/objects/card.h"
#include "engine/objects/dispatch.h"
#include "engine/objects/font-table.h"
#include "engine/objects/io.h"
#include "engine/objects/stack-file.h"
#include "engine/objects/stack.h"
#include "engine/runtime/file-encoding.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/runtime/display.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/predefined-names.h"
#include "engine/runtime/program.h"
#include "foundation/error.h"
#include "foundation/memory.h"
#include "foundation/name.h"

KrStackFileHooks KrTheStackFileHooks;
KR_WIRING_TABLE(KrTheStackFileHooks, KrStackFileHooks);

KrStackFileHooks KrObjectsNoOtherStackFiles() {
  return {[](const uint8_t *, uint32_t, KrStringEncoding) -> KrStack * { return nullptr; },
          [](KrStack *, __KrString *) {
            KrStackFileSetResult("can't open stack script file");
            return kKrIOStatusError;
          },
          [](__KrString *, KrStream *, KrStack *&r_stack) {
            r_stack = nullptr;
            return kKrIOStatusError;
          }};
}

namespace {

constexpr uint8_t kStackTag = 3;
// A format byte of files whose reserved text is followed by two more when
// the build flavour checks for corruption.
constexpr uint8_t kFormatChecked = 1;
// The format written by saving a stack through saveStack when nothing in
// it needs the newer one.
constexpr uint32_t kVersionWithoutWidgets = kKrFileVersionUnicode;
constexpr char kCorrupted[] = "stack is corrupted, check for ~ backup file";

KrIOStatus SkipReservedText(KrStream *stream) {
  char *bytes = nullptr;
  uint32_t length = 0;
  KrIOStatus status = KrIOReadLegacyString(bytes, length, stream, 2, false, false);
  if (bytes != nullptr) KrMemoryDeallocate(bytes);
  return status;
}

// The stack record and its substacks, then the 0 that ends the file.
KrIOStatus ReadRecords(KrStack *stack, KrStream *stream, uint32_t version) {
  uint8_t tag;
  KrIOStatus status = KrIOReadUInt8(tag, stream);
  if (status != kKrIOStatusSuccess) return status;
  if (tag != kStackTag) return kKrIOStatusError;
  status = stack->loadStackRecord(stream, version, tag);
  if (status != kKrIOStatusSuccess) return status;
  stack->markSharedGroups();
  status = stack->loadSubstacks(stream, version);
  if (status != kKrIOStatusSuccess) return status;
  uint8_t end;
  status = KrIOReadUInt8(end, stream);
  if (status != kKrIOStatusSuccess) return status;
  return end == 0 ? kKrIOStatusSuccess : kKrIOStatusError;
}

// The whole stream from its start into a buffer of the foundation's
// allocator (null when it is empty).
bool ReadWholeStream(KrStream *stream, uint8_t *&r_bytes, uint32_t &r_length) {
  r_bytes = nullptr;
  r_length = 0;
  if (KrStreamSeekTo(stream, 0) != kKrIOStatusSuccess) return false;
  const uint64_t length = KrStreamGetLength(stream);
  if (length > UINT32_MAX - 1) return false;
  if (length == 0) return true;
  uint8_t *bytes;
  if (!KrMemoryNewArray(uint32_t(length), bytes)) {
    KrErrorReset();
    return false;
  }
  if (KrIOReadBytes(bytes, uint32_t(length), stream) != kKrIOStatusSuccess) {
    KrMemoryDeleteArray(bytes);
    return false;
  }
  r_bytes = bytes;
  r_length = uint32_t(length);
  return true;
}

bool NamesEqual(__KrName *name, __KrName *other) {
  return name == other || KrNameIsEqualToCaseless(name, other);
}

KrStack *NextStack(KrStack *stack) { return static_cast<KrStack *>(stack->nextNode()); }

KrIOStatus SaveStackRecords(void *context, KrStream *stream, uint32_t version) {
  return static_cast<KrStack *>(context)->save(stream, 0, false, version);
}

}  // namespace

KrIOStatus KrDispatch::readStackFile(__KrString *file_name, KrStream *stream, KrObject *parent, KrStack *&r_stack,
                                     const char *&r_message) {
  r_stack = nullptr;
  r_message = nullptr;
  uint32_t version;
  // Not a stack header: the caller tries the other kinds of file.
  if (KrStackFileReadHeader(stream, version) != kKrIOStatusSuccess) return kKrIOStatusSuccess;
  if (version > kKrFileVersionNewest) {
    r_message = "stack was produced by a newer version";
    return kKrIOStatusError;
  }
  KrBehavioursNeedResolving = 0;
  uint8_t charset, format;
  if (KrIOReadUInt8(charset, stream) != kKrIOStatusSuccess || KrIOReadUInt8(format, stream) != kKrIOStatusSuccess ||
      SkipReservedText(stream) != kKrIOStatusSuccess) {
    r_message = kCorrupted;
    return kKrIOStatusError;
  }
  KrReadingMacCharset = charset != 0;
  KrStack *stack;
  if (!KrModeCreateStack(stack)) {
    r_message = "couldn't create stack";
    return kKrIOStatusError;
  }
  stack->setParent(parent != nullptr ? parent : m_stacks != nullptr ? static_cast<KrObject *>(m_stacks) : this);
  stack->setFileName(file_name);
  KrIOStatus status = kKrIOStatusSuccess;
  if (format == kFormatChecked && KrModeChecksStackCorruption()) {
    status = SkipReservedText(stream);
    if (status == kKrIOStatusSuccess) status = SkipReservedText(stream);
  }
  if (status == kKrIOStatusSuccess) {
    KrModeNotifyStackLoading(stack);
    status = ReadRecords(stack, stream, version);
  }
  if (status != kKrIOStatusSuccess) {
    destroyStack(stack, true);
    r_message = kCorrupted;
    return kKrIOStatusError;
  }
  r_stack = stack;
  return kKrIOStatusSuccess;
}

KrIOStatus KrDispatch::loadStackFile(__KrString *file_path, __KrString *asked_name, KrStream *stream,
                                     KrStack *&r_stack) {
  r_stack = nullptr;
  KrStackFileSetResult(nullptr);
  KrStack *stack;
  const char *message;
  if (readStackFile(file_path, stream, nullptr, stack, message) != kKrIOStatusSuccess) {
    KrStackFileSetResult(message);
    return kKrIOStatusError;
  }
  if (stack == nullptr) {
    uint8_t *bytes;
    uint32_t length;
    if (!ReadWholeStream(stream, bytes, length)) {
      KrStackFileSetResult("failed to load script only stack");
      return kKrIOStatusError;
    }
    uint32_t mark_length;
    const KrFileEncoding mark = KrFileEncodingDetect(bytes, length, mark_length);
    stack = KrTheStackFileHooks.parse_script_only(bytes + mark_length, length - mark_length,
                                                  KrScriptOnlyEncodingForMark(mark));
    KrMemoryDeleteArray(bytes);
    if (stack != nullptr) {
      stack->setParent(m_stacks != nullptr ? static_cast<KrObject *>(m_stacks) : this);
      stack->setFileName(file_path);
      stack->setFlag(false, kKrObjectFlagVisible);
    }
  }
  if (stack == nullptr) {
    if (KrStreamSeekTo(stream, 0) != kKrIOStatusSuccess) {
      KrStackFileSetResult("file is not a stack");
      return kKrIOStatusError;
    }
    if (m_stacks == nullptr) return runScriptFile(stream);
    // A HyperCard stack is handed out as the importer made it.
    if (KrTheStackFileHooks.import_hypercard(asked_name, stream, r_stack) == kKrIOStatusSuccess &&
        r_stack != nullptr)
      return kKrIOStatusSuccess;
    r_stack = nullptr;
    KrStackFileSetResult("file is not a stack");
    return kKrIOStatusError;
  }
  addLoadedStack(file_path, stack);
  r_stack = stack;
  return kKrIOStatusSuccess;
}

void KrDispatch::addLoadedStack(__KrString *file_name, KrStack *&x_stack) {
  KrStack *stack = x_stack;
  KrStack *open = nullptr;
  for (KrStack *each = m_stacks; each != nullptr && open == nullptr;) {
    if (NamesEqual(each->getName(), stack->getName())) open = each;
    each = NextStack(each);
    if (each == m_stacks) break;
  }
  if (open == nullptr) {
    addStack(stack);
    stack->realizeResources(false);
    if (KrBehavioursNeedResolving) {
      if (!stack->resolveParentScripts()) KrErrorReset();
      stack->setStackFlag(true, kKrStackFlagsBehavioursPending);
    }
    return;
  }

  // A stack of that name is loaded already: the new one goes, and a script
  // may settle which of the two files is to be used.
  KrAutoValue<__KrName> name(KrValueRetain(stack->getName()));
  destroyStack(stack, true);
  x_stack = nullptr;
  if (KrStringIsEqualTo(open->getFileName(), file_name, kKrStringOptionCompareCaseless)) {
    x_stack = open;
    return;
  }
  KrStack *default_stack = KrDefaultStack.getObject();
  KrCard *card = default_stack != nullptr ? default_stack->getCurrentCard() : nullptr;
  if (card != nullptr) card->messageWithTwoStrings(KrNameReloadStack, KrNameGetString(open->getName()), file_name);
  for (KrStack *each = m_stacks; each != nullptr;) {
    if (NamesEqual(each->getName(), name.get())) {
      x_stack = each;
      return;
    }
    each = NextStack(each);
    if (each == m_stacks) break;
  }
}

void KrDispatch::resolvePendingBehaviours() {
  for (KrStack *stack = m_stacks; stack != nullptr;) {
    if ((stack->getStackFlags() & kKrStackFlagsBehavioursPending) != 0) {
      stack->setStackFlag(false, kKrStackFlagsBehavioursPending);
      if (!stack->resolveParentScripts()) KrErrorReset();
    }
    stack = NextStack(stack);
    if (stack == m_stacks) break;
  }
}

KrIOStatus KrDispatch::saveStackFile(KrStack *stack, __KrString *file_name, uint32_t version) {
  if (KrModeCheckStackSave(stack, file_name) != 0) return kKrIOStatusError;
  __KrString *path = !KrStringIsEmpty(file_name) ? file_name : stack->getFileName();
  KrAutoValue<__KrString> kept_path(path != nullptr ? KrValueRetain(path) : nullptr);
  const KrIOStatus status = KrStackFileSave(kept_path.get(), version, SaveStackRecords, stack);
  if (status == kKrIOStatusSuccess) stack->setFileName(kept_path.get());
  return status;
}

KrIOStatus KrDispatch::saveStack(KrStack *stack, __KrString *file_name, int32_t version) {
  if (stack->isScriptOnly()) return KrTheStackFileHooks.save_script_only(stack, file_name);
  uint32_t chosen = version < 0 ? kKrFileVersionNewest : uint32_t(version);
  // A stack holding nothing that needs 8.0 is written as a 7.0 file.
  if (chosen > kVersionWithoutWidgets && stack->computeMinimumFileVersion() <= kVersionWithoutWidgets)
    chosen = kVersionWithoutWidgets;
  const KrIOStatus status = saveStackFile(stack, file_name, chosen);
  KrStackFileFontTableClear();
  return status;
}

// With no main stack yet, the first file the engine opens that is no stack
// is the program: it runs without a user interface as the script of a
// stack of its own, which becomes the first main and the default stack.
KrIOStatus KrDispatch::runScriptFile(KrStream *stream) {
  if (!KrNoUserInterface) {
    KrScreen *plain = new (std::nothrow) KrScreen;
    if (plain == nullptr) return kKrIOStatusError;
    KrEngineReplaceDisplay(plain);
    KrNoUserInterface = 1;
  }
  KrStack *stack;
  if (!KrModeCreateStack(stack)) {
    KrStackFileSetResult("couldn't create stack");
    return kKrIOStatusError;
  }
  stack->setParent(this);
  addStack(stack);
  KrStaticDefaultStack.setObject(stack);
  KrDefaultStack.setObject(stack);
  if (!stack->setNameFromCString("qivScript")) KrErrorReset();
  uint8_t *bytes;
  uint32_t length;
  if (!ReadWholeStream(stream, bytes, length)) return kKrIOStatusError;
  KrAutoValue<__KrString> file, text;
  const bool made = KrStringCreateWithBytes(bytes, length, kKrStringEncodingNative, false, file.out()) &&
                    KrStringFormat(text.out(), "%@\n", file.get());
  KrMemoryDeleteArray(bytes);
  if (!made) {
    KrErrorReset();
    return kKrIOStatusError;
  }
  return stack->parseScriptOnly(text.get()) ? kKrIOStatusSuccess : kKrIOStatusError;
}
