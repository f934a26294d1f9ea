// The enumerations and sets of the global property table: the names scripts
// use for each stored value, in the order they are formatted.
#include <iterator>

#include "engine/objects/interface-value-types.h"

namespace {

// Ties the names scripts use to stored numbers, one descriptor per property. Each row holds a
// name, its number and a flag, which is 1 on the rows noted below as read but never set by name. A
// template wraps a row array with its type name and row count, and the exported objects at the end
// point at those arrays. A row's position cannot stand for its number: "Macintosh" is the third
// row here but stores 4.
const KrEnumTypeInfoRow kLookAndFeelRows[] = {
    {"Appearance Manager", 1, 0}, {"Motif", 2, 0}, {"Macintosh", 4, 0}, {"Windows 95", 5, 0}};
// The numbers run 7, 5, 4, 6, so when rows are reordered each number has to move with its name.
const KrEnumTypeInfoRow kPaintCompressionRows[] = {{"png", 7, 0}, {"jpeg", 5, 0}, {"gif", 4, 0}, {"rle", 6, 0}};
const KrEnumTypeInfoRow kProcessTypeRows[] = {{"background", 0, 0}, {"foreground", 1, 0}};
const KrEnumTypeInfoRow kSelectionModeRows[] = {{"surround", 0, 0}, {"intersect", 1, 0}};
const KrEnumTypeInfoRow kSystemAppearanceRows[] = {{"light", 0, 0}, {"dark", 1, 0}};
const KrEnumTypeInfoRow kDragActionRows[] = {{"none", 0, 0}, {"move", 1, 0}, {"copy", 2, 0}, {"link", 4, 0}};
// These count 0, 1, 2 where the single-action rows above use 1, 2, 4. Shifting 1 left by a number
// here gives the one there: link is 1 << 2 = 4.
const KrEnumTypeInfoRow kAllowableDragActionsRows[] = {{"move", 0, 0}, {"copy", 1, 0}, {"link", 2, 0}};
const KrEnumTypeInfoRow kSecurityCategoriesRows[] = {
    {"disk", 0, 0},         {"network", 1, 0},      {"process", 2, 0},  {"registryRead", 3, 0},
    {"registryWrite", 4, 0}, {"printing", 5, 0},     {"privacy", 6, 0},  {"applescript", 7, 0},
    {"doalternate", 8, 0},  {"external", 9, 0},     {"extension", 10, 0}};
const KrEnumTypeInfoRow kPrinterFeaturesRows[] = {{"collate", 0, 0}, {"copies", 1, 0}, {"color", 2, 0}, {"duplex", 3, 0}};
const KrEnumTypeInfoRow kPrinterOrientationRows[] = {
    {"portrait", 0, 0}, {"reverse portrait", 1, 0}, {"landscape", 2, 0}, {"reverse landscape", 3, 0}};
const KrEnumTypeInfoRow kPrintJobDuplexRows[] = {{"none", 0, 0}, {"short edge", 1, 0}, {"long edge", 2, 0}};
// The empty name and "debugger" are read but never set by name.
const KrEnumTypeInfoRow kErrorModeRows[] = {
    {"", 0, 1}, {"quiet", 1, 0}, {"stderr", 3, 0}, {"inline", 2, 0}, {"debugger", 4, 1}};
const KrEnumTypeInfoRow kOutputLineEndingsRows[] = {{"lf", 0, 0}, {"cr", 1, 0}, {"crlf", 2, 0}};
// Synonyms follow the name each value reads as.
const KrEnumTypeInfoRow kOutputTextEncodingRows[] = {
    {"windows-1252", 0, 0}, {"windows", 0, 0}, {"macintosh", 1, 0}, {"macroman", 1, 0}, {"mac", 1, 0},
    {"iso-8859-1", 2, 0},   {"linux", 2, 0},   {"utf-8", 3, 0},     {"utf8", 3, 0},     {"native", 0, 0}};

// Taking the array by reference lets the compiler deduce the row count, so adding a row needs no
// second edit. The three duplex rows, for example, give a count of 3.
template <size_t kCount>
constexpr KrEnumTypeInfo Enum(const char *name, const KrEnumTypeInfoRow (&rows)[kCount]) {
  // The descriptor keeps a pointer to the rows, not a copy, so they must be arrays that live as
  // long as the program.
  return {name, uint32_t(kCount), rows};
}

}  // namespace

// A const object at namespace scope is private to its source file by default; the extern
// declarations in the included header make these visible elsewhere.
const KrEnumTypeInfo kKrInterfaceLookAndFeelTypeInfo = Enum("Interface.LookAndFeel", kLookAndFeelRows);
const KrEnumTypeInfo kKrInterfacePaintCompressionTypeInfo = Enum("Interface.PaintCompression", kPaintCompressionRows);
const KrEnumTypeInfo kKrInterfaceProcessTypeTypeInfo = Enum("Interface.ProcessType", kProcessTypeRows);
const KrEnumTypeInfo kKrInterfaceSelectionModeTypeInfo = Enum("Interface.SelectionMode", kSelectionModeRows);
const KrEnumTypeInfo kKrInterfaceSystemAppearanceTypeInfo = Enum("Interface.SystemAppearance", kSystemAppearanceRows);
const KrEnumTypeInfo kKrPasteboardDragActionTypeInfo = Enum("Pasteboard.DragAction", kDragActionRows);
const KrEnumTypeInfo kKrPasteboardAllowableDragActionsTypeInfo =
    Enum("Pasteboard.AllowableDragActions", kAllowableDragActionsRows);
const KrEnumTypeInfo kKrEngineSecurityCategoriesTypeInfo = Enum("Engine.SecurityCategories", kSecurityCategoriesRows);
const KrEnumTypeInfo kKrPrintingPrinterFeaturesTypeInfo = Enum("Printing.PrinterFeatures", kPrinterFeaturesRows);
const KrEnumTypeInfo kKrPrintingPrinterOrientationTypeInfo =
    Enum("Printing.PrinterOrientation", kPrinterOrientationRows);
const KrEnumTypeInfo kKrPrintingPrintJobDuplexTypeInfo = Enum("Printing.PrintJobDuplex", kPrintJobDuplexRows);
// Its rows put "stderr" (3) ahead of "inline" (2), so the number is not an index into them.
const KrEnumTypeInfo kKrServerErrorModeTypeInfo = Enum("Server.ErrorMode", kErrorModeRows);
const KrEnumTypeInfo kKrServerOutputLineEndingsTypeInfo = Enum("Server.OutputLineEndings", kOutputLineEndingsRows);
// Ten names share the numbers 0 to 3. "windows-1252", "windows" and "native" all store 0, so a new
// synonym belongs after the name that should be read back.
const KrEnumTypeInfo kKrServerOutputTextEncodingTypeInfo =
    Enum("Server.OutputTextEncoding", kOutputTextEncodingRows);
