// The named value types and enumerations of property rows: how script text
// becomes a stored value and back for the named colour, the backdrop and
// the stack file version, the enumerations and sets of the global
// properties, and the tab-stop lists of fields and paragraphs.
#pragma once

#include "engine/runtime/engine-globals.h"
#include "engine/script/property-row.h"

// A colour and the name it was given by (none for channels or an index; the
// empty name for no colour at all). The value owns its name.
struct KrInterfaceNamedColor {
  __KrString *name;
  KrColor color;
};

enum KrInterfaceBackdropKind : uint32_t {
  kKrInterfaceBackdropNone = 0,
  kKrInterfaceBackdropColor = 1,
  kKrInterfaceBackdropPattern = 2,
};

// The built-in patterns 1 to 164 are stored from this number on.
constexpr uint32_t kKrInterfaceBuiltInPatternBase = 136;

struct KrInterfaceBackdrop {
  KrInterfaceBackdropKind kind;
  union {
    KrInterfaceNamedColor color;  // kind 1
    uint32_t pattern;             // kind 2
  };
};

// What a custom type's format hands back: the made text as the value, or,
// when it could not be made, the context's error state and no pending error.
bool KrInterfaceFormatText(KrExecContext &context, bool made, __KrString *text, KrExecValue &r_value);

// "Interface.NamedColor": empty text is the empty name; other text is read
// by the screen's colour parser (error 415 when it cannot).
bool KrInterfaceNamedColorParse(KrExecContext &context, __KrString *text, void *r_storage);
bool KrInterfaceNamedColorFormat(KrExecContext &context, void *storage, KrExecValue &r_value);
void KrInterfaceNamedColorFree(KrExecContext &context, void *storage);
void KrInterfaceNamedColorInit(KrInterfaceNamedColor &r_value);
// Retains the name (which may be none).
void KrInterfaceNamedColorPack(const KrColor &color, __KrString *name, KrInterfaceNamedColor &r_value);
// Releases what the name slot held and retains the value's name into it.
void KrInterfaceNamedColorUnpack(const KrInterfaceNamedColor &value, KrColor &r_color, __KrString *&x_name);
// Named values are equal by name (caselessly), unnamed ones by channels.
bool KrInterfaceNamedColorEqual(const KrInterfaceNamedColor &a, const KrInterfaceNamedColor &b);

// "Interface.Backdrop": "none", a pattern number or a named colour.
bool KrInterfaceBackdropParse(KrExecContext &context, __KrString *text, void *r_storage);
bool KrInterfaceBackdropFormat(KrExecContext &context, void *storage, KrExecValue &r_value);
void KrInterfaceBackdropFree(KrExecContext &context, void *storage);

// "Interface.StackFileVersion": a uint32_t, the version × 1000, from 2400
// to 8100 (error 632 outside or when unreadable).
bool KrInterfaceStackFileVersionParse(KrExecContext &context, __KrString *text, void *r_storage);
bool KrInterfaceStackFileVersionFormat(KrExecContext &context, void *storage, KrExecValue &r_value);

extern const KrCustomTypeInfo kKrInterfaceNamedColorTypeInfo;
extern const KrCustomTypeInfo kKrInterfaceBackdropTypeInfo;
extern const KrCustomTypeInfo kKrInterfaceStackFileVersionTypeInfo;

// Tab stops from a list of values: a value is a stop while the values
// increase; a smaller one, and every one when relative, is a distance from
// the previous stop. Values (and stops) above 65535 or below 0 are error
// 453 with no result. The stops come from KrMemoryNewArray; none for no
// values.
bool KrInterfaceMakeTabStops(KrExecContext &context, bool relative, const int32_t *values, uint32_t count,
                             uint16_t *&r_stops, uint32_t &r_count);

// The enumerations and sets of the global property table (the play
// destination is the audio clip's, kKrPlayDestinationTypeInfo).
extern const KrEnumTypeInfo kKrInterfaceLookAndFeelTypeInfo;
extern const KrEnumTypeInfo kKrInterfacePaintCompressionTypeInfo;
extern const KrEnumTypeInfo kKrInterfaceProcessTypeTypeInfo;
extern const KrEnumTypeInfo kKrInterfaceSelectionModeTypeInfo;
extern const KrEnumTypeInfo kKrInterfaceSystemAppearanceTypeInfo;
extern const KrEnumTypeInfo kKrPasteboardDragActionTypeInfo;
extern const KrEnumTypeInfo kKrPasteboardAllowableDragActionsTypeInfo;
extern const KrEnumTypeInfo kKrEngineSecurityCategoriesTypeInfo;
extern const KrEnumTypeInfo kKrPrintingPrinterFeaturesTypeInfo;
extern const KrEnumTypeInfo kKrPrintingPrinterOrientationTypeInfo;
extern const KrEnumTypeInfo kKrPrintingPrintJobDuplexTypeInfo;
extern const KrEnumTypeInfo kKrServerErrorModeTypeInfo;
extern const KrEnumTypeInfo kKrServerOutputLineEndingsTypeInfo;
extern const KrEnumTypeInfo kKrServerOutputTextEncodingTypeInfo;
