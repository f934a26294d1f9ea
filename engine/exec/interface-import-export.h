// import and export: snapshots of the screen, of a window or of an object
// made into new images or into encoded image data; image, sound and video
// files read into new images and clips; images written to files or data in
// an image format with an optional palette, mask and metadata; and widgets
// made from, or described as, arrays of their kind and state.
#pragma once

#include <cstdint>

#include "engine/runtime/geometry.h"
#include "engine/script/exec-context.h"
#include "foundation/foundation.h"

class KrObject;
struct KrImageBitmap;
struct KrImageMetadata;
struct KrInterfaceImagePaletteSettings;

// The rectangle that stands for none: the screen's snapshot then lets the
// user choose, or takes the window's whole area.
constexpr KrRectangle kKrSnapshotNoRectangle = {-32768, -32768, 0, 0};

// Imports. A new object is made from its template in the default stack
// (264 when that cannot be changed) and it is set to its long id. Screen
// and window snapshots need privacy access (685); files need the disk
// (679), open (262) and must read as what they are imported as (263). A
// window id that is no whole number is 261, a failed screen snapshot 903,
// an object that cannot be drawn 636. A size, when given, scales the
// snapshot to it.
void KrInterfaceExecImportSnapshotOfScreen(KrExecContext &context, KrRectangle rectangle, const KrPoint *size);
void KrInterfaceExecImportSnapshotOfWindow(KrExecContext &context, __KrString *window, __KrString *display,
                                           KrRectangle rectangle, const KrPoint *size);
void KrInterfaceExecImportSnapshotOfObject(KrExecContext &context, KrObject *object, KrRectangle rectangle,
                                           bool with_effects, const KrPoint *size);
// The image (and its mask) from files, into the container (a group or
// card) or the default stack's current card, centred when it has no place.
void KrInterfaceExecImportImage(KrExecContext &context, __KrString *path, __KrString *mask_path,
                                KrObject *container);
// A new clip of the default stack from the file.
void KrInterfaceExecImportAudioClip(KrExecContext &context, __KrString *path);
void KrInterfaceExecImportVideoClip(KrExecContext &context, __KrString *path);
// A widget of the description's "$kind" (a name) with its "$state" (an
// array; either missing or of another kind is 873), in the container or
// on the default stack's current card (134 when its stack cannot be
// changed).
void KrInterfaceExecImportWidget(KrExecContext &context, __KrArray *description, KrObject *container);

// Exports: the bitmap encoded in the format (a code of the import and
// export words), reduced to the palette when one is given, with the
// metadata, into new data (r_data) or a file and a mask file. The disk is
// needed for files (679); a file that cannot be written is 189 and is
// removed, a failed encoding 190; a window id that is no whole number or a
// failed screen snapshot is 191, a failed object snapshot 635.
void KrInterfaceExecExportSnapshotOfScreen(KrExecContext &context, KrRectangle rectangle, const KrPoint *size,
                                           uint32_t format, const KrInterfaceImagePaletteSettings *palette,
                                           const KrImageMetadata *metadata, __KrData *&r_data);
void KrInterfaceExecExportSnapshotOfScreenToFile(KrExecContext &context, KrRectangle rectangle, const KrPoint *size,
                                                 uint32_t format, const KrInterfaceImagePaletteSettings *palette,
                                                 const KrImageMetadata *metadata, __KrString *path,
                                                 __KrString *mask_path);
void KrInterfaceExecExportSnapshotOfWindow(KrExecContext &context, __KrString *window, __KrString *display,
                                           KrRectangle rectangle, const KrPoint *size, uint32_t format,
                                           const KrInterfaceImagePaletteSettings *palette,
                                           const KrImageMetadata *metadata, __KrData *&r_data);
void KrInterfaceExecExportSnapshotOfWindowToFile(KrExecContext &context, __KrString *window, __KrString *display,
                                                 KrRectangle rectangle, const KrPoint *size, uint32_t format,
                                                 const KrInterfaceImagePaletteSettings *palette,
                                                 const KrImageMetadata *metadata, __KrString *path,
                                                 __KrString *mask_path);
void KrInterfaceExecExportSnapshotOfObject(KrExecContext &context, KrObject *object, KrRectangle rectangle,
                                           bool with_effects, const KrPoint *size, uint32_t format,
                                           const KrInterfaceImagePaletteSettings *palette,
                                           const KrImageMetadata *metadata, __KrData *&r_data);
void KrInterfaceExecExportSnapshotOfObjectToFile(KrExecContext &context, KrObject *object, KrRectangle rectangle,
                                                 bool with_effects, const KrPoint *size, uint32_t format,
                                                 const KrInterfaceImagePaletteSettings *palette,
                                                 const KrImageMetadata *metadata, __KrString *path,
                                                 __KrString *mask_path);
// The image given, else the first selected object, else the last image of
// the default stack's current card (none is 191); it must be open (191)
// and an image (192). An image without pixels gives empty data.
void KrInterfaceExecExportImage(KrExecContext &context, KrObject *image, uint32_t format,
                                const KrInterfaceImagePaletteSettings *palette, const KrImageMetadata *metadata,
                                __KrData *&r_data);
void KrInterfaceExecExportImageToFile(KrExecContext &context, KrObject *image, uint32_t format,
                                      const KrInterfaceImagePaletteSettings *palette,
                                      const KrImageMetadata *metadata, __KrString *path, __KrString *mask_path);
// A widget's "$kind" and "$state"; the empty array for any other object.
void KrInterfaceExecExportWidgetToArray(KrExecContext &context, KrObject *object, __KrArray *&r_array);

// The metadata of an export from the script's array: a "density" that
// reads as a number gives the density in dots per inch; else none.
void KrInterfaceImageMetadataFromArray(KrExecContext &context, __KrArray *array, KrImageMetadata &r_metadata);
