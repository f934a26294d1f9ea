// Copy, cut and paste through the engine's system clipboard: objects as
// their pickle (a single image also as its file data), the pixels copied or
// cut from an image being painted as PNG, and a field's selection or a run
// of its text as styled text (with its RTF, HTML and plain forms); and the
// script's own locks of the clipboard.
#include "engine/exec/pasteboard.h"

#include <cassert>

#include "engine/exec/clipboard.h"

#include "engine/images/image-import.h"
#include "engine/objects/dispatch.h"
#include "engine/objects/field.h"
#include "engine/objects/image-rep.h"
#include "engine/objects/image.h"
#include "engine/objects/object-pickle.h"
#include "engine/objects/selected-objects.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/interface.h"
#include "engine/script/error-list.h"
#include "engine/script/exec-context.h"
#include "engine/script/exec-errors.h"
#include "foundation/data.h"
#include "foundation/error.h"

namespace {

// The engine's clipboards go at shutdown and when the globals are reset;
// the next use after a reset makes them again.
KrClipboard &Clipboard() {
  [[maybe_unused]] const bool made = KrClipboardsOpen();
  assert(made);
  return *KrTheClipboard;
}

// What is stored next replaces everything the clipboard held, in one
// exchange with the platform: false when the clipboard could not be read,
// the write failed or its push did.
template <typename Write>
bool Replace(Write write) {
  KrClipboard &clipboard = Clipboard();
  const bool locked = clipboard.lock();
  const bool written = locked && clipboard.clear() && write(clipboard);
  return clipboard.unlock() && written;
}

void ReportUnwritable(KrExecContext &context) { context.setTheResultToCString("unable to write to clipboard"); }

// The execution errors recorded so far; a command whose work refused with
// one recorded fails.
uint32_t RecordedErrors() { return KrExecErrors != nullptr ? KrExecErrors->getCount() : 0; }

void FailWhenRecorded(KrExecContext &context, uint32_t errors_before) {
  if (RecordedErrors() != errors_before) context.setStatus(kKrExecStatusError);
}

// The image being painted, which copy, cut and paste work on before the
// selected objects.
KrImage *PaintedImage() {
  KrObject *object = KrEditedImage.get();
  if (object == nullptr || object->getType() != kKrObjectTypeImage) return nullptr;
  auto *image = static_cast<KrImage *>(object);
  return image->getEditableRep() != nullptr ? image : nullptr;
}

// The painted image's selected pixels as PNG bytes on the clipboard; no
// selection copies nothing, pixels the clipboard did not take are reported.
bool CopyImageSelection(KrExecContext &context, KrImage *image) {
  KrImageBitmap *pixels;
  if (!image->copySelection(pixels)) return false;
  KrAutoValue<__KrData> data;
  const bool encoded = KrImageBitmapToPNGData(pixels, data.out());
  KrImageFreeBitmap(pixels);
  if (!encoded) KrErrorReset();
  if (encoded && Replace([&](KrClipboard &clipboard) { return clipboard.addPNG(data.get()); })) return true;
  ReportUnwritable(context);
  return false;
}

// The clipboard's pixels float over the painted image.
bool PasteImage(KrImage *image) {
  KrImageRep *rep;
  KrAutoValue<__KrData> png;
  if (!Clipboard().copyPNG(png.out()) || !KrEncodedImageRepCreate(KrDataGetBytePtr(png.get()), KrDataGetLength(png.get()), rep))
    return false;
  KrImageBitmap *pixels;
  bool pasted = false;
  if (rep->lockBitmapFrame(0, pixels)) {
    pasted = image->pasteBitmap(pixels);
    rep->unlockBitmapFrame(0, pixels);
  }
  rep->release();
  return pasted;
}

// An image's file data goes beside its pickle, for programs that take
// images but not objects. An image without such data (a drawing, pixels
// kept run-length) is copied as its object alone.
void AddImageData(KrClipboard &clipboard, KrImage *image) {
  KrAutoValue<__KrData> data;
  if (!image->getTextData(data.out())) {
    KrErrorReset();
    return;
  }
  if (!KrDataIsEmpty(data.get())) (void)clipboard.addImage(data.get());
}

// The pickle replaces whatever the clipboard held, so no older text is
// pasted in place of the objects.
bool StoreObjects(__KrData *pickle, KrObject *image, bool &r_stored) {
  r_stored = Replace([&](KrClipboard &clipboard) {
    if (!clipboard.addObjects(pickle)) return false;
    if (image != nullptr) AddImageData(clipboard, static_cast<KrImage *>(image));
    return true;
  });
  return true;
}

bool ReadObjects(__KrData *&r_pickle) {
  if (!Clipboard().copyObjects(r_pickle)) r_pickle = nullptr;
  return true;
}

// The objects as one pickle on the clipboard, each written for the part its
// reference names, in the older formats too where they fit. Running out of
// memory is error 1; a clipboard that did not take it is reported.
bool CopyObjects(KrExecContext &context, const KrObjectPartRef *objects, uint32_t count) {
  KrObjectPickleContext *pickle = KrObjectPickleCreate(true);
  if (pickle == nullptr) {
    KrErrorReset();
    context.throwError(kKrExecErrorOutOfMemory);
    return false;
  }
  uint32_t written = 0;
  KrObject *last = nullptr;
  for (uint32_t index = 0; index < count; ++index) {
    if (KrObject *object = objects[index].getObject()) {
      KrObjectPickleWrite(pickle, object, objects[index].getPart());
      written += 1;
      last = object;
    }
  }
  KrAutoValue<__KrData> data;
  if (!KrObjectPickleFinish(pickle, data.out())) {
    KrErrorReset();
    context.throwError(kKrExecErrorOutOfMemory);
    return false;
  }
  KrObject *image = written == 1 && last->getType() == kKrObjectTypeImage ? last : nullptr;
  bool stored = false;
  if (written != 0) StoreObjects(data.get(), image, stored);
  if (!stored) ReportUnwritable(context);
  return stored;
}

bool StoreStyledText(__KrData *pickle) {
  return Replace([&](KrClipboard &clipboard) { return clipboard.addStyledText(pickle); });
}

// Styled text, else RTF, else HTML, else plain text, as styled text.
bool ReadStyledText(__KrData *&r_pickle) {
  if (!Clipboard().copyStyledText(r_pickle)) r_pickle = nullptr;
  return true;
}

// The field's selection; nothing selected copies nothing, a selection the
// clipboard did not take is reported (and a cut then deletes nothing).
bool CopyFieldSelection(KrExecContext &context, KrField *field, bool cut) {
  int32_t start = 0, end = 0;
  const bool selected = field->getSelectionRange(false, start, end, true, false) && start < end;
  if (cut ? field->cutSelection() : field->copySelection()) return true;
  if (selected) ReportUnwritable(context);
  return false;
}

// The field holding the text focus, else the painted image, else the
// selected objects.
void CopyOrCutSelection(KrExecContext &context, bool cut) {
  const uint32_t errors = RecordedErrors();
  bool done;
  if (KrField *field = KrAsField(KrActiveField.get())) {
    done = CopyFieldSelection(context, field, cut);
  } else if (KrImage *image = PaintedImage()) {
    done = CopyImageSelection(context, image);
    if (done && cut) image->deleteSelection();
  } else {
    done = cut ? KrTheSelection.cut() : KrTheSelection.copy();
  }
  if (!done) FailWhenRecorded(context, errors);
}

}  // namespace

void KrPasteboardInstall() {
  // Headless runs and native programs keep the system clipboard inside the
  // program; the Windows program installs the platform's after this.
  KrClipboardInstallPrivatePlatform();
  KrTheSelectionClipboardHooks = {StoreObjects, ReadObjects, StoreStyledText, ReadStyledText};
}

void KrPasteboardRelease() { KrClipboardsClose(); }

void KrPasteboardExecCopySelection(KrExecContext &context) { CopyOrCutSelection(context, false); }
void KrPasteboardExecCutSelection(KrExecContext &context) { CopyOrCutSelection(context, true); }

void KrPasteboardExecCopyText(KrExecContext &context, const KrObjectRangeRef &range) {
  KrPasteboardExecCopyOrCutText(context, range, false);
}
void KrPasteboardExecCutText(KrExecContext &context, const KrObjectRangeRef &range) {
  KrPasteboardExecCopyOrCutText(context, range, true);
}

// Only a field's text goes to the clipboard as a run; an empty run copies
// nothing.
void KrPasteboardExecCopyOrCutText(KrExecContext &context, const KrObjectRangeRef &range, bool cut) {
  KrField *field = KrAsField(range.object.getObject());
  if (field == nullptr) {
    ReportUnwritable(context);
    return;
  }
  const int32_t start = int32_t(range.start < range.finish ? range.start : range.finish);
  const int32_t end = int32_t(range.finish);
  if (start == end) return;
  const bool written = cut ? field->cutRange(range.part, start, end) : field->copyRange(range.part, start, end);
  if (!written) ReportUnwritable(context);
}

void KrPasteboardExecCopyObjects(KrExecContext &context, const KrObjectPartRef *objects, uint32_t count) {
  CopyObjects(context, objects, count);
}

// What could not be put on the clipboard is not deleted. A deleted stack
// leaves the open stacks; an object that refuses with an error recorded
// ends the cut there.
void KrPasteboardExecCutObjects(KrExecContext &context, const KrObjectPartRef *objects, uint32_t count) {
  if (!CopyObjects(context, objects, count)) return;
  const uint32_t errors = RecordedErrors();
  for (uint32_t index = 0; index < count; ++index) {
    // An earlier deletion may have taken this one with it.
    KrObject *object = objects[index].getObject();
    if (object == nullptr || KrObjectsDeleteObject(object)) continue;
    FailWhenRecorded(context, errors);
    if (context.hasError()) return;
  }
}

// Under one lock, so the platform's contents are read once however many
// forms the paste tries.
void KrPasteboardExecPaste(KrExecContext &context) {
  KrClipboard &clipboard = Clipboard();
  clipboard.lock();
  bool pasted;
  KrObject *last = nullptr;
  if (KrImage *image = PaintedImage(); image != nullptr && clipboard.hasPNG())
    pasted = PasteImage(image);
  else
    pasted = KrTheDispatcher != nullptr && KrTheDispatcher->paste(last, true) && last != nullptr;
  clipboard.unlock();
  if (!pasted) {
    context.setTheResultToCString("can't paste (empty clipboard or locked destination)");
    return;
  }
  // Text pasted into the field being edited is no new object.
  if (last == nullptr || last == KrActiveField.get()) return;
  KrAutoValue<__KrString> id;
  if (last->formatName(kKrNameFormLongId, 0, id.out()))
    context.setItToValue(id.get());
  else
    KrErrorReset();
}

// A lock whose pull failed is counted all the same: the unlock that
// undoes it is the same one.
void KrPasteboardExecLockClipboard(KrExecContext &) {
  (void)Clipboard().lock();
  KrClipboardScriptLocks += 1;
}

void KrPasteboardExecUnlockClipboard(KrExecContext &context) {
  if (KrClipboardScriptLocks <= 0) return;
  KrClipboardScriptLocks -= 1;
  if (!KrPasteboardUnlockScriptLock()) ReportUnwritable(context);
}

// The clipboard made again since the lock was taken holds no lock of it.
bool KrPasteboardUnlockScriptLock() {
  if (KrTheClipboard == nullptr || !KrTheClipboard->isLocked()) return true;
  return KrTheClipboard->unlock();
}
