// Running import and export: the clauses evaluated in order, each with its
// own error number, and one Interface operation called with them; what an
// export to data or to an array gives back goes into the destination.
#include "engine/exec/interface-import-export.h"
#include "engine/exec/interface-state.h"
#include "engine/exec/system-operations.h"
#include "engine/images/image-export.h"
#include "engine/nodes/import-export-nodes.h"
#include "engine/objects/object.h"
#include "engine/runtime/display.h"
#include "engine/script/exec-errors.h"
#include "foundation/memory.h"

namespace {

// The object the chunk names, or the code when it names none.
bool ResolveObject(KrExecContext &context, KrChunk *chunk, uint16_t code, KrObject *&r_object) {
  // Starts out null, so a chunk that fails to resolve and one that resolves to no object are
  // treated alike. On false the error has already been thrown, and callers need only return the
  // context's status.
  KrChunkObjectRef ref = {nullptr, 0};
  if (!chunk->resolveObject(context, ref, true) || ref.object == nullptr) {
    context.throwError(code);
    return false;
  }
  r_object = ref.object;
  return true;
}

// The snapshot's rectangle (the marker when none is written) and size.
struct SnapshotArea {
  KrRectangle rectangle = kKrSnapshotNoRectangle;
  KrPoint size = {0, 0};
  // Tells a missing "at size" clause from a written size of 0,0, which the value of size alone
  // could not.
  bool sized = false;
  // The pointer leads into this struct, so the area has to outlive the operation that receives it.
  // Null stands for no size clause.
  const KrPoint *getSize() const { return sized ? &size : nullptr; }
};

// Works on a fresh area: sized is set before the size is evaluated, so after a false return r_area
// may claim a size it never got and must not be used. The rectangle is evaluated first, so its
// error wins when both clauses are bad.
bool EvalSnapshotArea(KrExecContext &context, const KrSnapshotClauses &clauses, uint16_t rectangle_code,
                      uint16_t size_code, SnapshotArea &r_area) {
  if (!context.evalOptionalExprAsRectangle(clauses.rectangle, kKrSnapshotNoRectangle, rectangle_code,
                                           r_area.rectangle))
    return false;
  if (clauses.size == nullptr) return true;
  r_area.sized = true;
  return context.evalExprAsPoint(clauses.size, size_code, r_area.size);
}

// The window's id text and its display.
bool EvalWindow(KrExecContext &context, const KrSnapshotClauses &clauses, uint16_t code,
                KrAutoValue<__KrString> &r_window, KrAutoValue<__KrString> &r_display) {
  // The window's text is required, while the display may be absent and is then null. Both report
  // the same code, and the display is not evaluated once the window has failed.
  return context.evalExprAsString(clauses.window, code, r_window.out()) &&
         context.evalOptionalExprAsNullableString(clauses.display, code, r_display.out());
}

// The kinds that execFile hands to the one audio clip import. The kind itself is not passed on,
// only the path.
bool IsSoundKind(uint16_t kind) {
  return kind == kKrImportExportAudioClip || kind == kKrImportExportAiff || kind == kKrImportExportWave ||
         kind == kKrImportExportUlaw;
}

// A custom palette's colours, one a line; none, or a line that is no
// colour, is error 705.
bool EvalCustomPalette(KrExecContext &context, KrExpression *node, KrInterfaceImagePaletteSettings &r_settings) {
  KrAutoValue<__KrString> text;
  if (!context.evalExprAsString(node, kKrExecErrorPaletteNoColors, text.out())) return false;
  KrAutoValue<__KrProperList> lines;
  if (!KrStringSplitByDelimiter(text.get(), kKrLineEndString, kKrStringOptionCompareExact, lines.out())) {
    // The failure is passed on as a script error: the pending lower-level error is cleared before
    // the out-of-memory error is thrown in the context.
    KrErrorReset();
    context.throwError(kKrExecErrorOutOfMemory);
    return false;
  }
  const uint32_t line_count = KrProperListGetLength(lines.get());
  KrColor *colors = nullptr;
  // Sized for the worst case, one colour per line. Since count never passes index, the writes
  // below stay within the array even when blank lines are skipped.
  if (line_count != 0 && !KrMemoryNewArray(line_count, colors)) {
    KrErrorReset();
    context.throwError(kKrExecErrorOutOfMemory);
    return false;
  }
  uint32_t count = 0;
  for (uint32_t index = 0; index < line_count; ++index) {
    auto *line = static_cast<__KrString *>(KrProperListFetchElementAtIndex(lines.get(), index));
    // Blank lines, such as the one after a trailing line end, are skipped without leaving a gap.
    // "red", a blank line and "blue" give three lines and room for three colours, but count ends
    // at 2 with the colours in slots 0 and 1.
    if (KrStringIsEmpty(line)) continue;
    if (!KrScreen::parseColor(line, colors[count])) {
      // The array still belongs to this function here, so it has to be freed before leaving.
      KrMemoryDeleteArray(colors);
      context.throwError(kKrExecErrorPaletteNoColors);
      return false;
    }
    ++count;
  }
  // A text with nothing but blank lines ends up like an empty one: a null array and a count of 0
  // go to the call below.
  if (count == 0) {
    KrMemoryDeleteArray(colors);
    colors = nullptr;
  }
  // This function does not free the colours once they are passed on here, unlike on the early
  // returns above.
  return KrInterfaceImagePaletteSettingsMakeCustom(context, colors, count, r_settings);
}

// The palette settings of an export, released when the export is done.
class PaletteHolder {
 public:
  PaletteHolder() = default;
  // A copy would carry the same settings and the same m_made flag, and both destructors would then
  // free them.
  PaletteHolder(const PaletteHolder &) = delete;
  PaletteHolder &operator=(const PaletteHolder &) = delete;
  ~PaletteHolder() {
    if (m_made) KrInterfaceImagePaletteSettingsFree(m_settings);
  }

  // Meant to be called once per holder, as settings made earlier are not freed first. On false the
  // error is in the context and m_made stays false, so the destructor leaves m_settings alone.
  bool make(KrExecContext &context, KrExportPaletteKind kind, KrExpression *palette, KrExpression *count) {
    switch (kind) {
      case kKrExportPaletteNone:
        // Returns before m_made is set, so get() gives null and the export runs without palette
        // settings.
        return true;
      case kKrExportPaletteStandard:
        KrInterfaceImagePaletteSettingsMakeStandard(m_settings);
        break;
      case kKrExportPaletteOptimized: {
        int32_t colors = 0;
        if (count != nullptr && !context.evalExprAsInt(count, kKrExecErrorPaletteColorCount, colors)) return false;
        // A null pointer means that no count was written. "with 16 color optimized palette" passes
        // a pointer to 16, while "with optimized palette" passes null rather than a count of 0.
        if (!KrInterfaceImagePaletteSettingsMakeOptimized(context, count != nullptr ? &colors : nullptr, m_settings))
          return false;
        break;
      }
      case kKrExportPaletteCustom:
        if (!EvalCustomPalette(context, palette, m_settings)) return false;
        break;
    }
    m_made = true;
    return true;
  }
  // The pointer leads into the holder, which therefore has to live until the export operation has
  // returned.
  const KrInterfaceImagePaletteSettings *get() const { return m_made ? &m_settings : nullptr; }

 private:
  KrInterfaceImagePaletteSettings m_settings = {};
  // True only once m_settings has been filled in; it decides both what get() returns and whether
  // the destructor frees.
  bool m_made = false;
};

}  // namespace

// True with a null container means that none was written, which is no error. Only a group or a
// card is accepted; another type of object throws the same error as a chunk that names nothing.
bool KrImportCommand::resolveContainer(KrExecContext &context, KrObject *&r_container) {
  r_container = nullptr;
  if (m_container == nullptr) return true;
  if (!ResolveObject(context, m_container, kKrExecErrorImportContainer, r_container)) return false;
  const uint32_t type = r_container->getType();
  if (type == kKrObjectTypeGroup || type == kKrObjectTypeCard) return true;
  context.throwError(kKrExecErrorImportContainer);
  return false;
}

KrExecStatus KrImportCommand::exec(KrExecContext &context) {
  if (m_kind == kKrImportExportSnapshot) return execSnapshot(context);
  if (m_kind == kKrImportExportWidget) {
    KrExecValue value = {};
    if (!context.evalExprAsTyped(m_source, kKrExecErrorImportWidgetArray, kKrExecValueTypeArray, value))
      return context.getStatus();
    // Takes over the evaluated array, so that it is released on each way out, including the return
    // when the container does not resolve.
    KrAutoValue<__KrArray> description(static_cast<__KrArray *>(value.valueref));
    KrObject *container;
    if (!resolveContainer(context, container)) return context.getStatus();
    KrInterfaceExecImportWidget(context, description.get(), container);
    return context.getStatus();
  }
  return execFile(context);
}

KrExecStatus KrImportCommand::execSnapshot(KrExecContext &context) {
  SnapshotArea area;
  if (!EvalSnapshotArea(context, m_snapshot, kKrExecErrorImportArgument, kKrExecErrorImportSize, area))
    return context.getStatus();
  // The parser fills in the object or the window, not both, so the order of these tests does not
  // matter. With neither, the snapshot is of the screen; a bare "import snapshot" gets there with
  // the no-rectangle marker and a null size.
  if (m_snapshot.object != nullptr) {
    KrObject *object;
    if (!ResolveObject(context, m_snapshot.object, kKrExecErrorImportArgument, object)) return context.getStatus();
    KrInterfaceExecImportSnapshotOfObject(context, object, area.rectangle, m_snapshot.with_effects, area.getSize());
  } else if (m_snapshot.window != nullptr) {
    KrAutoValue<__KrString> window, display;
    if (!EvalWindow(context, m_snapshot, kKrExecErrorImportArgument, window, display)) return context.getStatus();
    KrInterfaceExecImportSnapshotOfWindow(context, window.get(), display.get(), area.rectangle, area.getSize());
  } else {
    KrInterfaceExecImportSnapshotOfScreen(context, area.rectangle, area.getSize());
  }
  return context.getStatus();
}

// Handles the kinds other than snapshot and widget. Only the final image branch evaluates the mask
// and the container; for sound, video, EPS and stack imports those clauses have no effect even
// when written.
KrExecStatus KrImportCommand::execFile(KrExecContext &context) {
  KrAutoValue<__KrString> path;
  if (!context.evalOptionalExprAsNullableString(m_source, kKrExecErrorImportArgument, path.out()))
    return context.getStatus();
  if (IsSoundKind(m_kind)) {
    KrInterfaceExecImportAudioClip(context, path.get());
  } else if (m_kind == kKrImportExportVideoClip) {
    KrInterfaceExecImportVideoClip(context, path.get());
  } else if (m_kind == kKrImportExportEps) {
    KrInterfaceExecImportEps(context, path.get());
  } else if (m_kind == kKrImportExportStack) {
    KrInterfaceExecImportHyperCardStack(context, path.get());
  } else {
    KrObject *container;
    KrAutoValue<__KrString> mask;
    if (!resolveContainer(context, container) ||
        !context.evalOptionalExprAsNullableString(m_mask, kKrExecErrorImportArgument, mask.out()))
      return context.getStatus();
    KrInterfaceExecImportImage(context, path.get(), mask.get(), container);
  }
  return context.getStatus();
}

// Returns false only when a clause could not be evaluated. An error inside the export operation
// itself still returns true and shows in the context's status, which the caller has to check. A
// null how.data selects the file forms, the only ones that take a path and a mask; otherwise the
// image is returned through how.data.
bool KrExportCommand::execSnapshot(KrExecContext &context, const Export &how) {
  SnapshotArea area;
  if (!EvalSnapshotArea(context, m_snapshot, kKrExecErrorImportArgument, kKrExecErrorExportNoImage, area))
    return false;
  const KrRectangle rectangle = area.rectangle;
  const KrPoint *size = area.getSize();
  if (m_snapshot.window != nullptr) {
    KrAutoValue<__KrString> window, display;
    if (!EvalWindow(context, m_snapshot, kKrExecErrorExportNoImage, window, display)) return false;
    if (how.data == nullptr)
      KrInterfaceExecExportSnapshotOfWindowToFile(context, window.get(), display.get(), rectangle, size, how.format,
                                                  how.palette, how.metadata, how.path, how.mask);
    else
      KrInterfaceExecExportSnapshotOfWindow(context, window.get(), display.get(), rectangle, size, how.format,
                                            how.palette, how.metadata, how.data->out());
  } else if (m_snapshot.object != nullptr) {
    KrObject *source;
    if (!ResolveObject(context, m_snapshot.object, kKrExecErrorExportNoImage, source)) return false;
    if (how.data == nullptr)
      KrInterfaceExecExportSnapshotOfObjectToFile(context, source, rectangle, m_snapshot.with_effects, size,
                                                  how.format, how.palette, how.metadata, how.path, how.mask);
    else
      KrInterfaceExecExportSnapshotOfObject(context, source, rectangle, m_snapshot.with_effects, size, how.format,
                                            how.palette, how.metadata, how.data->out());
  } else if (how.data == nullptr) {
    KrInterfaceExecExportSnapshotOfScreenToFile(context, rectangle, size, how.format, how.palette, how.metadata,
                                                how.path, how.mask);
  } else {
    KrInterfaceExecExportSnapshotOfScreen(context, rectangle, size, how.format, how.palette, how.metadata,
                                          how.data->out());
  }
  return true;
}

// Reached when parseDestination read "to array", which sets m_kind to the widget kind whatever the
// statement began with. "export snapshot to array x" therefore also arrives here, without an
// m_object, and ends in the error below.
KrExecStatus KrExportCommand::execToArray(KrExecContext &context) {
  if (m_object == nullptr) {
    context.throwError(kKrExecErrorExportNotImage);
    return context.getStatus();
  }
  KrObject *object;
  if (!ResolveObject(context, m_object, kKrExecErrorExportNoImage, object)) return context.getStatus();
  KrAutoValue<__KrArray> description;
  KrInterfaceExecExportWidgetToArray(context, object, description.out());
  // The destination is written only after a successful export that gave an array, so a failed one
  // leaves the container as it was.
  if (context.getStatus() != kKrExecStatusError && description.get() != nullptr)
    m_destination->set(context, kKrChunkPutModeInto, description.get(), false);
  return context.getStatus();
}

// Evaluates path, mask, metadata, object and palette in that order, and a clause that fails to
// evaluate ends the command before any export operation is called. A snapshot's own clauses come
// last, in execSnapshot.
KrExecStatus KrExportCommand::exec(KrExecContext &context) {
  if (m_kind == kKrImportExportWidget) return execToArray(context);

  KrAutoValue<__KrString> path, mask;
  if (!context.evalOptionalExprAsNullableString(m_path, kKrExecErrorExportPath, path.out()) ||
      !context.evalOptionalExprAsNullableString(m_mask, kKrExecErrorExportPath, mask.out()))
    return context.getStatus();
  // Stays zeroed when no metadata clause is written; the operations get its address either way,
  // never null.
  KrImageMetadata metadata = {};
  if (m_metadata != nullptr) {
    KrExecValue value = {};
    if (!context.evalExprAsTyped(m_metadata, kKrExecErrorExportNoImage, kKrExecValueTypeArray, value))
      return context.getStatus();
    KrAutoValue<__KrArray> array(static_cast<__KrArray *>(value.valueref));
    KrInterfaceImageMetadataFromArray(context, array.get(), metadata);
  }
  // Remains null when the statement began with a format word instead of an object, and is handed
  // to the image export like that.
  KrObject *object = nullptr;
  if (m_object != nullptr && !ResolveObject(context, m_object, kKrExecErrorExportNoImage, object))
    return context.getStatus();
  PaletteHolder palette;
  if (!palette.make(context, m_palette_kind, m_palette, m_color_count)) return context.getStatus();

  KrAutoValue<__KrData> data;
  // The evaluated path decides the route. With a file the operation writes it and data stays
  // empty; with a container the path is null, the operation fills data, and the end of this method
  // stores it.
  const bool to_file = path.get() != nullptr;
  const Export how = {m_format, palette.get(), &metadata, path.get(), mask.get(), to_file ? nullptr : &data};
  // m_kind picks the operation and m_format the output. "export snapshot to file x as png" has the
  // snapshot kind but the PNG format.
  if (m_kind == kKrImportExportSnapshot) {
    if (!execSnapshot(context, how)) return context.getStatus();
  } else if (to_file) {
    KrInterfaceExecExportImageToFile(context, object, m_format, palette.get(), &metadata, path.get(), mask.get());
  } else {
    KrInterfaceExecExportImage(context, object, m_format, palette.get(), &metadata, data.out());
  }
  // Covers the snapshot and the image route alike. The status test matters because execSnapshot
  // can return true after a failed operation, and the container must then keep its old contents.
  if (!to_file && context.getStatus() != kKrExecStatusError && data.get() != nullptr && m_destination != nullptr)
    m_destination->set(context, kKrChunkPutModeInto, data.get(), true);
  return context.getStatus();
}
