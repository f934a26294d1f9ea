// Copy, cut and paste through the engine's own clipboard. It keeps the
// private "objects" data of the last copy or cut for paste in this run of
// the engine; the system's clipboard is not reached, and text and images
// are not kept, so every write of them fails with the result's text.
#include "engine/exec/pasteboard.h"

#include "engine/objects/dispatch.h"
#include "engine/objects/object-pickle.h"
#include "engine/objects/selected-objects.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/interface.h"
#include "engine/script/exec-context.h"
#include "foundation/data.h"
#include "foundation/error.h"

namespace {

__KrData *s_objects = nullptr;

void ReportUnwritable(KrExecContext &context) { context.setTheResultToCString("unable to write to clipboard"); }

// The pickle replaces whatever the clipboard held; an image's own data is
// not kept.
bool StoreObjects(__KrData *pickle, KrObject *, bool &r_stored) {
  KrValueAssign(s_objects, pickle);
  r_stored = true;
  return true;
}

bool ReadObjects(__KrData *&r_pickle) {
  r_pickle = s_objects != nullptr ? KrValueRetain(s_objects) : nullptr;
  return true;
}

// The objects as one pickle on the clipboard, each written for the part its
// reference names.
bool CopyObjects(const KrObjectPartRef *objects, uint32_t count) {
  KrObjectPickleContext *pickle = KrObjectPickleCreate(true);
  uint32_t written = 0;
  for (uint32_t index = 0; index < count; ++index) {
    if (KrObject *object = objects[index].getObject()) {
      KrObjectPickleWrite(pickle, object, objects[index].getPart());
      written += 1;
    }
  }
  KrAutoValue<__KrData> data;
  if (!KrObjectPickleFinish(pickle, data.out()) || written == 0) {
    KrErrorReset();
    return false;
  }
  bool stored = false;
  return StoreObjects(data.get(), nullptr, stored) && stored;
}

}  // namespace

void KrPasteboardInstall() { KrTheSelectionClipboardHooks = {StoreObjects, ReadObjects}; }

void KrPasteboardRelease() {
  if (s_objects != nullptr) KrValueRelease(s_objects);
  s_objects = nullptr;
}

// A field's text is not kept: with a field holding the text focus nothing
// is written.
void KrPasteboardExecCopySelection(KrExecContext &context) {
  if (KrActiveField.get() != nullptr || !KrTheSelection.copy()) ReportUnwritable(context);
}

void KrPasteboardExecCutSelection(KrExecContext &context) {
  if (KrActiveField.get() != nullptr || !KrTheSelection.cut()) ReportUnwritable(context);
}

void KrPasteboardExecCopyText(KrExecContext &context, const KrObjectRangeRef &) { ReportUnwritable(context); }
void KrPasteboardExecCutText(KrExecContext &context, const KrObjectRangeRef &) { ReportUnwritable(context); }

void KrPasteboardExecCopyObjects(KrExecContext &context, const KrObjectPartRef *objects, uint32_t count) {
  if (!CopyObjects(objects, count)) ReportUnwritable(context);
}

// What could not be put on the clipboard is not deleted.
void KrPasteboardExecCutObjects(KrExecContext &context, const KrObjectPartRef *objects, uint32_t count) {
  if (!CopyObjects(objects, count)) {
    ReportUnwritable(context);
    return;
  }
  for (uint32_t index = 0; index < count; ++index) {
    if (KrObject *object = objects[index].getObject()) KrObjectsDeleteObject(object);
  }
}

void KrPasteboardExecPaste(KrExecContext &context) {
  KrObject *last = nullptr;
  if (KrTheDispatcher == nullptr || !KrTheDispatcher->paste(last, true) || last == nullptr) {
    context.setTheResultToCString("can't paste (empty clipboard or locked destination)");
    return;
  }
  KrAutoValue<__KrString> id;
  if (last->formatName(kKrNameFormLongId, 0, id.out())) context.setItToValue(id.get());
}

void KrPasteboardExecLockClipboard(KrExecContext &) { KrScriptClipboardLocks += 1; }

void KrPasteboardExecUnlockClipboard(KrExecContext &) {
  if (KrScriptClipboardLocks > 0) KrScriptClipboardLocks -= 1;
}
