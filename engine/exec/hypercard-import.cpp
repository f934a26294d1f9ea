// The HyperCard import: the file is read whole into records first, so that
// a file that is no usable stack builds nothing; then a new main stack is
// made from the stack template and filled, and when the log holds more than
// its first line the log stack shows it.
#include "engine/exec/hypercard-import.h"

#include "engine/exec/hypercard-build.h"
#include "engine/exec/interface-general-commands.h"
#include "engine/objects/hypercard-log.h"
#include "engine/objects/object-classes.h"
#include "engine/objects/property-table.h"
#include "engine/objects/stack-file.h"
#include "engine/objects/stack-list.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/predefined-names.h"
#include "foundation/error.h"
#include "foundation/memory.h"

namespace {

// The stack's name: the one stored in the file, else the file name, each
// without what comes up to its last "/".
bool StackName(const KrHyperCardFile &file, __KrString *file_name, __KrName *&r_name) {
  KrAutoValue<__KrString> name;
  if (!file.name.empty()) {
    if (!KrStringCreateWithNativeChars(file.name.data(), static_cast<uint32_t>(file.name.size()), name.out()))
      return false;
  } else {
    name.reset(KrValueRetain(file_name != nullptr ? file_name : kKrEmptyString));
  }
  const uint32_t length = KrStringGetLength(name.get());
  uint32_t start = length;
  while (start > 0 && KrStringGetCharAtIndex(name.get(), start - 1) != '/') start -= 1;
  KrAutoValue<__KrString> tail;
  return KrStringCopySubstring(name.get(), {start, length - start}, tail.out()) &&
         KrNameCreate(tail.get(), r_name);
}

void LogLoading(__KrString *file_name) {
  char *text = nullptr;
  if (!KrStringConvertToCString(file_name != nullptr ? file_name : kKrEmptyString, text)) {
    KrErrorReset();
    return;
  }
  KrHyperCardImportLog("Loading stack %s...", text);
  KrMemoryDeallocate(text);
}

// The stack as a HyperCard stack: its flags, name, script, card size and
// text attributes.
void SetUpStack(KrStack *stack, const KrHyperCardFile &file, __KrString *file_name) {
  stack->setFlag(true, kKrStackFlagHCStack | kKrStackFlagHCAddressing | kKrStackFlagDynamicPaths);
  KrAutoValue<__KrName> name, font;
  if (StackName(file, file_name, name.out()))
    stack->setName(name.get());
  else
    KrErrorReset();
  if (!KrHyperCardSetScript(stack, file.script)) KrErrorReset();
  stack->setRectangle({0, 0, file.card_width, file.card_height});
  if (!KrNameCreateWithNativeChars("helvetica", 9, font.out()) ||
      !stack->setLegacyFont(font.get(), 16, 12, kKrTextStylePlain))
    KrErrorReset();
}

// The log stack, when the default stack can find one, shows what the
// import could not convert beside the opened stack.
void ShowLog(KrStack *stack) {
  if (KrHyperCardImportLogLineCount() <= 1 || KrLockErrorDialogs != 0) return;
  KrStack *current = KrDefaultStack.getObject();
  KrStack *log = current != nullptr ? current->findStackByName(KrNameHyperCardImportStatus) : nullptr;
  if (log == nullptr) return;
  KrObjectHandleOf<KrStack> held_log(log);
  const KrRectangle place = current->getRectangle();
  stack->open();
  if (held_log.isValid()) held_log->openWindow(place, kKrStackModeModeless, nullptr, 0, 0);
}

}  // namespace

KrIOStatus KrHyperCardImportStack(__KrString *file_name, KrStream *stream, KrStack *&r_stack) {
  r_stack = nullptr;
  KrHyperCardImportLogClear();
  LogLoading(file_name);
  KrHyperCardFile file;
  if (!KrHyperCardReadStream(stream, file)) {
    KrErrorReset();
    return kKrIOStatusError;
  }
  auto *model = static_cast<KrStack *>(KrInterfaceGetTemplate(kKrResetTemplateStack));
  KrStack *made = model != nullptr ? model->cloneAsNewStack() : nullptr;
  if (made == nullptr) {
    KrErrorReset();
    return kKrIOStatusError;
  }
  // The new stack heard "newStack", whose handler may have deleted it.
  KrObjectHandleOf<KrStack> stack(made);
  if (!stack.isValid()) return kKrIOStatusError;
  SetUpStack(made, file, file_name);
  KrHyperCardBuild build{file, made, file.highest_id};
  KrHyperCardBuildStack(build);
  if (!stack.isValid()) return kKrIOStatusError;
  ShowLog(made);
  if (!stack.isValid()) return kKrIOStatusError;
  r_stack = made;
  return kKrIOStatusSuccess;
}

void KrHyperCardImportInstall() { KrTheStackFileHooks.import_hypercard = KrHyperCardImportStack; }
