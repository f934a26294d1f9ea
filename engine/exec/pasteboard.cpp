// Copy, cut and paste through the clipboard, which the engine does not
// have: every write fails with the result's text and paste finds nothing.
#include "engine/exec/pasteboard.h"

#include "engine/objects/dispatch.h"
#include "engine/runtime/engine-globals.h"
#include "engine/script/exec-context.h"

namespace {

void ReportUnwritable(KrExecContext &context) { context.setTheResultToCString("unable to write to clipboard"); }

}  // namespace

void KrPasteboardExecCopySelection(KrExecContext &context) { ReportUnwritable(context); }
void KrPasteboardExecCutSelection(KrExecContext &context) { ReportUnwritable(context); }
void KrPasteboardExecCopyText(KrExecContext &context, const KrObjectRangeRef &) { ReportUnwritable(context); }
void KrPasteboardExecCutText(KrExecContext &context, const KrObjectRangeRef &) { ReportUnwritable(context); }

void KrPasteboardExecCopyObjects(KrExecContext &context, const KrObjectPartRef *, uint32_t) {
  ReportUnwritable(context);
}

// What could not be put on the clipboard is not deleted.
void KrPasteboardExecCutObjects(KrExecContext &context, const KrObjectPartRef *, uint32_t) {
  ReportUnwritable(context);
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

uint32_t KrClipboardLocks = 0;

void KrPasteboardExecLockClipboard(KrExecContext &) { KrClipboardLocks += 1; }

void KrPasteboardExecUnlockClipboard(KrExecContext &) {
  if (KrClipboardLocks > 0) KrClipboardLocks -= 1;
}
