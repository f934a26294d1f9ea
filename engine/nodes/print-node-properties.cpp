// The printer's rows of the global property table; every one reads and
// sets the printer in use.
#include <iterator>

#include "engine/exec/printing.h"
#include "engine/nodes/global-properties.h"
#include "engine/objects/interface-value-types.h"
#include "engine/script/keyword-table.h"

namespace {

// Builds the constant table through which the global printer properties reach the Printing
// accessors. The accessors are template arguments, so each row is bound to its functions when it
// is compiled, and a row made by Row carries a getter and a setter while one made by ReadOnly
// carries just a getter. The rows stay private to this file and leave it through the exported
// table at the end, which points at them and holds their count. No state is kept here.
template <auto kGet, auto kSet>
constexpr KrPropertyInfo Row(uint32_t id, KrPropertyValueKind kind, const void *type = nullptr) {
  return KrGlobalAccessorRow<kGet, kSet>(id, kind, type);
}
// Takes no setter argument, so a property that scripts may read but not set is declared by
// choosing this helper over Row. The type pointer defaults to null as it does there.
template <auto kGet>
constexpr KrPropertyInfo ReadOnly(uint32_t id, KrPropertyValueKind kind, const void *type = nullptr) {
  return KrGlobalReadOnlyRow<kGet>(id, kind, type);
}

// The kind says in what form a value passes between script and accessor, so it has to change
// together with the accessor's value type. Set, enum and custom rows also name a type info that
// describes their values; the plain kinds leave it null. The page number row at the end is spelled
// out with KrGlobalRow, giving a wrapped getter and a null setter.
const KrPropertyInfo kRows[] = {
    ReadOnly<&KrPrintingGetAvailablePrinters>(kKrPropertyAvailableprinters, kKrPropertyTypeString),
    ReadOnly<&KrPrintingGetPrinterFeatures>(kKrPropertyPrinterfeatures, kKrPropertyTypeSet,
                                            &kKrPrintingPrinterFeaturesTypeInfo),
    Row<&KrPrintingGetPrinterOutput, &KrPrintingSetPrinterOutput>(kKrPropertyPrinteroutput, kKrPropertyTypeCustom,
                                                                   &kKrPrinterPrintDeviceOutputTypeInfo),
    Row<&KrPrintingGetPrinterName, &KrPrintingSetPrinterName>(kKrPropertyPrintername, kKrPropertyTypeString),
    Row<&KrPrintingGetPrinterSettings, &KrPrintingSetPrinterSettings>(kKrPropertyPrintersettings,
                                                                       kKrPropertyTypeBinaryString),
    ReadOnly<&KrPrintingGetPrintRect>(kKrPropertyPrintrect, kKrPropertyTypeRectangle),
    ReadOnly<&KrPrintingGetPrintPaperRect>(kKrPropertyPrintpaperrect, kKrPropertyTypeRectangle),
    Row<&KrPrintingGetPrintPaperSize, &KrPrintingSetPrintPaperSize>(kKrPropertyPrintpapersize,
                                                                     kKrPropertyTypePoint32),
    Row<&KrPrintingGetPrintPaperOrientation, &KrPrintingSetPrintPaperOrientation>(
        kKrPropertyPrintpaperorientation, kKrPropertyTypeEnum, &kKrPrintingPrinterOrientationTypeInfo),
    Row<&KrPrintingGetPrintPaperScale, &KrPrintingSetPrintPaperScale>(kKrPropertyPrintpaperscale,
                                                                       kKrPropertyTypeDouble),
    Row<&KrPrintingGetPrintRotated, &KrPrintingSetPrintRotated>(kKrPropertyPrintrotated, kKrPropertyTypeBool),
    Row<&KrPrintingGetPrintCopies, &KrPrintingSetPrintCopies>(kKrPropertyPrintcopies, kKrPropertyTypeInt32),
    Row<&KrPrintingGetPrintDuplex, &KrPrintingSetPrintDuplex>(kKrPropertyPrintduplex, kKrPropertyTypeEnum,
                                                               &kKrPrintingPrintJobDuplexTypeInfo),
    Row<&KrPrintingGetPrintCollate, &KrPrintingSetPrintCollate>(kKrPropertyPrintcollate, kKrPropertyTypeBool),
    Row<&KrPrintingGetPrintColors, &KrPrintingSetPrintColors>(kKrPropertyPrintcolors, kKrPropertyTypeBool),
    Row<&KrPrintingGetPrintCardBorders, &KrPrintingSetPrintCardBorders>(kKrPropertyPrintcardborders,
                                                                         kKrPropertyTypeBool),
    Row<&KrPrintingGetPrintRowsFirst, &KrPrintingSetPrintRowsFirst>(kKrPropertyPrintrowsfirst, kKrPropertyTypeBool),
    Row<&KrPrintingGetPrintGutters, &KrPrintingSetPrintGutters>(kKrPropertyPrintgutters, kKrPropertyTypePoint32),
    Row<&KrPrintingGetPrintMargins, &KrPrintingSetPrintMargins>(kKrPropertyPrintmargins,
                                                                 kKrPropertyTypeInt32Bounds),
    Row<&KrPrintingGetPrintScale, &KrPrintingSetPrintScale>(kKrPropertyPrintscale, kKrPropertyTypeDouble),
    Row<&KrPrintingGetPrintTitle, &KrPrintingSetPrintTitle>(kKrPropertyPrinttitle, kKrPropertyTypeString),
    Row<&KrPrintingGetPrintCommand, &KrPrintingSetPrintCommand>(kKrPropertyPrintcommand, kKrPropertyTypeString),
    Row<&KrPrintingGetPrintFontTable, &KrPrintingSetPrintFontTable>(kKrPropertyPrintfonttable,
                                                                     kKrPropertyTypeString),
    Row<&KrPrintingGetPrintRanges, &KrPrintingSetPrintRanges>(kKrPropertyPrintranges, kKrPropertyTypeCustom,
                                                               &kKrPrintingPrinterPageRangeTypeInfo),
    KrGlobalRow(kKrPropertyPrintpagenumber, kKrPropertyTypeOptionalUInt32, nullptr,
                KrGlobalGet<&KrPrintingGetPrintPageNumber>, nullptr),
};

}  // namespace

// The count is taken from the array, so a row can be added or removed above without touching this
// line. The table keeps a pointer to the rows and not a copy, which holds because both have static
// storage.
const KrPropertyTable kKrGlobalPropertiesPrinting = {nullptr, uint32_t(std::size(kRows)), kRows};
