// save and revert. Saving is the stack's own (the save request, the main
// stack, the file writer); here the forms settle the path and the format
// version. Reverting throws the stack away and loads its file again, so it
// first makes sure there is a file to load: without one the stack would
// simply be lost.
#include "engine/exec/interface-saving.h"

#include "engine/exec/interface-windows.h"
#include "engine/objects/interface-value-types.h"
#include "engine/objects/object-classes.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/secure-mode.h"
#include "engine/runtime/system.h"
#include "engine/script/exec-context.h"
#include "engine/script/exec-errors.h"
#include "foundation/name.h"
#include "foundation/string.h"

namespace {

// The version saveAs takes for the newest format.
constexpr int32_t kNewestVersion = -1;

void Save(KrExecContext &context, KrStack *stack, __KrString *path, int32_t version) {
  context.setTheResultToEmpty();
  if (!KrSecurityRequireDisk(uint16_t(context.getLine()), context.getColumn())) {
    context.setStatus(kKrExecStatusError);
    return;
  }
  stack->saveAs(path != nullptr ? path : kKrEmptyString, version);
}

void SaveWithVersionText(KrExecContext &context, KrStack *stack, __KrString *path, __KrString *version) {
  uint32_t number = 0;
  if (!KrInterfaceStackFileVersionParse(context, version, &number)) return;
  Save(context, stack, path, int32_t(number));
}

void Revert(KrExecContext &context, KrStack *stack) {
  const uint32_t mode = stack->getMode();
  const KrRectangle place = stack->getRectangle();
  KrStack *main = stack->getMainStack();
  if (main == nullptr) main = stack;
  if (main->isHomeStack()) {
    context.throwError(kKrExecErrorRevertHomeStack);
    return;
  }
  KrAutoValue<__KrString> path(KrValueRetain(main->getFileName()));
  KrDispatch *root = KrTheDispatcher;
  if (root == nullptr || !KrSystemPathExists(path.get(), true)) {
    context.setStatus(kKrExecStatusError);
    return;
  }
  KrAutoValue<__KrName> name;
  if (!KrNameCreate(path.get(), name.out())) {
    KrErrorReset();
    context.throwError(kKrExecErrorOutOfMemory);
    return;
  }
  if (!main->deleteObject(false)) {
    context.setStatus(kKrExecStatusError);
    return;
  }
  main->queueForDeletion(false);
  KrStack *loaded = root->findStackByName(name.get());
  if (loaded == nullptr) {
    context.setStatus(kKrExecStatusError);
    return;
  }
  // A stack that was not open comes back loaded and closed.
  if (mode != 0) KrInterfaceOpenStackInMode(context, loaded, nullptr, place, 0, 0, mode);
}

}  // namespace

void KrInterfaceExecSaveStack(KrExecContext &context, KrStack *stack) {
  Save(context, stack, nullptr, KrStackFileVersion);
}
void KrInterfaceExecSaveStackAs(KrExecContext &context, KrStack *stack, __KrString *path) {
  Save(context, stack, path, KrStackFileVersion);
}
void KrInterfaceExecSaveStackWithNewest(KrExecContext &context, KrStack *stack) {
  Save(context, stack, nullptr, kNewestVersion);
}
void KrInterfaceExecSaveStackAsWithNewest(KrExecContext &context, KrStack *stack, __KrString *path) {
  Save(context, stack, path, kNewestVersion);
}
void KrInterfaceExecSaveStackWithVersion(KrExecContext &context, KrStack *stack, __KrString *version) {
  SaveWithVersionText(context, stack, nullptr, version);
}
void KrInterfaceExecSaveStackAsWithVersion(KrExecContext &context, KrStack *stack, __KrString *path,
                                           __KrString *version) {
  SaveWithVersionText(context, stack, path, version);
}

void KrInterfaceExecRevert(KrExecContext &context) {
  KrObject *top = KrTopStack.get();
  if (top != nullptr && top->getType() == kKrObjectTypeStack) Revert(context, static_cast<KrStack *>(top));
}

void KrInterfaceExecRevertStack(KrExecContext &context, KrObject *stack) {
  if (stack == nullptr || stack->getType() != kKrObjectTypeStack) {
    context.throwError(kKrExecErrorRevertNotStack);
    return;
  }
  Revert(context, static_cast<KrStack *>(stack));
}
