// Exports: a snapshot or an image's current frame encoded in an image
// format, into new data or into a file with an optional mask file, and a
// widget described as an array of its kind and state. A file that was
// started and could not be finished is removed, so that a failed export
// leaves nothing behind.
#include <cstdlib>

#include "engine/exec/interface-import-export-private.h"
#include "engine/exec/interface-state.h"
#include "engine/exec/interface-general-commands.h"
#include "engine/images/image-bitmap.h"
#include "engine/images/image-export.h"
#include "engine/objects/card.h"
#include "engine/objects/image.h"
#include "engine/objects/selected-objects.h"
#include "engine/objects/stack.h"
#include "engine/objects/widget.h"
#include "engine/runtime/stream.h"
#include "engine/runtime/system-interface.h"
#include "engine/runtime/system.h"
#include "engine/script/exec-errors.h"
#include "engine/script/keyword-table.h"
#include "foundation/array.h"
#include "foundation/data.h"
#include "foundation/name.h"

namespace {

// The fields follow the order window, screen, object, so a malformed window id and a failed screen
// snapshot report the same number, while an object that cannot be drawn has its own.
constexpr KrSnapshotErrors kExportErrors = {kKrExecErrorExportNoImage, kKrExecErrorExportNoImage,
                                            kKrExecErrorExportObjectSnapshot};

// The writers' palette for the script's palette settings.
KrImagePaletteSettings WriterPalette(const KrInterfaceImagePaletteSettings &settings) {
  // The custom palette borrows the script's colour array instead of copying it here, so the
  // settings must outlive the write. A kind that is neither optimized nor custom gets the web
  // palette, which carries no colours and a count of 0.
  switch (settings.kind) {
    case kKrImagePaletteOptimized: return {kKrImagePaletteSettingsOptimal, nullptr, settings.optimized_count};
    case kKrImagePaletteCustom: return {kKrImagePaletteSettingsCustom, settings.colors, settings.custom_count};
    default: return {kKrImagePaletteSettingsWeb, nullptr, 0};
  }
}

// What an export writes: the pixels and how they are encoded.
struct Encoding {
  // Only borrowed pointers are held here. The bitmap stays with whoever made or locked it, and
  // that caller releases it once the encoding is over.
  const KrImageBitmap *bitmap;
  uint32_t format;
  const KrInterfaceImagePaletteSettings *palette;
  bool dither;
  const KrImageMetadata *metadata;
};

// Data and file exports both encode through here. The converted palette lives on this stack frame,
// so the pointer handed to the writer is good only during the call. A null pointer means that no
// palette was asked for, which differs from the web palette that WriterPalette falls back to.
bool Write(const Encoding &encoding, KrStream &stream, KrStream *mask_stream) {
  KrImagePaletteSettings palette;
  if (encoding.palette != nullptr) palette = WriterPalette(*encoding.palette);
  return KrImageBitmapExport(encoding.bitmap, encoding.format, encoding.palette != nullptr ? &palette : nullptr,
                             encoding.dither, encoding.metadata, stream, mask_stream);
}

// The encoded bytes as new data; error 190 when the writer fails.
void EncodeBitmap(KrExecContext &context, const Encoding &encoding, __KrData *&r_data) {
  KrStream *stream = KrMemoryStreamCreate();
  if (stream == nullptr) {
    context.throwError(kKrExecErrorOutOfMemory);
    return;
  }
  // Data exports have nowhere to put a mask, so the mask stream is null. On failure the stream is
  // closed here because no buffer will be taken from it.
  if (!Write(encoding, *stream, nullptr)) {
    KrStreamClose(stream);
    KrErrorReset();
    context.throwError(kKrExecErrorExportWrite);
    return;
  }
  void *buffer = nullptr;
  uint32_t length = 0;
  const bool taken = KrMemoryStreamTakeBuffer32(stream, buffer, length) == kKrIOStatusSuccess;
  const bool made = taken && KrDataCreateWithBytes(buffer, length, r_data);
  // Freed before either result is examined, so success and both failures share this one release.
  // The buffer starts as null, which free accepts, in case the take fails without setting it.
  std::free(buffer);
  if (made) return;
  KrErrorReset();
  // The two flags tell the failures apart: bytes that could not be taken from the stream count as
  // a failed write, while bytes taken but not turned into data mean that memory ran out.
  context.throwError(taken ? kKrExecErrorOutOfMemory : kKrExecErrorExportWrite);
}

// A file written for the export, removed again unless it is kept.
class WrittenFile {
 public:
  // The path is kept as a bare pointer without a retain, and the destructor may still need it to
  // delete the file, so the caller's string must outlive this object.
  explicit WrittenFile(__KrString *path) : m_path(path) {}
  // A copy would close the same stream and delete the same file a second time.
  WrittenFile(const WrittenFile &) = delete;
  WrittenFile &operator=(const WrittenFile &) = delete;
  // Closes before deleting, and deletes only what this object itself opened: a path that failed to
  // open is left alone. A deletion that fails is swallowed, so the error already thrown for the
  // export stands.
  ~WrittenFile() {
    if (m_stream != nullptr) KrStreamClose(m_stream);
    if (m_created && !m_kept && !KrSystemDeleteFile(m_path)) KrErrorReset();
  }
  bool open() {
    // No path means no file is wanted, which counts as success. The stream then stays null,
    // finish() also succeeds and the destructor has nothing to delete, so an export without a mask
    // needs no special case.
    if (m_path == nullptr) return true;
    m_stream = KrFileOpen(m_path, kKrSystemFileWrite, false, false, 0);
    // Remembered apart from the stream, because finish() clears the stream while the destructor
    // must still know that there is a file to remove.
    m_created = m_stream != nullptr;
    if (!m_created) KrErrorReset();
    return m_created;
  }
  // Closes the file; true when it was written through.
  bool finish() {
    if (m_stream == nullptr) return true;
    // The flush result is taken before the close, since the stream cannot be asked afterwards. The
    // close happens even when the flush failed, and clearing the pointer keeps the destructor from
    // closing again.
    const bool flushed = m_stream->flush();
    KrStreamClose(m_stream);
    m_stream = nullptr;
    return flushed;
  }
  void keep() { m_kept = true; }
  KrStream *get() const { return m_stream; }

 private:
  __KrString *m_path;
  KrStream *m_stream = nullptr;
  bool m_created = false;
  bool m_kept = false;
};

void EncodeBitmapToFile(KrExecContext &context, const Encoding &encoding, __KrString *path,
                        __KrString *mask_path) {
  // Asked before any file is opened, because opening for writing could already disturb a file that
  // exists at the path.
  if (!context.ensureDiskAccess()) return;
  WrittenFile mask(mask_path), file(path);
  // The mask is opened first and the test stops at the first failure, so a mask that cannot be
  // opened leaves the main file untouched. If the main file then fails, the destructor removes the
  // mask just created.
  if (!mask.open() || !file.open()) {
    context.throwError(kKrExecErrorExportOpen);
    return;
  }
  // The main path must not be null here, as open() would accept it and leave no stream to
  // dereference. Both files must be finished before either is kept: if the image is flushed but
  // the mask's flush fails, neither is marked and both are removed on return.
  if (!Write(encoding, *file.get(), mask.get()) || !file.finish() || !mask.finish()) {
    KrErrorReset();
    context.throwError(kKrExecErrorExportWrite);
    return;
  }
  file.keep();
  mask.keep();
}

// The dither choice of snapshots: the image template's.
bool TemplateDithers() {
  KrObject *model = KrInterfaceGetTemplate(kKrResetTemplateImage);
  // The flag is a negative one, so it is inverted; when no template can be made, snapshots are
  // dithered.
  return model == nullptr || !model->getFlag(kKrImageFlagDontDither);
}

// Encodes the snapshot into data or a file, and frees it.
void ExportSnapshot(KrExecContext &context, KrImageBitmap *bitmap, uint32_t format,
                    const KrInterfaceImagePaletteSettings *palette, const KrImageMetadata *metadata,
                    __KrData **r_data, __KrString *path, __KrString *mask_path) {
  // The snapshot functions have already thrown their error when they return null, so nothing is
  // added here and the output data stays unset.
  if (bitmap == nullptr) return;
  const Encoding encoding = {bitmap, format, palette, TemplateDithers(), metadata};
  // The data pointer alone selects the destination; the paths are looked at only when it is null.
  if (r_data != nullptr)
    EncodeBitmap(context, encoding, *r_data);
  else
    EncodeBitmapToFile(context, encoding, path, mask_path);
  // Neither encoder frees the bitmap, so it is released here whether or not the encoding
  // succeeded.
  KrImageFreeBitmap(bitmap);
}

// The image an export names, or the one it means; null, with the error
// thrown, when there is none, it is not open or not an image.
KrImage *ImageToExport(KrExecContext &context, KrObject *object) {
  // A selected object is taken whatever its type, and the card is searched only when nothing is
  // selected. With a button selected first, the export therefore fails as "not an image" even if
  // the card holds one.
  if (object == nullptr) object = KrTheSelection.first();
  if (object == nullptr) {
    KrStack *stack = KrDefaultStack.getObject();
    KrCard *card = stack != nullptr ? stack->getCurrentCard() : nullptr;
    if (card != nullptr) object = card->getChild(kKrChunkLast, nullptr, kKrObjectTypeImage, 0);
  }
  // Covers a missing stack, card or image as well as a closed object; the type is tested only
  // after this, since it needs an object.
  if (object == nullptr || !object->isOpen()) {
    context.throwError(kKrExecErrorExportNoImage);
    return nullptr;
  }
  if (object->getType() != kKrObjectTypeImage) {
    context.throwError(kKrExecErrorExportNotImage);
    return nullptr;
  }
  return static_cast<KrImage *>(object);
}

void ExportImage(KrExecContext &context, KrObject *object, uint32_t format,
                 const KrInterfaceImagePaletteSettings *palette, const KrImageMetadata *metadata, __KrData **r_data,
                 __KrString *path, __KrString *mask_path) {
  KrImage *image = ImageToExport(context, object);
  if (image == nullptr) return;
  const KrRectangle rectangle = image->getRectangle();
  // Only data exports stop here for an image with no area; a file export goes on to lock the
  // bitmap. The shared empty value is retained because the caller receives a reference of its own.
  if (r_data != nullptr && (rectangle.width == 0 || rectangle.height == 0)) {
    *r_data = KrValueRetain(kKrEmptyData);
    return;
  }
  KrImageBitmap *bitmap;
  if (!image->lockBitmap(bitmap)) {
    context.throwError(kKrExecErrorExportNoImage);
    return;
  }
  // Unlike snapshots, which follow the template, an image is dithered according to its own flag.
  const Encoding encoding = {bitmap, format, palette, !image->getFlag(kKrImageFlagDontDither), metadata};
  if (r_data != nullptr)
    EncodeBitmap(context, encoding, *r_data);
  else
    EncodeBitmapToFile(context, encoding, path, mask_path);
  // Must be reached once the lock has succeeded, so an early return added after the lock would
  // have to unlock first. The encoders report errors through the context and come back here either
  // way.
  image->unlockBitmap(bitmap);
}

}  // namespace

void KrInterfaceImageMetadataFromArray(KrExecContext &context, __KrArray *array, KrImageMetadata &r_metadata) {
  // Cleared first, so each path that finds no usable density leaves flags that claim none.
  r_metadata = {};
  __KrValue *value;
  double density;
  if (array == nullptr || !KrArrayFetchValue(array, false, KrNAME("density"), value)) {
    KrErrorReset();
    return;
  }
  if (context.convertToReal(value, density)) {
    r_metadata.flags = kKrImageMetadataHasDensity;
    r_metadata.density = density;
  } else {
    // A density that is not a number is ignored rather than failing the export, so both the
    // pending error and the context's status are put back. A density of 72 sets the flag and 72;
    // "abc" leaves the metadata empty.
    KrErrorReset();
    context.setStatus(kKrExecStatusNormal);
  }
}

void KrInterfaceExecExportSnapshotOfScreen(KrExecContext &context, KrRectangle rectangle, const KrPoint *size,
                                           uint32_t format, const KrInterfaceImagePaletteSettings *palette,
                                           const KrImageMetadata *metadata, __KrData *&r_data) {
  // Null window and display ask for the screen itself. The snapshot may come back null, which
  // ExportSnapshot handles.
  ExportSnapshot(context, KrInterfaceSnapshotScreen(context, nullptr, nullptr, rectangle, size, kExportErrors),
                 format, palette, metadata, &r_data, nullptr, nullptr);
}

void KrInterfaceExecExportSnapshotOfScreenToFile(KrExecContext &context, KrRectangle rectangle, const KrPoint *size,
                                                 uint32_t format, const KrInterfaceImagePaletteSettings *palette,
                                                 const KrImageMetadata *metadata, __KrString *path,
                                                 __KrString *mask_path) {
  ExportSnapshot(context, KrInterfaceSnapshotScreen(context, nullptr, nullptr, rectangle, size, kExportErrors),
                 format, palette, metadata, nullptr, path, mask_path);
}

void KrInterfaceExecExportSnapshotOfWindow(KrExecContext &context, __KrString *window, __KrString *display,
                                           KrRectangle rectangle, const KrPoint *size, uint32_t format,
                                           const KrInterfaceImagePaletteSettings *palette,
                                           const KrImageMetadata *metadata, __KrData *&r_data) {
  ExportSnapshot(context, KrInterfaceSnapshotScreen(context, window, display, rectangle, size, kExportErrors),
                 format, palette, metadata, &r_data, nullptr, nullptr);
}

void KrInterfaceExecExportSnapshotOfWindowToFile(KrExecContext &context, __KrString *window, __KrString *display,
                                                 KrRectangle rectangle, const KrPoint *size, uint32_t format,
                                                 const KrInterfaceImagePaletteSettings *palette,
                                                 const KrImageMetadata *metadata, __KrString *path,
                                                 __KrString *mask_path) {
  ExportSnapshot(context, KrInterfaceSnapshotScreen(context, window, display, rectangle, size, kExportErrors),
                 format, palette, metadata, nullptr, path, mask_path);
}

void KrInterfaceExecExportSnapshotOfObject(KrExecContext &context, KrObject *object, KrRectangle rectangle,
                                           bool with_effects, const KrPoint *size, uint32_t format,
                                           const KrInterfaceImagePaletteSettings *palette,
                                           const KrImageMetadata *metadata, __KrData *&r_data) {
  ExportSnapshot(context, KrInterfaceSnapshotObject(context, object, rectangle, with_effects, size, kExportErrors),
                 format, palette, metadata, &r_data, nullptr, nullptr);
}

void KrInterfaceExecExportSnapshotOfObjectToFile(KrExecContext &context, KrObject *object, KrRectangle rectangle,
                                                 bool with_effects, const KrPoint *size, uint32_t format,
                                                 const KrInterfaceImagePaletteSettings *palette,
                                                 const KrImageMetadata *metadata, __KrString *path,
                                                 __KrString *mask_path) {
  ExportSnapshot(context, KrInterfaceSnapshotObject(context, object, rectangle, with_effects, size, kExportErrors),
                 format, palette, metadata, nullptr, path, mask_path);
}

void KrInterfaceExecExportImage(KrExecContext &context, KrObject *image, uint32_t format,
                                const KrInterfaceImagePaletteSettings *palette, const KrImageMetadata *metadata,
                                __KrData *&r_data) {
  ExportImage(context, image, format, palette, metadata, &r_data, nullptr, nullptr);
}

void KrInterfaceExecExportImageToFile(KrExecContext &context, KrObject *image, uint32_t format,
                                      const KrInterfaceImagePaletteSettings *palette,
                                      const KrImageMetadata *metadata, __KrString *path, __KrString *mask_path) {
  ExportImage(context, image, format, palette, metadata, nullptr, path, mask_path);
}

void KrInterfaceExecExportWidgetToArray(KrExecContext &context, KrObject *object, __KrArray *&r_array) {
  // Created before the type is checked, so that an object that is not a widget yields an empty
  // array instead of none.
  if (!KrArrayCreateMutable(r_array)) {
    KrErrorReset();
    context.throwError(kKrExecErrorOutOfMemory);
    return;
  }
  if (object->getType() != kKrObjectTypeWidget) return;
  auto *widget = static_cast<KrWidget *>(object);
  KrAutoValue<__KrName> kind;
  KrAutoValue<__KrArray> state;
  // Both parts are fetched before either is stored, so a widget that fails to give its kind or
  // state leaves the array empty, not half filled.
  if (!widget->getKind(kind.out()) || !widget->getState(context, state.out())) return;
  if (!KrArrayStoreValue(r_array, false, KrNAME("$kind"), kind.get()) ||
      !KrArrayStoreValue(r_array, false, KrNAME("$state"), state.get())) {
    KrErrorReset();
    context.throwError(kKrExecErrorOutOfMemory);
  }
}
