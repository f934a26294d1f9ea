// import and export: images, sounds, videos, EPS files and HyperCard
// stacks read from files, snapshots of the screen, a window or an object
// made into images or image data, images written to files or containers in
// an image format with an optional palette, mask and metadata, and widgets
// made from or described as arrays.
#pragma once

#include "engine/script/chunk.h"
#include "engine/script/expression.h"

struct KrImageMetadata;
struct KrInterfaceImagePaletteSettings;

// The kind and format words of import and export (keyword table 7), and the
// kinds and formats the statements give themselves.
enum KrImportExportKind : uint16_t {
  kKrImportExportAudioClip = 1,
  kKrImportExportDisplay = 2,
  kKrImportExportEps = 3,
  kKrImportExportGif = 4,
  kKrImportExportJpeg = 5,
  kKrImportExportPaint = 6,
  kKrImportExportPng = 7,
  kKrImportExportSnapshot = 8,
  kKrImportExportStack = 9,
  kKrImportExportVideoClip = 10,
  kKrImportExportXbm = 11,
  kKrImportExportXwd = 12,
  kKrImportExportAiff = 13,
  kKrImportExportWave = 14,
  kKrImportExportUlaw = 15,
  kKrImportExportRaw = 17,
  kKrImportExportArgb = 18,
  kKrImportExportAbgr = 19,
  kKrImportExportRgba = 20,
  kKrImportExportBgra = 21,
  kKrImportExportRawIndexed = 26,
  kKrImportExportBmp = 27,
  // A widget: import from an array, export to an array.
  kKrImportExportWidget = 28,
};

// The palette clause of an export.
enum KrExportPaletteKind : uint8_t {
  kKrExportPaletteNone = 0,
  kKrExportPaletteStandard = 1,
  kKrExportPaletteOptimized = 2,
  kKrExportPaletteCustom = 3,
};

// Where a snapshot comes from: the part of the screen or of a window or
// object, and the size it is scaled to; shared by import and export.
struct KrSnapshotClauses {
  KrSnapshotClauses() = default;
  KrSnapshotClauses(const KrSnapshotClauses &) = delete;
  KrSnapshotClauses &operator=(const KrSnapshotClauses &) = delete;
  ~KrSnapshotClauses();

  KrExpression *rectangle = nullptr;
  KrExpression *window = nullptr;
  KrExpression *display = nullptr;
  KrChunk *object = nullptr;
  KrExpression *size = nullptr;
  bool with_effects = false;
};

class KrImportCommand final : public KrStatement {
 public:
  ~KrImportCommand() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;

  uint16_t getKind() const { return m_kind; }
  bool hasMask() const { return m_mask != nullptr; }
  bool hasContainer() const { return m_container != nullptr; }
  const KrSnapshotClauses &getSnapshot() const { return m_snapshot; }

 private:
  KrExecStatus execSnapshot(KrExecContext &context);
  KrExecStatus execFile(KrExecContext &context);
  // The container, when one was written: a group or card (else error 131).
  bool resolveContainer(KrExecContext &context, KrObject *&r_container);

  uint16_t m_kind = 0;
  // The path, or a widget's array.
  KrExpression *m_source = nullptr;
  KrExpression *m_mask = nullptr;
  KrChunk *m_container = nullptr;
  KrSnapshotClauses m_snapshot;
};

class KrExportCommand final : public KrStatement {
 public:
  ~KrExportCommand() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;

  uint16_t getKind() const { return m_kind; }
  uint16_t getFormat() const { return m_format; }
  KrExportPaletteKind getPaletteKind() const { return m_palette_kind; }
  bool hasObject() const { return m_object != nullptr; }
  bool hasPath() const { return m_path != nullptr; }
  bool hasMask() const { return m_mask != nullptr; }
  bool hasMetadata() const { return m_metadata != nullptr; }
  bool hasColorCount() const { return m_color_count != nullptr; }
  const KrSnapshotClauses &getSnapshot() const { return m_snapshot; }

 private:
  KrParseStatus parseDestination(KrScriptPoint &reader);
  KrParseStatus parseFormat(KrScriptPoint &reader);
  KrParseStatus parsePalette(KrScriptPoint &reader);
  // What the export writes, and where: data when a slot is given, else
  // the files.
  struct Export {
    uint16_t format;
    const KrInterfaceImagePaletteSettings *palette;
    const KrImageMetadata *metadata;
    __KrString *path;
    __KrString *mask;
    KrAutoValue<__KrData> *data;
  };
  bool execSnapshot(KrExecContext &context, const Export &how);
  KrExecStatus execToArray(KrExecContext &context);

  uint16_t m_kind = 0;
  uint16_t m_format = 0;
  // The image or object exported (the widget of the array form).
  KrChunk *m_object = nullptr;
  KrSnapshotClauses m_snapshot;
  KrExpression *m_metadata = nullptr;
  KrExpression *m_path = nullptr;
  KrExpression *m_mask = nullptr;
  KrChunk *m_destination = nullptr;
  KrExportPaletteKind m_palette_kind = kKrExportPaletteNone;
  KrExpression *m_palette = nullptr;
  KrExpression *m_color_count = nullptr;
};
