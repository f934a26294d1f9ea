// The engine's printer: every print setting scripts read and write, and the
// print job that lays cards out on pages. A job never draws a page itself:
// for each card area it asks its device for a recording drawing context,
// draws the card into it and hands it back, and the device replays the marks
// onto the sheet. Platforms derive from KrPrinter and KrPrinterDevice; the
// job logic, page ranges and the texts left in the result are the same for
// every platform.
#pragma once

#include <cstdint>

#include "engine/runtime/geometry.h"
#include "engine/runtime/wiring.h"
#include "foundation/foundation.h"

class KrCard;
class KrMetaContext;
class KrStack;

// What devices and the platform's job operations answer.
enum KrPrinterAnswer : int32_t {
  kKrPrinterDone = 0,
  kKrPrinterCancelled = 2,
  kKrPrinterFailed = 3,
};

// What the platform's print and page-setup dialogs answer.
enum KrPrinterDialogAnswer : int32_t {
  kKrPrinterDialogAccepted = 0,
  kKrPrinterDialogCancelled = 1,
  kKrPrinterDialogUnavailable = 2,
};

// The state of a job: only a running job prints anything.
enum KrPrinterJobStatus : int32_t {
  kKrPrinterJobRunning = 0,
  kKrPrinterJobCancelled = 1,
  kKrPrinterJobFailed = 2,
};

// printerOutput; "system" is only ever formatted, never parsed.
enum KrPrinterOutputKind : int32_t {
  kKrPrinterOutputPreview = 0,
  kKrPrinterOutputDevice = 1,
  kKrPrinterOutputFile = 2,
  kKrPrinterOutputSystem = 4,
};

// printPaperOrientation.
enum KrPrinterOrientation : int32_t {
  kKrPrinterPortrait = 0,
  kKrPrinterReversePortrait = 1,
  kKrPrinterLandscape = 2,
  kKrPrinterReverseLandscape = 3,
};

// printDuplex.
enum KrPrinterDuplex : int32_t {
  kKrPrinterDuplexNone = 0,
  kKrPrinterDuplexShortEdge = 1,
  kKrPrinterDuplexLongEdge = 2,
};

// printerFeatures bits.
enum : uint32_t {
  kKrPrinterFeatureCollate = 1u << 0,
  kKrPrinterFeatureCopies = 1u << 1,
  kKrPrinterFeatureColor = 1u << 2,
  kKrPrinterFeatureDuplex = 1u << 3,
};

// printRanges counts that are not a number of ranges; every one of them
// prints every page.
enum : int32_t {
  kKrPrinterRangesAll = 0,
  kKrPrinterRangesCurrent = -1,
  kKrPrinterRangesSelection = -2,
};

// Link kinds of anchors and links.
enum KrPrinterLinkKind : uint32_t {
  kKrPrinterLinkPlain = 0,
  kKrPrinterLinkAnchor = 1,
  kKrPrinterLinkUrl = 2,
};

// A page range, both ends included.
struct KrPrinterPageRange {
  int32_t from;
  int32_t to;
};

// The rectangles handed to devices: left, top, right, bottom. The source of
// beginPage is in card coordinates, every other one in page points.
struct KrPrinterRectangle {
  double left;
  double top;
  double right;
  double bottom;
};

// Whether some range of the sorted, disjoint list holds the page.
bool KrPageRangesContain(const KrPrinterPageRange *ranges, int32_t count, int32_t page);
// Inserts from..to into the sorted list, merging every range that overlaps
// or touches it; the old array is freed and a new one made. False only when
// memory runs out, and then nothing changes.
bool KrPageRangesAdd(KrPrinterPageRange *&x_ranges, int32_t &x_count, int32_t from, int32_t to);

// The device of one job, made by the platform when the job starts and
// deleted by it when the job finishes. Every operation but getError answers
// a KrPrinterAnswer. Texts are handed over whole; a device reduces them to
// the form its target takes.
class KrPrinterDevice {
 public:
  virtual ~KrPrinterDevice() = default;
  // The text of the device's last failure, or null; scripts never see it.
  virtual const char *getError() = 0;
  // Aborts the job; answers kKrPrinterCancelled.
  virtual int32_t cancel() = 0;
  // Finishes the current sheet.
  virtual int32_t showPage() = 0;
  // Opens a card area: the part of the card in source goes to destination
  // on the page. The context it hands out records what the card draws; it
  // may hand out none, and then nothing is drawn.
  virtual int32_t beginPage(const KrPrinterRectangle &source, const KrPrinterRectangle &destination,
                            KrMetaContext *&r_context) = 0;
  // Puts the recorded area on the sheet and deletes the context.
  virtual int32_t endPage(KrMetaContext *context) = 0;
  virtual int32_t addAnchor(__KrString *name, double x, double y) = 0;
  virtual int32_t addLink(__KrString *target, const KrPrinterRectangle &area, uint32_t kind) = 0;
  virtual int32_t addBookmark(__KrString *title, double x, double y, int32_t depth, bool closed) = 0;
};

class KrPrinter {
 public:
  KrPrinter() = default;
  KrPrinter(const KrPrinter &) = delete;
  KrPrinter &operator=(const KrPrinter &) = delete;
  virtual ~KrPrinter();

  // The platform. Dialogs answer a KrPrinterDialogAnswer, jobs a
  // KrPrinterAnswer.
  // Sets up the platform state and takes the default printer's settings.
  virtual void platformInitialize() = 0;
  virtual void platformFinalize() = 0;
  // Makes the named printer (empty: the default one) the target and takes
  // its default settings; false when there is no such printer.
  virtual bool platformSelectPrinter(__KrString *name) = 0;
  // Restores a printer and its settings from what platformSaveSettings
  // made; empty data means the default printer.
  virtual bool platformLoadSettings(const uint8_t *bytes, uint32_t length) = 0;
  // The target printer's name, a new reference.
  virtual bool platformGetPrinterName(__KrString *&r_name) = 0;
  // Data describing the target printer and every setting it keeps, a new
  // reference (empty when there is nothing to describe); false when memory
  // runs out.
  virtual bool platformSaveSettings(__KrData *&r_data) = 0;
  // Pushes the settings held here into the platform, refreshes the
  // features and the printable rectangle and clears the settings-changed
  // mark.
  virtual void platformApplySettings() = 0;
  virtual int32_t platformPrintDialog(bool window_modal, KrStack *owner) = 0;
  virtual int32_t platformPageSetupDialog(bool window_modal, KrStack *owner) = 0;
  // Makes the device of a new job and starts the document.
  virtual int32_t platformStartJob(__KrString *job_name, KrPrinterDevice *&r_device) = 0;
  // Ends the document and deletes the device.
  virtual int32_t platformFinishJob(KrPrinterDevice *device) = 0;

  // Every setting to its start-up value, then the platform's set-up.
  void initialize();
  // The platform's release, then every owned setting freed.
  void finalize();

  // Jobs. Every print operation opens and closes a request of its own, so
  // that one given outside open printing is a job of its own.
  void openJob();
  void closeJob();
  void cancelJob();
  // Ends any job, then every setting back to its start-up value.
  void resetAll();
  void newPage();
  // The cards of a stack (marked ones only), each from its source
  // rectangle (none: the first card's rectangle).
  void printStack(KrStack *stack, bool marked_only, const KrRectangle *source);
  // count cards from the stack's current card.
  void printCards(KrStack *stack, uint32_t count, const KrRectangle *source);
  void printCard(KrCard *card, const KrRectangle *source);
  // One card area into a rectangle of the page, without layout; no source
  // is the card's rectangle below the menu bar.
  void printCardIntoRect(KrCard *card, const KrRectangle *source, KrRectangle destination);
  void printAnchor(__KrString *name, int16_t x, int16_t y);
  void printLink(__KrString *target, KrRectangle area, uint32_t kind);
  void printBookmark(__KrString *title, int16_t x, int16_t y, int32_t depth, bool closed);

  // The print and page-setup dialogs. r_result is null when accepted, else
  // "cancel", "unable to open dialog" or "non-system page setup dialogs not
  // supported" (a new reference); false when the platform answered nothing
  // that makes sense or memory ran out.
  bool choosePrinter(bool window_modal, __KrString *&r_result);
  bool choosePaper(bool window_modal, __KrString *&r_result);

  // The target printer, by name or by the platform's settings data; one the
  // platform does not know leaves everything as it was and the result
  // "unknown printer".
  void setPrinterName(__KrString *name);
  bool getPrinterName(__KrString *&r_name);
  void setPrinterSettings(__KrData *data);
  bool getPrinterSettings(__KrData *&r_data);

  // Settings. The ones the platform keeps (paper size, orientation, paper
  // scale, copies, collate, duplex) set the settings-changed mark when they
  // change; the features and the printable rectangle are brought up to date
  // before they are read.
  void setOutput(int32_t kind, __KrString *path);
  int32_t getOutputKind() const { return m_output_kind; }
  // The file of the file kind, or null.
  __KrString *getOutputFile() const { return m_output_file; }
  // An empty command removes it; null when unset.
  void setCommand(__KrString *command);
  __KrString *getCommand() const { return m_command; }
  void setFontTable(__KrString *table);
  __KrString *getFontTable() const { return m_font_table; }
  void setFeatures(uint32_t features) { m_features = features; }
  uint32_t getFeatures();
  void setPrintableRectangle(KrRectangle rectangle) { m_printable = rectangle; }
  KrRectangle getPrintableRectangle();
  void setPaperSize(int32_t width, int32_t height);
  int32_t getPaperWidth() const { return m_paper_width; }
  int32_t getPaperHeight() const { return m_paper_height; }
  void setPageOrientation(int32_t orientation);
  int32_t getPageOrientation() const { return m_orientation; }
  void setMargins(int32_t left, int32_t top, int32_t right, int32_t bottom);
  void getMargins(int32_t &r_left, int32_t &r_top, int32_t &r_right, int32_t &r_bottom) const;
  void setPaperScale(double scale);
  double getPaperScale() const { return m_paper_scale; }
  // The paper in page points at the paper scale, turned by the orientation.
  KrRectangle getPaperRectangle() const;
  void setCopies(int32_t copies);
  int32_t getCopies() const { return m_copies; }
  void setCollate(bool collate);
  bool getCollate() const { return m_collate; }
  void setDuplex(int32_t duplex);
  int32_t getDuplex() const { return m_duplex; }
  void setColors(bool colors) { m_colors = colors; }
  bool getColors() const { return m_colors; }
  void setCardBorders(bool borders) { m_card_borders = borders; }
  bool getCardBorders() const { return m_card_borders; }
  void setRowsFirst(bool rows_first) { m_rows_first = rows_first; }
  bool getRowsFirst() const { return m_rows_first; }
  // The first spacing separates rows, the second columns.
  void setGutters(int32_t row_spacing, int32_t column_spacing);
  void getGutters(int32_t &r_row_spacing, int32_t &r_column_spacing) const;
  // A negative scale changes nothing.
  void setScale(double scale);
  double getScale() const { return m_scale; }
  // The job's name; null when unset, and then the default stack's title or
  // name stands in for it.
  void setTitle(__KrString *title);
  __KrString *getTitle() const { return m_title; }
  // A count above 0 copies that many ranges (sorted and disjoint); any
  // other keeps none. False when memory runs out, and nothing changes.
  bool setRanges(int32_t count, const KrPrinterPageRange *ranges);
  int32_t getRangeCount() const { return m_range_count; }
  const KrPrinterPageRange *getRanges() const { return m_ranges; }
  // The page being filled while a job is open; false outside a job.
  bool getPageNumber(int32_t &r_page) const;
  // 0 running, 1 cancelled, 2 failed.
  int32_t getJobStatus() const { return m_job_status; }
  uint32_t getJobNesting() const { return m_job_nesting; }

  bool getSettingsChanged() const { return m_settings_changed; }
  void clearSettingsChanged() { m_settings_changed = false; }

 private:
  // The owned texts and ranges.
  void freeSettings();
  bool isJobRunning() const { return m_job_nesting > 0 && m_job_status == kKrPrinterJobRunning; }
  bool isPagePrinted() const;
  void setStatus(int32_t answer);
  void reportStatus();
  void showPageIfPrinted();
  void layoutCards(KrCard *first, uint32_t count, KrRectangle source, bool marked_only);
  bool layoutNext(KrRectangle source, KrRectangle &r_destination);
  void renderCard(KrCard *card, KrRectangle source, KrRectangle destination);
  void emitAnchor(__KrString *name, int16_t x, int16_t y);
  void emitLink(__KrString *target, KrRectangle area, uint32_t kind);
  void emitBookmark(__KrString *title, int16_t x, int16_t y, int32_t depth, bool closed);
  bool chooseWith(int32_t (KrPrinter::*dialog)(bool, KrStack *), bool window_modal, __KrString *&r_result);
  void markIfChanged(bool changed) { m_settings_changed = m_settings_changed || changed; }

  bool m_settings_changed = true;
  int32_t m_output_kind = kKrPrinterOutputDevice;
  __KrString *m_output_file = nullptr;
  __KrString *m_command = nullptr;
  __KrString *m_font_table = nullptr;
  KrRectangle m_printable = {0, 0, 612, 792};
  uint32_t m_features = 0;
  int32_t m_paper_width = 612;
  int32_t m_paper_height = 792;
  int32_t m_orientation = kKrPrinterPortrait;
  int32_t m_margin_left = 72;
  int32_t m_margin_top = 72;
  int32_t m_margin_right = 72;
  int32_t m_margin_bottom = 72;
  double m_paper_scale = 1.0;
  int32_t m_copies = 1;
  bool m_collate = false;
  __KrString *m_title = nullptr;
  int32_t m_duplex = kKrPrinterDuplexNone;
  bool m_colors = true;
  int32_t m_range_count = kKrPrinterRangesAll;
  KrPrinterPageRange *m_ranges = nullptr;
  bool m_card_borders = false;
  int32_t m_row_spacing = 36;
  int32_t m_column_spacing = 36;
  double m_scale = 1.0;
  bool m_rows_first = true;
  uint32_t m_job_nesting = 0;
  int32_t m_layout_x = 0;
  int32_t m_layout_y = 0;
  int32_t m_layout_extent = 0;
  __KrString *m_job_error = nullptr;
  int32_t m_job_status = kKrPrinterJobRunning;
  int32_t m_page_number = 0;
  KrPrinterDevice *m_device = nullptr;
};

// The printer of a build without one: every job fails, no printer is known
// and no dialog can be shown.
class KrNullPrinter final : public KrPrinter {
 public:
  void platformInitialize() override {}
  void platformFinalize() override {}
  bool platformSelectPrinter(__KrString *) override { return false; }
  bool platformLoadSettings(const uint8_t *, uint32_t) override { return false; }
  bool platformGetPrinterName(__KrString *&r_name) override;
  bool platformSaveSettings(__KrData *&r_data) override;
  void platformApplySettings() override {}
  int32_t platformPrintDialog(bool, KrStack *) override { return kKrPrinterDialogUnavailable; }
  int32_t platformPageSetupDialog(bool, KrStack *) override { return kKrPrinterDialogUnavailable; }
  int32_t platformStartJob(__KrString *, KrPrinterDevice *&r_device) override;
  int32_t platformFinishJob(KrPrinterDevice *device) override;
};

// The engine's printers: the system printer, made by the screen at open and
// kept until shutdown, and the printer in use, which is the system printer
// except while a custom printer runs a job. Both null before open.
extern KrPrinter *KrDefaultPrinter;
extern KrPrinter *KrCurrentPrinter;

// Makes the printer for a document format (such as "pdf") writing to the
// path, with the options (may be null); installed by the platform that has
// one. The printer is initialized and owned by the caller.
using KrCustomPrinterFactory = KrHook<bool(__KrString *format, __KrString *path, __KrArray *options,
                                           KrPrinter *&r_printer)>;
extern KrCustomPrinterFactory KrTheCustomPrinterFactory;
// The factory of a platform with no document printers: it makes none, for
// any format.
bool KrNoCustomPrinters(__KrString *format, __KrString *path, __KrArray *options, KrPrinter *&r_printer);

// Makes the current printer the system printer again, deleting a custom
// printer that was in use.
void KrPrinterRestoreDefault();

// The engine's printers at open and shutdown: the screen's printer (the
// null printer when the screen has none), initialized, becomes both the
// system and the current printer; shutdown finalizes and deletes them.
void KrRenderInstallPrinter();
