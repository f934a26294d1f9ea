// The Interface domain's rows of the global property table, in the order
// of the property list; synonyms share their word's id and so one row.
#include "engine/exec/dialogs.h"
#include "engine/exec/interface-properties-colors.h"
#include "engine/exec/interface-properties.h"
#include "engine/nodes/global-properties.h"
#include "engine/script/keyword-table.h"

namespace {

#define KR_ROW(id, kind, stem)                                                                     \
  {id, 0, KrPropertyValueKind(kind), nullptr, KrGlobalGet<&KrInterfaceGet##stem>, KrGlobalSet<&KrInterfaceSet##stem>, \
   0, 0, 0}
#define KR_OPTIONAL_ROW(id, kind, stem)                                               \
  {id, 0, KrPropertyValueKind(kind), nullptr, KrGlobalGet<&KrInterfaceGet##stem>,           \
   KrGlobalSetOptional<&KrInterfaceSet##stem>, 0, 0, 0}
#define KR_READ_ONLY_ROW(id, kind, stem) \
  {id, 0, KrPropertyValueKind(kind), nullptr, KrGlobalGet<&KrInterfaceGet##stem>, nullptr, 0, 0, 0}
#define KR_TYPED_ROW(id, kind, type, stem)                                                      \
  {id, 0, KrPropertyValueKind(kind), &type, KrGlobalGet<&KrInterfaceGet##stem>, KrGlobalSet<&KrInterfaceSet##stem>, \
   0, 0, 0}

const KrPropertyInfo kRows[] = {
    KR_ROW(kKrPropertyDialogdata, 0, DialogData),
    KR_ROW(kKrPropertyColordialogcolors, 11, ColorDialogColors),
    KR_TYPED_ROW(kKrPropertyLookandfeel, 23, kKrInterfaceLookAndFeelTypeInfo, LookAndFeel),
    KR_ROW(kKrPropertyScreenmouseloc, 16, ScreenMouseLoc),
    KR_TYPED_ROW(kKrPropertyBackdrop, 24, kKrInterfaceBackdropTypeInfo, Backdrop),
    KR_ROW(kKrPropertyBufferhiddenimages, 1, BufferHiddenImages),
    KR_ROW(kKrPropertySystemfileselector, 1, SystemFileSelector),
    KR_ROW(kKrPropertySystemcolorselector, 1, SystemColorSelector),
    KR_ROW(kKrPropertySystemprintselector, 1, SystemPrintSelector),
    KR_ROW(kKrPropertyAllowinlineinput, 1, AllowInlineInput),
    KR_ROW(kKrPropertyDragdelta, 5, DragDelta),
    KR_ROW(kKrPropertyStackfiletype, 11, StackFileType),
    KR_ROW(kKrPropertyIconmenu, 11, IconMenu),
    KR_ROW(kKrPropertyStatusicon, 8, StatusIcon),
    KR_ROW(kKrPropertyStatusicontooltip, 11, StatusIconToolTip),
    KR_ROW(kKrPropertyStatusiconmenu, 11, StatusIconMenu),
    KR_TYPED_ROW(kKrPropertyProcesstype, 23, kKrInterfaceProcessTypeTypeInfo, ProcessType),
    KR_ROW(kKrPropertyFillback, 0, FillBack),
    KR_ROW(kKrPropertyPenback, 0, PenBack),
    KR_TYPED_ROW(kKrPropertyBrushcolor, 24, kKrInterfaceNamedColorTypeInfo, BrushColor),
    KR_TYPED_ROW(kKrPropertyPencolor, 24, kKrInterfaceNamedColorTypeInfo, PenColor),
    KR_OPTIONAL_ROW(kKrPropertyBrushpattern, 28, BrushPattern),
    KR_OPTIONAL_ROW(kKrPropertyPenpat, 28, PenPattern),
    KR_ROW(kKrPropertyFilled, 1, Filled),
    KR_ROW(kKrPropertyPolysides, 5, PolySides),
    KR_ROW(kKrPropertyLinesize, 5, LineSize),
    KR_ROW(kKrPropertyPenwidth, 5, LineSize),
    KR_ROW(kKrPropertyPenheight, 5, LineSize),
    KR_ROW(kKrPropertyRoundheight, 5, RoundRadius),
    KR_ROW(kKrPropertyStartangle, 5, StartAngle),
    KR_ROW(kKrPropertyArcangle, 5, ArcAngle),
    KR_ROW(kKrPropertyRoundends, 1, RoundEnds),
    KR_ROW(kKrPropertyDashes, 44, Dashes),
    KR_ROW(kKrPropertyEditbackground, 1, EditBackground),
    KR_ROW(kKrPropertyLockscreen, 1, LockScreen),
    KR_READ_ONLY_ROW(kKrPropertyRecentcards, 11, RecentCards),
    KR_READ_ONLY_ROW(kKrPropertyBacklist, 11, RecentNames),
    KR_TYPED_ROW(kKrPropertyAccentcolor, 24, kKrInterfaceNamedColorTypeInfo, AccentColor),
    KR_TYPED_ROW(kKrPropertyHilitecolor, 24, kKrInterfaceNamedColorTypeInfo, HiliteColor),
    KR_TYPED_ROW(kKrPropertyPaintcompression, 23, kKrInterfacePaintCompressionTypeInfo, PaintCompression),
    KR_TYPED_ROW(kKrPropertyLinkcolor, 24, kKrInterfaceNamedColorTypeInfo, LinkColor),
    KR_TYPED_ROW(kKrPropertyLinkhilitecolor, 24, kKrInterfaceNamedColorTypeInfo, LinkHiliteColor),
    KR_TYPED_ROW(kKrPropertyLinkvisitedcolor, 24, kKrInterfaceNamedColorTypeInfo, LinkVisitedColor),
    KR_ROW(kKrPropertyShowgroups, 1, UnderlineLinks),
    KR_ROW(kKrPropertySelectgroupedcontrols, 1, SelectGroupedControls),
    KR_ROW(kKrPropertyIcon, 8, Icon),
    KR_ROW(kKrPropertyShowinvisibles, 1, ShowInvisibles),
    KR_ROW(kKrPropertyLockcursor, 1, LockCursor),
    KR_ROW(kKrPropertyLockerrordialogs, 1, LockErrorDialogs),
    KR_ROW(kKrPropertyLockmenus, 1, LockMenus),
    KR_ROW(kKrPropertyLockmessages, 1, LockMessages),
    KR_ROW(kKrPropertyLockmoves, 1, LockMoves),
    KR_ROW(kKrPropertyLockrecent, 1, LockRecent),
    KR_ROW(kKrPropertyDefaultmenubar, 36, DefaultMenubar),
    KR_TYPED_ROW(kKrPropertyStackfileversion, 24, kKrInterfaceStackFileVersionTypeInfo, StackFileVersion),
    KR_ROW(kKrPropertyDefaultstack, 11, DefaultStack),
    KR_ROW(kKrPropertyDefaultcursor, 8, DefaultCursor),
    KR_OPTIONAL_ROW(kKrPropertyCursor, 29, Cursor),
    KR_ROW(kKrPropertyIdlerate, 5, IdleRate),
    KR_ROW(kKrPropertyIdleticks, 5, IdleTicks),
    KR_ROW(kKrPropertyBlinkrate, 5, BlinkRate),
    KR_ROW(kKrPropertyRepeatrate, 5, RepeatRate),
    KR_ROW(kKrPropertyRepeatdelay, 5, RepeatDelay),
    KR_ROW(kKrPropertyTypingrate, 5, TypingRate),
    KR_ROW(kKrPropertySyncrate, 5, SyncRate),
    KR_ROW(kKrPropertyEffectrate, 5, EffectRate),
    KR_ROW(kKrPropertyDoubleclickdelta, 5, DoubleClickDelta),
    KR_ROW(kKrPropertyDoubleclickinterval, 5, DoubleClickInterval),
    KR_ROW(kKrPropertyTooltipdelay, 5, TooltipDelay),
    KR_ROW(kKrPropertyNavigationarrows, 1, NavigationArrows),
    KR_ROW(kKrPropertyExtendkey, 5, ExtendKey),
    KR_ROW(kKrPropertyPointerfocus, 1, PointerFocus),
    KR_ROW(kKrPropertyEmacskeybindings, 1, EmacsKeyBindings),
    KR_ROW(kKrPropertyRaisemenus, 1, RaiseMenus),
    KR_ROW(kKrPropertyActivatepalettes, 1, ActivatePalettes),
    KR_ROW(kKrPropertyHidepalettes, 1, HidePalettes),
    KR_ROW(kKrPropertyRaisepalettes, 1, RaisePalettes),
    KR_ROW(kKrPropertyRaisewindows, 1, RaiseWindows),
    KR_ROW(kKrPropertyHidebackdrop, 1, HideBackdrop),
    KR_ROW(kKrPropertyDontusens, 1, DontUseNS),
    KR_ROW(kKrPropertyProportionalthumbs, 1, ProportionalThumbs),
    KR_ROW(kKrPropertyScreensharedmemory, 1, ScreenSharedMemory),
    KR_ROW(kKrPropertyScreengamma, 9, ScreenGamma),
    KR_TYPED_ROW(kKrPropertySelectionmode, 23, kKrInterfaceSelectionModeTypeInfo, SelectionMode),
    KR_TYPED_ROW(kKrPropertySelectionhandlecolor, 24, kKrInterfaceNamedColorTypeInfo, SelectionHandleColor),
    KR_ROW(kKrPropertyWindowboundingrect, 14, WindowBoundingRect),
    KR_ROW(kKrPropertyJpegquality, 5, JpegQuality),
    KR_ROW(kKrPropertyRelayergroupedcontrols, 1, RelayerGroupedControls),
    KR_ROW(kKrPropertyCentered, 1, Centered),
    KR_ROW(kKrPropertyGrid, 1, Grid),
    KR_ROW(kKrPropertyGridsize, 5, GridSize),
    KR_ROW(kKrPropertySlices, 5, Slices),
    KR_ROW(kKrPropertyBeeploudness, 2, BeepLoudness),
    KR_ROW(kKrPropertyBeeppitch, 2, BeepPitch),
    KR_ROW(kKrPropertyBeepduration, 2, BeepDuration),
    KR_ROW(kKrPropertyBeepsound, 11, BeepSound),
    KR_ROW(kKrPropertyTool, 11, Tool),
    KR_ROW(kKrPropertyBrush, 8, Brush),
    KR_ROW(kKrPropertyEraser, 8, Eraser),
    KR_ROW(kKrPropertySpray, 8, Spray),
    KR_ROW(kKrPropertyPixelscale, 9, PixelScale),
    KR_READ_ONLY_ROW(kKrPropertySystempixelscale, 9, SystemPixelScale),
    KR_ROW(kKrPropertyMovespeed, 5, MoveSpeed),
    KR_ROW(kKrPropertyDragspeed, 5, DragSpeed),
    KR_ROW(kKrPropertyUsepixelscaling, 1, UsePixelScaling),
    KR_READ_ONLY_ROW(kKrPropertyScreenpixelscale, 9, ScreenPixelScale),
    KR_READ_ONLY_ROW(kKrPropertyScreenpixelscales, 41, ScreenPixelScales),
    {kKrPropertySystemappearance, 0, KrPropertyValueKind(23), &kKrInterfaceSystemAppearanceTypeInfo,
     KrGlobalGet<&KrInterfaceGetSystemAppearance>, nullptr, 0, 0, 0},
};

#undef KR_ROW
#undef KR_OPTIONAL_ROW
#undef KR_READ_ONLY_ROW
#undef KR_TYPED_ROW

}  // namespace

const KrPropertyTable kKrGlobalPropertiesInterface = {nullptr, sizeof(kRows) / sizeof(kRows[0]), kRows};
