// The printer properties over the current printer, and the two value types
// of their own: the output device and the page ranges.
#include <utility>

#include "engine/exec/dialogs.h"
#include "engine/exec/printing.h"
#include "engine/objects/interface-value-types.h"
#include "engine/runtime/display.h"
#include "engine/script/exec-errors.h"
#include "foundation/memory.h"

namespace {

// The properties of a build without a printer read as the printer's
// start-up values would and set nothing.
KrPrinter *Printer() { return KrCurrentPrinter; }

void FailForMemory(KrExecContext &context) {
  KrErrorReset();
  context.throwError(kKrExecErrorOutOfMemory);
}

bool IsWord(__KrString *text, const char *word) {
  return KrStringIsEqualToCString(text, word, kKrStringOptionCompareCaseless);
}

void RejectText(KrExecContext &context, __KrString *text) {
  context.throwError(kKrExecErrorPrintingBadValue, text);
}

bool ParseOutput(KrExecContext &context, __KrString *text, void *r_storage) {
  auto &output = *static_cast<KrPrintingDeviceOutput *>(r_storage);
  output = {kKrPrinterOutputDevice, nullptr};
  if (IsWord(text, "preview")) {
    output.kind = kKrPrinterOutputPreview;
    return true;
  }
  if (IsWord(text, "device")) return true;
  KrAutoValue<__KrString> head;
  KrAutoValue<__KrString> path;
  if (!KrStringDivideAtChar(text, ':', kKrStringOptionCompareExact, head.out(), path.out())) {
    FailForMemory(context);
    return false;
  }
  uint32_t colon;
  if (!KrStringFirstIndexOfChar(text, ':', 0, kKrStringOptionCompareExact, colon) || !IsWord(head.get(), "file")) {
    RejectText(context, text);
    return false;
  }
  output = {kKrPrinterOutputFile, path.take()};
  return true;
}

bool FormatOutput(KrExecContext &context, void *storage, KrExecValue &r_value) {
  const auto &output = *static_cast<const KrPrintingDeviceOutput *>(storage);
  __KrString *text = nullptr;
  bool made = false;
  switch (output.kind) {
    case kKrPrinterOutputPreview: made = KrStringFormat(text, "preview"); break;
    case kKrPrinterOutputDevice: made = KrStringFormat(text, "device"); break;
    case kKrPrinterOutputFile:
      made = KrStringFormat(text, "file:%@", output.path != nullptr ? output.path : kKrEmptyString);
      break;
    case kKrPrinterOutputSystem: made = KrStringFormat(text, "system"); break;
    default: break;
  }
  return KrInterfaceFormatText(context, made, text, r_value);
}

void FreeOutput(KrExecContext &, void *storage) {
  auto &output = *static_cast<KrPrintingDeviceOutput *>(storage);
  KrValueRelease(output.path);
  output.path = nullptr;
}

// One item of a range list: a page, or two pages around the first "-".
bool ParseRangeItem(KrExecContext &context, __KrString *item, KrPrinterPageRange &r_range) {
  KrAutoValue<__KrString> from_text;
  KrAutoValue<__KrString> to_text;
  if (!KrStringDivideAtChar(item, '-', kKrStringOptionCompareExact, from_text.out(), to_text.out())) return false;
  uint32_t dash;
  const bool pair = KrStringFirstIndexOfChar(item, '-', 0, kKrStringOptionCompareExact, dash);
  KrAutoValue<__KrNumber> from;
  KrAutoValue<__KrNumber> to;
  if (!context.convertToNumber(from_text.get(), from.out())) return false;
  if (pair && !context.convertToNumber(to_text.get(), to.out())) return false;
  r_range.from = KrNumberFetchAsInteger(from.get());
  r_range.to = pair ? KrNumberFetchAsInteger(to.get()) : r_range.from;
  return true;
}

bool ParseRanges(KrExecContext &context, __KrString *text, void *r_storage) {
  auto &value = *static_cast<KrPrintingPageRanges *>(r_storage);
  value = {kKrPrinterRangesAll, nullptr};
  if (KrStringIsEmpty(text) || IsWord(text, "all")) return true;
  if (IsWord(text, "current") || IsWord(text, "selection")) {
    value.count = IsWord(text, "current") ? kKrPrinterRangesCurrent : kKrPrinterRangesSelection;
    return true;
  }
  KrPrinterPageRange *ranges = nullptr;
  int32_t count = 0;
  KrAutoValue<__KrString> rest(KrValueRetain(text));
  while (!KrStringIsEmpty(rest.get())) {
    KrAutoValue<__KrString> item;
    KrAutoValue<__KrString> tail;
    if (!KrStringDivideAtChar(rest.get(), ',', kKrStringOptionCompareExact, item.out(), tail.out())) {
      KrMemoryDeallocate(ranges);
      FailForMemory(context);
      return false;
    }
    KrPrinterPageRange range;
    if (!ParseRangeItem(context, item.get(), range)) {
      KrErrorReset();
      KrMemoryDeallocate(ranges);
      context.setStatus(kKrExecStatusNormal);
      RejectText(context, text);
      return false;
    }
    // The printer searches the list by halving: it is kept sorted, with a
    // range written backwards read forwards.
    if (range.from > range.to) std::swap(range.from, range.to);
    if (!KrPageRangesAdd(ranges, count, range.from, range.to)) {
      KrMemoryDeallocate(ranges);
      FailForMemory(context);
      return false;
    }
    rest.reset(tail.take());
  }
  value = {count, ranges};
  return true;
}

bool FormatRanges(KrExecContext &context, void *storage, KrExecValue &r_value) {
  const auto &value = *static_cast<const KrPrintingPageRanges *>(storage);
  __KrString *text = nullptr;
  bool made;
  switch (value.count) {
    case kKrPrinterRangesSelection: made = KrStringFormat(text, "selection"); break;
    case kKrPrinterRangesCurrent: made = KrStringFormat(text, "current"); break;
    case kKrPrinterRangesAll: made = KrStringFormat(text, "all"); break;
    default: {
      made = KrStringCreateMutable(0, text);
      for (int32_t index = 0; made && index < value.count; ++index) {
        const KrPrinterPageRange &range = value.ranges[index];
        made = index == 0 || KrStringAppendNativeChar(text, ',');
        made = made && (range.from == range.to ? KrStringAppendFormat(text, "%d", range.from)
                                               : KrStringAppendFormat(text, "%d-%d", range.from, range.to));
      }
      if (!made) KrValueRelease(text);
      break;
    }
  }
  return KrInterfaceFormatText(context, made, made ? text : nullptr, r_value);
}

void FreeRanges(KrExecContext &, void *storage) {
  auto &value = *static_cast<KrPrintingPageRanges *>(storage);
  KrMemoryDeallocate(value.ranges);
  value.ranges = nullptr;
}

void SetText(KrExecContext &context, __KrString *text, void (KrPrinter::*setter)(__KrString *)) {
  if (Printer() != nullptr) (Printer()->*setter)(text != nullptr ? text : kKrEmptyString);
}

__KrString *TextOrEmpty(__KrString *text) { return KrValueRetain(text != nullptr ? text : kKrEmptyString); }

}  // namespace

const KrCustomTypeInfo kKrPrinterPrintDeviceOutputTypeInfo = {
    "Printer.PrintDeviceOutput", sizeof(KrPrintingDeviceOutput), ParseOutput, FormatOutput, FreeOutput};
const KrCustomTypeInfo kKrPrintingPrinterPageRangeTypeInfo = {
    "Printing.PrinterPageRange", sizeof(KrPrintingPageRanges), ParseRanges, FormatRanges, FreeRanges};

void KrPrintingGetAvailablePrinters(KrExecContext &context, __KrString *&r_printers) {
  r_printers = nullptr;
  if (!context.ensurePrinting()) return;
  if (!KrTheScreen->listPrinters(r_printers)) FailForMemory(context);
}

void KrPrintingGetPrinterFeatures(KrExecContext &, uint32_t &r_features) {
  r_features = Printer() != nullptr ? Printer()->getFeatures() : 0;
}

void KrPrintingGetPrinterOutput(KrExecContext &, KrPrintingDeviceOutput &r_output) {
  r_output = {kKrPrinterOutputDevice, nullptr};
  if (Printer() == nullptr) return;
  r_output.kind = Printer()->getOutputKind();
  if (r_output.kind == kKrPrinterOutputFile) r_output.path = TextOrEmpty(Printer()->getOutputFile());
}

void KrPrintingSetPrinterOutput(KrExecContext &, const KrPrintingDeviceOutput &output) {
  if (Printer() != nullptr) Printer()->setOutput(output.kind, output.path);
}

void KrPrintingGetPrinterName(KrExecContext &context, __KrString *&r_name) {
  r_name = nullptr;
  if (Printer() == nullptr) {
    r_name = KrValueRetain(kKrEmptyString);
    return;
  }
  if (!Printer()->getPrinterName(r_name)) FailForMemory(context);
}

void KrPrintingSetPrinterName(KrExecContext &context, __KrString *name) {
  SetText(context, name, &KrPrinter::setPrinterName);
}

void KrPrintingGetPrinterSettings(KrExecContext &context, __KrData *&r_settings) {
  r_settings = nullptr;
  if (Printer() == nullptr) {
    r_settings = KrValueRetain(kKrEmptyData);
    return;
  }
  if (!Printer()->getPrinterSettings(r_settings)) FailForMemory(context);
}

void KrPrintingSetPrinterSettings(KrExecContext &, __KrData *settings) {
  if (Printer() != nullptr) Printer()->setPrinterSettings(settings);
}

void KrPrintingGetPrintRect(KrExecContext &, KrExecRectangle &r_rectangle) {
  r_rectangle = Printer() != nullptr ? Printer()->getPrintableRectangle() : KrRectangle{0, 0, 612, 792};
}

void KrPrintingGetPrintPaperRect(KrExecContext &, KrExecRectangle &r_rectangle) {
  r_rectangle = Printer() != nullptr ? Printer()->getPaperRectangle() : KrRectangle{0, 0, 612, 792};
}

void KrPrintingGetPrintPaperSize(KrExecContext &, KrPropertyPoint32 &r_size) {
  r_size = Printer() != nullptr ? KrPropertyPoint32{Printer()->getPaperWidth(), Printer()->getPaperHeight()}
                                : KrPropertyPoint32{612, 792};
}

void KrPrintingSetPrintPaperSize(KrExecContext &, const KrPropertyPoint32 &size) {
  if (Printer() != nullptr) Printer()->setPaperSize(size.x, size.y);
}

void KrPrintingGetPrintPaperOrientation(KrExecContext &, uint32_t &r_orientation) {
  r_orientation = Printer() != nullptr ? uint32_t(Printer()->getPageOrientation()) : 0;
}

void KrPrintingSetPrintPaperOrientation(KrExecContext &, uint32_t orientation) {
  if (Printer() != nullptr) Printer()->setPageOrientation(int32_t(orientation));
}

void KrPrintingGetPrintPaperScale(KrExecContext &, double &r_scale) {
  r_scale = Printer() != nullptr ? Printer()->getPaperScale() : 1.0;
}

void KrPrintingSetPrintPaperScale(KrExecContext &, double scale) {
  if (Printer() != nullptr) Printer()->setPaperScale(scale);
}

void KrPrintingGetPrintRotated(KrExecContext &, bool &r_rotated) {
  const int32_t orientation = Printer() != nullptr ? Printer()->getPageOrientation() : kKrPrinterPortrait;
  r_rotated = orientation == kKrPrinterLandscape || orientation == kKrPrinterReverseLandscape;
}

void KrPrintingSetPrintRotated(KrExecContext &, bool rotated) {
  if (Printer() != nullptr) Printer()->setPageOrientation(rotated ? kKrPrinterLandscape : kKrPrinterPortrait);
}

void KrPrintingGetPrintCopies(KrExecContext &, int32_t &r_copies) {
  r_copies = Printer() != nullptr ? Printer()->getCopies() : 1;
}

void KrPrintingSetPrintCopies(KrExecContext &, int32_t copies) {
  if (Printer() != nullptr) Printer()->setCopies(copies);
}

void KrPrintingGetPrintDuplex(KrExecContext &, uint32_t &r_duplex) {
  r_duplex = Printer() != nullptr ? uint32_t(Printer()->getDuplex()) : 0;
}

void KrPrintingSetPrintDuplex(KrExecContext &, uint32_t duplex) {
  if (Printer() != nullptr) Printer()->setDuplex(int32_t(duplex));
}

void KrPrintingGetPrintCollate(KrExecContext &, bool &r_collate) {
  r_collate = Printer() != nullptr && Printer()->getCollate();
}

void KrPrintingSetPrintCollate(KrExecContext &, bool collate) {
  if (Printer() != nullptr) Printer()->setCollate(collate);
}

void KrPrintingGetPrintColors(KrExecContext &, bool &r_colors) {
  r_colors = Printer() == nullptr || Printer()->getColors();
}

void KrPrintingSetPrintColors(KrExecContext &, bool colors) {
  if (Printer() != nullptr) Printer()->setColors(colors);
}

void KrPrintingGetPrintCardBorders(KrExecContext &, bool &r_borders) {
  r_borders = Printer() != nullptr && Printer()->getCardBorders();
}

void KrPrintingSetPrintCardBorders(KrExecContext &, bool borders) {
  if (Printer() != nullptr) Printer()->setCardBorders(borders);
}

void KrPrintingGetPrintRowsFirst(KrExecContext &, bool &r_rows_first) {
  r_rows_first = Printer() == nullptr || Printer()->getRowsFirst();
}

void KrPrintingSetPrintRowsFirst(KrExecContext &, bool rows_first) {
  if (Printer() != nullptr) Printer()->setRowsFirst(rows_first);
}

void KrPrintingGetPrintGutters(KrExecContext &, KrPropertyPoint32 &r_gutters) {
  r_gutters = {36, 36};
  if (Printer() != nullptr) Printer()->getGutters(r_gutters.x, r_gutters.y);
}

void KrPrintingSetPrintGutters(KrExecContext &, const KrPropertyPoint32 &gutters) {
  if (Printer() != nullptr) Printer()->setGutters(gutters.x, gutters.y);
}

void KrPrintingGetPrintMargins(KrExecContext &, KrPropertyBounds32 &r_margins) {
  r_margins = {72, 72, 72, 72};
  if (Printer() != nullptr) Printer()->getMargins(r_margins.left, r_margins.top, r_margins.right, r_margins.bottom);
}

void KrPrintingSetPrintMargins(KrExecContext &, const KrPropertyBounds32 &margins) {
  if (Printer() != nullptr) Printer()->setMargins(margins.left, margins.top, margins.right, margins.bottom);
}

void KrPrintingGetPrintScale(KrExecContext &, double &r_scale) {
  r_scale = Printer() != nullptr ? Printer()->getScale() : 1.0;
}

void KrPrintingSetPrintScale(KrExecContext &, double scale) {
  if (Printer() != nullptr) Printer()->setScale(scale);
}

void KrPrintingGetPrintTitle(KrExecContext &, __KrString *&r_title) {
  r_title = TextOrEmpty(Printer() != nullptr ? Printer()->getTitle() : nullptr);
}

void KrPrintingSetPrintTitle(KrExecContext &context, __KrString *title) {
  SetText(context, title, &KrPrinter::setTitle);
}

void KrPrintingGetPrintCommand(KrExecContext &, __KrString *&r_command) {
  r_command = TextOrEmpty(Printer() != nullptr ? Printer()->getCommand() : nullptr);
}

void KrPrintingSetPrintCommand(KrExecContext &context, __KrString *command) {
  SetText(context, command, &KrPrinter::setCommand);
}

void KrPrintingGetPrintFontTable(KrExecContext &, __KrString *&r_table) {
  r_table = TextOrEmpty(Printer() != nullptr ? Printer()->getFontTable() : nullptr);
}

void KrPrintingSetPrintFontTable(KrExecContext &context, __KrString *table) {
  SetText(context, table, &KrPrinter::setFontTable);
}

void KrPrintingGetPrintRanges(KrExecContext &context, KrPrintingPageRanges &r_ranges) {
  r_ranges = {kKrPrinterRangesAll, nullptr};
  if (Printer() == nullptr) return;
  const int32_t count = Printer()->getRangeCount();
  if (count <= 0) {
    r_ranges.count = count;
    return;
  }
  void *copy = nullptr;
  if (!KrMemoryAllocateCopy(Printer()->getRanges(), sizeof(KrPrinterPageRange) * uint32_t(count), copy)) {
    FailForMemory(context);
    return;
  }
  r_ranges = {count, static_cast<KrPrinterPageRange *>(copy)};
}

void KrPrintingSetPrintRanges(KrExecContext &context, const KrPrintingPageRanges &ranges) {
  if (Printer() != nullptr && !Printer()->setRanges(ranges.count, ranges.ranges)) FailForMemory(context);
}

void KrPrintingGetPrintPageNumber(KrExecContext &, uint32_t *&r_page) {
  int32_t page = 0;
  if (Printer() == nullptr || !Printer()->getPageNumber(page) || page < 0) {
    r_page = nullptr;
    return;
  }
  *r_page = uint32_t(page);
}
