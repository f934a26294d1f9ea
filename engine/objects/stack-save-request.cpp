// Saving a stack on request: the current card hears "saveStackRequest"
// first, and a handler that keeps the message vetoes the save.
#include "engine/objects/object-classes.h"
#include "engine/runtime/predefined-names.h"

KrIOStatus KrStack::saveAs(__KrString *file_name, int32_t version) {
  KrObjectHandleOf<KrStack> self(this);
  if (KrCard *card = shownCard()) {
    const KrExecStatus status = card->message(KrNameSaveStackRequest, nullptr, true, false, false);
    if (status != kKrExecStatusNotHandled && status != kKrExecStatusPass) return kKrIOStatusSuccess;
  }
  if (!self.isValid()) return kKrIOStatusError;
  KrStack *stack = getMainStack();
  KrDispatch *root = KrTheDispatcher;
  if (stack == nullptr || root == nullptr) return kKrIOStatusError;
  return root->saveStack(stack, file_name, version);
}
