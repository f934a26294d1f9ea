// Imports: new images from snapshots and image files, new audio and video
// clips from sound and movie files, and new widgets from their
// descriptions. Each new object is set to its long id.
#include "engine/exec/interface-general-commands.h"
#include "engine/exec/interface-import-export-private.h"
#include "engine/exec/interface-objects-private.h"
#include "engine/images/image-bitmap.h"
#include "engine/objects/image.h"
#include "engine/objects/object-classes.h"
#include "engine/objects/video-clip.h"
#include "engine/objects/widget.h"
#include "engine/runtime/display.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/stream.h"
#include "engine/runtime/system-interface.h"
#include "engine/script/exec-errors.h"
#include "foundation/array.h"
#include "foundation/name.h"
#include "foundation/number.h"

namespace {

// Creates images, audio and video clips and widgets for the script's import commands. Each command
// checks its permissions and that the stack can be changed, reads or captures its source, builds
// the object, and hands it over to be attached or appended. Images start as clones of the shared
// image template, clips and widgets as fresh objects. Until the handover, the code here deletes
// the object on failure. Attaching or appending can run scripts, so a handle taken beforehand
// decides whether the object still exists to be named in it.
constexpr KrSnapshotErrors kImportErrors = {kKrExecErrorImportArgument, kKrExecErrorImportScreenSnapshot,
                                            kKrExecErrorImportObjectSnapshot};

// The default stack, when it can take a new object (264 otherwise).
bool DefaultStackModifiable(KrExecContext &context) {
  KrStack *stack = KrDefaultStack.getObject();
  // Having no default stack also passes, so callers must cope with a null stack afterwards.
  if (stack == nullptr || !stack->isCantModify()) return true;
  context.throwError(kKrExecErrorImportCantModify);
  return false;
}

// The busy cursor on the running object's stack while a file is read.
class BusyCursor {
 public:
  explicit BusyCursor(KrExecContext &context)
      : m_stack(context.getObject() != nullptr ? context.getObject()->getStack() : nullptr) {
    // The stack is kept as a handle, not a pointer, because it may be gone by the time the
    // destructor clears the cursor. With no running object the handle is empty and null is passed.
    KrCursorSetBusy(m_stack.getObject(), false);
  }
  ~BusyCursor() { KrCursorClearBusy(m_stack.getObject(), false); }
  BusyCursor(const BusyCursor &) = delete;
  BusyCursor &operator=(const BusyCursor &) = delete;

 private:
  KrObjectHandleOf<KrStack> m_stack;
};

// A file opened for reading, closed when the scope ends.
class ReadFile {
 public:
  ReadFile() = default;
  ReadFile(const ReadFile &) = delete;
  ReadFile &operator=(const ReadFile &) = delete;
  ~ReadFile() {
    // Runs on every return path, so importers can leave early without closing anything themselves.
    if (m_stream != nullptr) KrStreamClose(m_stream);
  }
  // False, with error 262, when the file cannot be opened.
  bool open(KrExecContext &context, __KrString *path) {
    // A null path is never tried and ends in the same error as a file that will not open.
    if (path != nullptr) m_stream = KrFileOpen(path, kKrSystemFileRead, false, false, 0);
    if (m_stream != nullptr) return true;
    KrErrorReset();
    context.throwError(kKrExecErrorImportOpen);
    return false;
  }
  // Null until open has succeeded; the stream stays owned by this object.
  KrStream *get() const { return m_stream; }

 private:
  KrStream *m_stream = nullptr;
};

KrImage *ImageTemplate() { return static_cast<KrImage *>(KrInterfaceGetTemplate(kKrResetTemplateImage)); }

// A copy of the image template, with the parent given for its making.
KrImage *CopyImageTemplate(KrObject *parent) {
  // Returns null when there is no template or the clone fails. The caller owns the copy and
  // reports the error.
  KrImage *model = ImageTemplate();
  if (model == nullptr) return nullptr;
  // The template is shared, so the parent is lent to it only while it is cloned. Left in place, it
  // would carry over to the next use of the template.
  model->setParent(parent);
  KrControl *copy = model->clone(false, kKrPlacementCentre, false);
  model->setParent(nullptr);
  if (copy == nullptr) KrErrorReset();
  return static_cast<KrImage *>(copy);
}

// Places the new image, centred when it has no place of its own, and sets
// it to its long id; a copy that cannot be placed is deleted.
void AttachImage(KrExecContext &context, KrImage *image) {
  // Takes over the image: callers must not use their pointer after this call, since the image may
  // have been deleted.
  KrObjectHandleOf<KrImage> held(image);
  if (!image->attach(kKrPlacementCentre, false)) {
    delete image;
    // Only the status is set, with no error code of its own added.
    context.setStatus(kKrExecStatusError);
    return;
  }
  if (held.isValid()) KrInterfaceSetItToLongId(context, held.getObject());
}

// A new image of the template holding the snapshot, which is freed.
void ImportBitmap(KrExecContext &context, KrImageBitmap *bitmap) {
  // Owns the bitmap from the call on and frees it exactly once, whether or not the image took it.
  KrImage *image = CopyImageTemplate(nullptr);
  const bool taken = image != nullptr && image->setBitmap(bitmap, true);
  KrImageFreeBitmap(bitmap);
  if (!taken) {
    // The image may be null here, when the template could not be copied; deleting null does
    // nothing.
    delete image;
    KrErrorReset();
    context.throwError(kKrExecErrorOutOfMemory);
    return;
  }
  AttachImage(context, image);
}

template <typename Clip, typename Append>
void ImportClip(KrExecContext &context, __KrString *path, Append append) {
  // Declared before the file, so it is destroyed after it: the stream closes first, then the busy
  // cursor goes.
  BusyCursor busy(context);
  if (!context.ensureDiskAccess() || !DefaultStackModifiable(context)) return;
  ReadFile file;
  if (!file.open(context, path)) return;
  auto *clip = new (std::nothrow) Clip;
  if (clip == nullptr) {
    context.throwError(kKrExecErrorOutOfMemory);
    return;
  }
  KrStack *stack = KrDefaultStack.getObject();
  // The stack can be null, as the earlier check lets that through. The clip is then deleted and
  // the failure reported as a read error.
  if (stack == nullptr || !clip->importFromFile(path, file.get())) {
    delete clip;
    context.throwError(kKrExecErrorImportRead);
    return;
  }
  // The clip is the stack's from here on, whatever its "new" message does.
  KrObjectHandle held(clip);
  // Unlike the read failure above, an append error does not delete the clip, because the stack may
  // already hold it.
  if (append(stack, clip) == kKrExecStatusError) {
    context.setStatus(kKrExecStatusError);
    return;
  }
  if (held.isValid()) KrInterfaceSetItToLongId(context, held.getObject());
}

}  // namespace

KrImageBitmap *KrInterfaceSnapshotScreen(KrExecContext &context, __KrString *window, __KrString *display,
                                         KrRectangle rectangle, const KrPoint *size, const KrSnapshotErrors &errors) {
  // Checked here as well as in the import commands, so every caller of this function is covered.
  if (!context.ensurePrivacyAccess()) return nullptr;
  // Stays 0 when no window is named.
  int32_t window_id = 0;
  if (window != nullptr) {
    KrAutoValue<__KrNumber> number;
    // The text must first parse as a number and then fit a 32-bit index: "12" gives window 12,
    // while "abc" throws the caller's window error before anything is captured.
    if (!KrNumberParse(window, number.out()) || !KrNumberStrictFetchAsIndex(number.get(), window_id)) {
      KrErrorReset();
      context.throwError(errors.window);
      return nullptr;
    }
  }
  KrImageBitmap *bitmap = KrTheScreen->snapshot(rectangle, uint32_t(window_id), display, size);
  if (bitmap == nullptr) context.throwError(errors.screen);
  return bitmap;
}

KrImageBitmap *KrInterfaceSnapshotObject(KrExecContext &context, KrObject *object, KrRectangle rectangle,
                                         bool with_effects, const KrPoint *size, const KrSnapshotErrors &errors) {
  // Only x is compared with the marker. When it matches, the other fields are ignored and a null
  // rectangle asks for the whole object.
  const bool whole = rectangle.x == kKrSnapshotNoRectangle.x;
  KrImageBitmap *bitmap = object->snapshot(whole ? nullptr : &rectangle, size, 1.0, with_effects);
  if (bitmap == nullptr) {
    KrErrorReset();
    context.throwError(errors.object);
  }
  return bitmap;
}

void KrInterfaceExecImportSnapshotOfScreen(KrExecContext &context, KrRectangle rectangle, const KrPoint *size) {
  if (!context.ensurePrivacyAccess() || !DefaultStackModifiable(context)) return;
  // A null bitmap means the error has already been thrown, so nothing more is reported here.
  if (KrImageBitmap *bitmap = KrInterfaceSnapshotScreen(context, nullptr, nullptr, rectangle, size, kImportErrors))
    ImportBitmap(context, bitmap);
}

void KrInterfaceExecImportSnapshotOfWindow(KrExecContext &context, __KrString *window, __KrString *display,
                                           KrRectangle rectangle, const KrPoint *size) {
  if (!context.ensurePrivacyAccess() || !DefaultStackModifiable(context)) return;
  if (KrImageBitmap *bitmap = KrInterfaceSnapshotScreen(context, window, display, rectangle, size, kImportErrors))
    ImportBitmap(context, bitmap);
}

void KrInterfaceExecImportSnapshotOfObject(KrExecContext &context, KrObject *object, KrRectangle rectangle,
                                           bool with_effects, const KrPoint *size) {
  if (!DefaultStackModifiable(context)) return;
  if (KrImageBitmap *bitmap = KrInterfaceSnapshotObject(context, object, rectangle, with_effects, size, kImportErrors))
    ImportBitmap(context, bitmap);
}

void KrInterfaceExecImportImage(KrExecContext &context, __KrString *path, __KrString *mask_path,
                                KrObject *container) {
  BusyCursor busy(context);
  if (!context.ensureDiskAccess() || !DefaultStackModifiable(context)) return;
  ReadFile file, mask;
  // The mask is opened only when one is named and the image file has opened. Without a mask, its
  // stream stays null and is passed on that way.
  if (!file.open(context, path) || (mask_path != nullptr && !mask.open(context, mask_path))) return;
  KrImage *image = CopyImageTemplate(container);
  if (image == nullptr) {
    context.throwError(kKrExecErrorOutOfMemory);
    return;
  }
  image->setFlag(true, kKrImageFlagImported);
  // Zero means success here, the reverse of the clips' importFromFile, which returns true.
  if (image->importFromFiles(path, *file.get(), mask.get()) != 0) {
    delete image;
    context.throwError(kKrExecErrorImportRead);
    return;
  }
  AttachImage(context, image);
}

void KrInterfaceExecImportAudioClip(KrExecContext &context, __KrString *path) {
  ImportClip<KrAudioClip>(context, path, [](KrStack *stack, KrAudioClip *clip) { return stack->appendAudioClip(clip); });
}

void KrInterfaceExecImportVideoClip(KrExecContext &context, __KrString *path) {
  ImportClip<KrVideoClip>(context, path, [](KrStack *stack, KrVideoClip *clip) { return stack->appendVideoClip(clip); });
}

void KrInterfaceExecImportWidget(KrExecContext &context, __KrArray *description, KrObject *container) {
  // The stack checked is the one that will receive the widget: the container's when there is one,
  // otherwise the default stack.
  KrStack *stack = container != nullptr ? container->getStack() : KrDefaultStack.getObject();
  if (stack == nullptr) return;
  if (stack->isCantModify()) {
    context.throwError(kKrExecErrorImportWidgetCantModify);
    return;
  }
  KrAutoValue<__KrName> kind;
  KrAutoValue<__KrArray> state;
  __KrValue *kind_value, *state_value;
  // Both entries must be present and convertible; the chain stops at the first that is not, and
  // one error covers all four cases.
  if (!KrArrayFetchValue(description, false, KrNAME("$kind"), kind_value) ||
      !KrArrayFetchValue(description, false, KrNAME("$state"), state_value) ||
      !context.convertToName(kind_value, kind.out()) || !context.convertToArray(state_value, state.out(), true)) {
    KrErrorReset();
    // A failed conversion can leave its own error status, so this is cleared before the
    // description error is thrown.
    context.setStatus(kKrExecStatusNormal);
    context.throwError(kKrExecErrorImportWidgetDescription);
    return;
  }
  auto *widget = new (std::nothrow) KrWidget;
  if (widget == nullptr) {
    context.throwError(kKrExecErrorOutOfMemory);
    return;
  }
  widget->bind(kind.get(), state.get());
  // The parent is settled before attaching. Without a container the widget goes on the current
  // card.
  widget->setParent(container != nullptr ? container : stack->getCurrentCard());
  KrObjectHandleOf<KrWidget> held(widget);
  if (!widget->attach(kKrPlacementCentre, false)) {
    delete widget;
    context.setStatus(kKrExecStatusError);
    return;
  }
  // A script run by the attachment may have deleted the widget; it is then left as it was.
  if (held.isValid()) KrInterfaceSetItToLongId(context, held.getObject());
}
