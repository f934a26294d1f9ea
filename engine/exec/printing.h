// The Printing domain: the bodies of print, open, close and cancel
// printing, and the printer properties. Every operation acts on the current
// printer; what a job leaves in the result is the printer's. Opening
// printing to a document format puts a custom printer in place for one job.
#pragma once

#include <cstdint>

#include "engine/render/printer.h"
#include "engine/script/exec-context.h"
#include "engine/script/property-row.h"

class KrCard;
class KrStack;

// The jobs. open printing with a dialog leaves "Cancel" in the result and
// opens nothing when the dialog was cancelled; open printing to a format is
// error 709 when no printer for it can be made. Error 684 while secure mode
// keeps the printer.
void KrPrintingExecOpenPrinting(KrExecContext &context);
void KrPrintingExecOpenPrintingWithDialog(KrExecContext &context, bool sheet);
void KrPrintingExecOpenPrintingToFormat(KrExecContext &context, __KrString *format, __KrString *path,
                                        __KrArray *options);
// Close ends one request, cancel aborts the job; both put the system
// printer back in use once a custom printer's job is over.
void KrPrintingExecClosePrinting(KrExecContext &context);
void KrPrintingExecCancelPrinting(KrExecContext &context);

// Printing cards: error 684 while secure mode keeps the printer, 411 when
// the stack printed from is not open. A null area is each card's own.
void KrPrintingExecPrintBreak(KrExecContext &context);
// A null stack is the default stack.
void KrPrintingExecPrintAllCards(KrExecContext &context, KrStack *stack, bool marked_only, const KrRectangle *area);
// A null card is the default stack's current card.
void KrPrintingExecPrintCard(KrExecContext &context, KrCard *card, const KrRectangle *area);
void KrPrintingExecPrintCardIntoRect(KrExecContext &context, KrCard *card, const KrRectangle *area,
                                     KrRectangle destination);
void KrPrintingExecPrintCards(KrExecContext &context, uint32_t count, const KrRectangle *area);

// Document marks, for devices that keep them; error 684 while secure mode
// keeps the printer.
void KrPrintingExecPrintAnchor(KrExecContext &context, __KrString *name, KrPoint point);
void KrPrintingExecPrintLink(KrExecContext &context, uint32_t kind, __KrString *target, KrRectangle area);
void KrPrintingExecPrintBookmark(KrExecContext &context, __KrString *title, KrPoint point, uint32_t level,
                                 bool closed);

// answer printer and answer page setup use the printer's dialogs.
void KrPrintingInstall();

// The from and to points of print as the area between them.
KrRectangle KrPrintingAreaFromPoints(KrPoint from, KrPoint to);

// "Printer.PrintDeviceOutput": "preview", "device", "file:" and a path;
// "system" is only ever read back. Other texts are error 438.
struct KrPrintingDeviceOutput {
  int32_t kind;
  __KrString *path;  // owned; null unless the kind is file
};
extern const KrCustomTypeInfo kKrPrinterPrintDeviceOutputTypeInfo;

// "Printing.PrinterPageRange": "all" (or empty), "current", "selection", or
// pages and ranges separated by commas, kept sorted with the overlapping
// and touching ones merged. A number that does not read is error 438.
struct KrPrintingPageRanges {
  int32_t count;
  KrPrinterPageRange *ranges;  // owned, from KrMemoryAllocate
};
extern const KrCustomTypeInfo kKrPrintingPrinterPageRangeTypeInfo;

// The printer properties.
void KrPrintingGetAvailablePrinters(KrExecContext &context, __KrString *&r_printers);
void KrPrintingGetPrinterFeatures(KrExecContext &context, uint32_t &r_features);
void KrPrintingGetPrinterOutput(KrExecContext &context, KrPrintingDeviceOutput &r_output);
void KrPrintingSetPrinterOutput(KrExecContext &context, const KrPrintingDeviceOutput &output);
void KrPrintingGetPrinterName(KrExecContext &context, __KrString *&r_name);
void KrPrintingSetPrinterName(KrExecContext &context, __KrString *name);
void KrPrintingGetPrinterSettings(KrExecContext &context, __KrData *&r_settings);
void KrPrintingSetPrinterSettings(KrExecContext &context, __KrData *settings);
void KrPrintingGetPrintRect(KrExecContext &context, KrExecRectangle &r_rectangle);
void KrPrintingGetPrintPaperRect(KrExecContext &context, KrExecRectangle &r_rectangle);
void KrPrintingGetPrintPaperSize(KrExecContext &context, KrPropertyPoint32 &r_size);
void KrPrintingSetPrintPaperSize(KrExecContext &context, const KrPropertyPoint32 &size);
void KrPrintingGetPrintPaperOrientation(KrExecContext &context, uint32_t &r_orientation);
void KrPrintingSetPrintPaperOrientation(KrExecContext &context, uint32_t orientation);
void KrPrintingGetPrintPaperScale(KrExecContext &context, double &r_scale);
void KrPrintingSetPrintPaperScale(KrExecContext &context, double scale);
void KrPrintingGetPrintRotated(KrExecContext &context, bool &r_rotated);
void KrPrintingSetPrintRotated(KrExecContext &context, bool rotated);
void KrPrintingGetPrintCopies(KrExecContext &context, int32_t &r_copies);
void KrPrintingSetPrintCopies(KrExecContext &context, int32_t copies);
void KrPrintingGetPrintDuplex(KrExecContext &context, uint32_t &r_duplex);
void KrPrintingSetPrintDuplex(KrExecContext &context, uint32_t duplex);
void KrPrintingGetPrintCollate(KrExecContext &context, bool &r_collate);
void KrPrintingSetPrintCollate(KrExecContext &context, bool collate);
void KrPrintingGetPrintColors(KrExecContext &context, bool &r_colors);
void KrPrintingSetPrintColors(KrExecContext &context, bool colors);
void KrPrintingGetPrintCardBorders(KrExecContext &context, bool &r_borders);
void KrPrintingSetPrintCardBorders(KrExecContext &context, bool borders);
void KrPrintingGetPrintRowsFirst(KrExecContext &context, bool &r_rows_first);
void KrPrintingSetPrintRowsFirst(KrExecContext &context, bool rows_first);
void KrPrintingGetPrintGutters(KrExecContext &context, KrPropertyPoint32 &r_gutters);
void KrPrintingSetPrintGutters(KrExecContext &context, const KrPropertyPoint32 &gutters);
void KrPrintingGetPrintMargins(KrExecContext &context, KrPropertyBounds32 &r_margins);
void KrPrintingSetPrintMargins(KrExecContext &context, const KrPropertyBounds32 &margins);
void KrPrintingGetPrintScale(KrExecContext &context, double &r_scale);
void KrPrintingSetPrintScale(KrExecContext &context, double scale);
void KrPrintingGetPrintTitle(KrExecContext &context, __KrString *&r_title);
void KrPrintingSetPrintTitle(KrExecContext &context, __KrString *title);
void KrPrintingGetPrintCommand(KrExecContext &context, __KrString *&r_command);
void KrPrintingSetPrintCommand(KrExecContext &context, __KrString *command);
void KrPrintingGetPrintFontTable(KrExecContext &context, __KrString *&r_table);
void KrPrintingSetPrintFontTable(KrExecContext &context, __KrString *table);
void KrPrintingGetPrintRanges(KrExecContext &context, KrPrintingPageRanges &r_ranges);
void KrPrintingSetPrintRanges(KrExecContext &context, const KrPrintingPageRanges &ranges);
// Optional: none outside a job.
void KrPrintingGetPrintPageNumber(KrExecContext &context, uint32_t *&r_page);
