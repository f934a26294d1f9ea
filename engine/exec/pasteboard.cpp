// Copy, cut and paste through the engine's system clipboard: the selected
// objects as their pickle, the pixels copied or cut from an image being
// painted as PNG, and a field's selection as styled text (with its RTF, HTML
// and plain forms). A run of text named by a chunk is not written yet, so
// every write of one fails with the result's text.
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
#include "engine/script/exec-context.h"
#include "foundation/data.h"
#include "foundation/error.h"

namespace {

// The engine's clipboards go at shutdown and when the globals are reset;
// the next use after a reset makes them again.
KrClipboard &Clipboard() {
  if (KrTheClipboard == nullptr) (void)KrClipboardsOpen();
  assert(KrTheClipboard != nullptr);
  return *KrTheClipboard;
}

// What is stored next replaces everything the clipboard held, in one
// exchange with the platform.
template <typename Write>
bool Replace(Write write) {
  KrClipboard &clipboard = Clipboard();
  clipboard.lock();
  const bool written = clipboard.clear() && write(clipboard);
  return clipboard.unlock() && written;
}

// The image being painted, which copy, cut and paste work on before the
// selected objects.
KrImage *PaintedImage() {
  KrObject *object = KrEditedImage.get();
  if (object == nullptr || object->getType() != kKrObjectTypeImage) return nullptr;
  auto *image = static_cast<KrImage *>(object);
  return image->getEditableRep() != nullptr ? image : nullptr;
}

// The painted image's selected pixels as PNG bytes on the clipboard.
bool CopyImageSelection(KrImage *image) {
  KrImageBitmap *pixels;
  if (!image->copySelection(pixels)) return false;
  KrAutoValue<__KrData> data;
  const bool encoded = KrImageBitmapToPNGData(pixels, data.out());
  KrImageFreeBitmap(pixels);
  if (!encoded) {
    KrErrorReset();
    return false;
  }
  return Replace([&](KrClipboard &clipboard) { return clipboard.addPNG(data.get()); });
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

void ReportUnwritable(KrExecContext &context) { context.setTheResultToCString("unable to write to clipboard"); }

// The pickle replaces whatever the clipboard held; an image's own data is
// not kept.
bool StoreObjects(__KrData *pickle, KrObject *, bool &r_stored) {
  r_stored = Replace([&](KrClipboard &clipboard) { return clipboard.addObjects(pickle); });
  return true;
}

bool ReadObjects(__KrData *&r_pickle) {
  if (!Clipboard().copyObjects(r_pickle)) r_pickle = nullptr;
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

bool StoreStyledText(__KrData *pickle) {
  return Replace([&](KrClipboard &clipboard) { return clipboard.addStyledText(pickle); });
}

// Styled text, else RTF, else HTML, else plain text, as styled text.
bool ReadStyledText(__KrData *&r_pickle) {
  if (!Clipboard().copyStyledText(r_pickle)) r_pickle = nullptr;
  return true;
}

}  // namespace

void KrPasteboardInstall() {
  // Headless runs and native programs keep the system clipboard inside the
  // program; the Windows program installs the platform's after this.
  KrClipboardInstallPrivatePlatform();
  KrTheSelectionClipboardHooks = {StoreObjects, ReadObjects, StoreStyledText, ReadStyledText};
}

void KrPasteboardRelease() { KrClipboardsClose(); }

// The field holding the text focus puts its selection there as styled
// text.
void KrPasteboardExecCopySelection(KrExecContext &context) {
  if (KrField *field = KrAsField(KrActiveField.get())) {
    if (!field->copySelection()) ReportUnwritable(context);
  } else if (KrImage *image = PaintedImage()) {
    if (!CopyImageSelection(image)) ReportUnwritable(context);
  } else if (!KrTheSelection.copy()) {
    ReportUnwritable(context);
  }
}

// Pixels that could not be put on the clipboard are not cleared.
void KrPasteboardExecCutSelection(KrExecContext &context) {
  if (KrField *field = KrAsField(KrActiveField.get())) {
    if (!field->cutSelection()) ReportUnwritable(context);
  } else if (KrImage *image = PaintedImage()) {
    if (CopyImageSelection(image))
      image->deleteSelection();
    else
      ReportUnwritable(context);
  } else if (!KrTheSelection.cut()) {
    ReportUnwritable(context);
  }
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
  if (KrImage *image = PaintedImage(); image != nullptr && Clipboard().hasPNG()) {
    if (!PasteImage(image)) context.setTheResultToCString("can't paste (empty clipboard or locked destination)");
    return;
  }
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
