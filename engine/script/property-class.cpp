// Which property words name global properties: those only global, those
// with a keyed form, and those that are global without "of" and an object's
// with it. Every other word, and every derived code, names an object's.
#include "engine/script/property-private.h"

#include <array>

namespace {

// Ids that are global in each use. This list and the two after it only feed the table built below,
// which KrPropertyGetClass indexes by id, so their order does not matter and they are not searched
// at run time. An id left out of all three counts as an object's property without any warning, so
// a new global word must be entered in one of them. An id belongs in a single list, because a
// later list overwrites the class an earlier one gave.
constexpr uint16_t kGlobalOnly[] = {
    kKrPropertyAcceptdrop, kKrPropertyActivatepalettes, kKrPropertyAddress, kKrPropertyAllowabledragactions,
    kKrPropertyAllowdatagrambroadcasts, kKrPropertyAllowfieldredraw, kKrPropertyAllowinlineinput,
    kKrPropertyAllowinterrupts, kKrPropertyAllowkeyinfield, kKrPropertyAvailableprinters, kKrPropertyBackdrop,
    kKrPropertyBeepduration, kKrPropertyBeeploudness, kKrPropertyBeeppitch, kKrPropertyBeepsound,
    kKrPropertyBlindtyping, kKrPropertyBlinkrate, kKrPropertyBreakpoints, kKrPropertyBrush,
    kKrPropertyBufferhiddenimages, kKrPropertyBuffermode, kKrPropertyCasesensitive, kKrPropertyCentered,
    kKrPropertyCenturycutoff, kKrPropertyColordialogcolors, kKrPropertyColormap, kKrPropertyColorworld,
    kKrPropertyColumndel, kKrPropertyConvertoctals, kKrPropertyCursor, kKrPropertyDebugcontext,
    kKrPropertyDefaultcursor, kKrPropertyDefaultfolder, kKrPropertyDefaultmenubar,
    kKrPropertyDefaultnetworkinterface, kKrPropertyDefaultstack, kKrPropertyDesktop, kKrPropertyDialogdata,
    kKrPropertyDocuments, kKrPropertyDontusens, kKrPropertyDontuseqteffects, kKrPropertyDoubleclickdelta,
    kKrPropertyDoubleclickinterval, kKrPropertyDragaction, kKrPropertyDragdelta, kKrPropertyDragimage,
    kKrPropertyDragimageoffset, kKrPropertyDragspeed, kKrPropertyEditscripts, kKrPropertyEffectrate,
    kKrPropertyEmacskeybindings, kKrPropertyEngine, kKrPropertyEraser, kKrPropertyErrormode,
    kKrPropertyExecutioncontexts, kKrPropertyExplicitvariables, kKrPropertyExtendkey, kKrPropertyFiletype,
    kKrPropertyFontfilesinuse, kKrPropertyFormsensitive, kKrPropertyFtpproxy, kKrPropertyGrid, kKrPropertyGridsize,
    kKrPropertyHcimportstat, kKrPropertyHidebackdrop, kKrPropertyHideconsolewindows, kKrPropertyHidepalettes,
    kKrPropertyHome, kKrPropertyHttpheaders, kKrPropertyHttpproxy, kKrPropertyIconmenu, kKrPropertyIdlerate,
    kKrPropertyIdleticks, kKrPropertyImagecachelimit, kKrPropertyImagecacheusage, kKrPropertyItemdel,
    kKrPropertyJpegquality, kKrPropertyLibraries, kKrPropertyLinedel, kKrPropertyLoadedextensions,
    kKrPropertyLockcolormap, kKrPropertyLockcursor, kKrPropertyLockerrordialogs, kKrPropertyLockmenus,
    kKrPropertyLockmessages, kKrPropertyLockmoves, kKrPropertyLockrecent, kKrPropertyLogmessage,
    kKrPropertyLongwindowtitles, kKrPropertyLookandfeel, kKrPropertyLowresolutiontimers, kKrPropertyMessagemessages,
    kKrPropertyMovespeed, kKrPropertyMultieffect, kKrPropertyMultiple, kKrPropertyMultispace,
    kKrPropertyNavigationarrows, kKrPropertyNetworkinterfaces, kKrPropertyOutputlineendings,
    kKrPropertyOutputtextencoding, kKrPropertyPixelscale, kKrPropertyPointerfocus, kKrPropertyPowerkeys,
    kKrPropertyPreservevariables, kKrPropertyPrintcardborders, kKrPropertyPrintcollate, kKrPropertyPrintcolors,
    kKrPropertyPrintcommand, kKrPropertyPrintcopies, kKrPropertyPrintduplex, kKrPropertyPrinterfeatures,
    kKrPropertyPrintername, kKrPropertyPrinteroutput, kKrPropertyPrintersettings, kKrPropertyPrintfonttable,
    kKrPropertyPrintgutters, kKrPropertyPrintmargins, kKrPropertyPrintpagenumber, kKrPropertyPrintpaperorientation,
    kKrPropertyPrintpaperrect, kKrPropertyPrintpaperscale, kKrPropertyPrintpapersize, kKrPropertyPrintranges,
    kKrPropertyPrintrect, kKrPropertyPrintrotated, kKrPropertyPrintrowsfirst, kKrPropertyPrintscale,
    kKrPropertyPrinttextalign, kKrPropertyPrinttextfont, kKrPropertyPrinttextheight, kKrPropertyPrinttextsize,
    kKrPropertyPrinttextstyle, kKrPropertyPrinttitle, kKrPropertyPrivatecolors, kKrPropertyProcesstype,
    kKrPropertyProportionalthumbs, kKrPropertyQivruntimebehaviour, kKrPropertyQtidlerate, kKrPropertyRaisemenus,
    kKrPropertyRaisepalettes, kKrPropertyRaisewindows, kKrPropertyRandomseed, kKrPropertyRecordchannels,
    kKrPropertyRecordcompression, kKrPropertyRecordformat, kKrPropertyRecording, kKrPropertyRecordinput,
    kKrPropertyRecordrate, kKrPropertyRecordsamplesize, kKrPropertyRecursionlimit,
    kKrPropertyRelayergroupedcontrols, kKrPropertyRemapcolor, kKrPropertyRepeatdelay, kKrPropertyRepeatrate,
    kKrPropertyRowdel, kKrPropertyScreengamma, kKrPropertyScreenmouseloc, kKrPropertyScreennopixmaps,
    kKrPropertyScreenpixelscale, kKrPropertyScreenpixelscales, kKrPropertyScreensharedmemory,
    kKrPropertyScreenvcsharedmemory, kKrPropertyScriptexecutionerrors, kKrPropertyScriptparsingerrors,
    kKrPropertyScripttextfont, kKrPropertyScripttextsize, kKrPropertySecuremode, kKrPropertySecuritycategories,
    kKrPropertySecuritypermissions, kKrPropertySelectionhandlecolor, kKrPropertySelectionmode,
    kKrPropertySerialcontrolstring, kKrPropertySessioncookiename, kKrPropertySessionid, kKrPropertySessionlifetime,
    kKrPropertySessionsavepath, kKrPropertyShellcommand, kKrPropertySlices, kKrPropertySockettimeoutinterval,
    kKrPropertySoundchannel, kKrPropertySpray, kKrPropertySslcertificates, kKrPropertyStackfiletype,
    kKrPropertyStackfileversion, kKrPropertyStacklimit, kKrPropertyStatusicon, kKrPropertyStatusiconmenu,
    kKrPropertyStatusicontooltip, kKrPropertySyncrate, kKrPropertySystemappearance, kKrPropertySystemcolorselector,
    kKrPropertySystemfileselector, kKrPropertySystempixelscale, kKrPropertySystemprintselector,
    kKrPropertyTemporary, kKrPropertyTextarrows, kKrPropertyTooltipdelay, kKrPropertyTraceabort,
    kKrPropertyTracedelay, kKrPropertyTracereturn, kKrPropertyTracestack, kKrPropertyTraceuntil,
    kKrPropertyTwelvehourtime, kKrPropertyTypingrate, kKrPropertyUmask, kKrPropertyUrlresponse,
    kKrPropertyUsepixelscaling, kKrPropertyUserlevel, kKrPropertyUsermodify, kKrPropertyUsesystemdate,
    kKrPropertyUseunicode, kKrPropertyVcplayer, kKrPropertyWatchedvariables, kKrPropertyWholematches,
    kKrPropertyWindowboundingrect,
};

// Ids whose global form may carry a key. Putting one in the list above instead would class it as
// plain global, and callers could no longer tell from the class that a key is allowed.
constexpr uint16_t kKeyed[] = {
    kKrPropertyDragdata, kKrPropertyClipboarddata, kKrPropertyRawclipboarddata, kKrPropertyRawdragdata,
    kKrPropertyFullclipboarddata, kKrPropertyFulldragdata, kKrPropertyQivlibrarymapping,
};

// Ids whose meaning depends on whether an object follows, such as kKrPropertyTextfont. The class
// only reports that both readings exist; the caller has to look for "of" and choose between them.
constexpr uint16_t kGlobalOrObject[] = {
    kKrPropertyNumberformat, kKrPropertyEditbackground, kKrPropertyStackfiles, kKrPropertyLockscreen,
    kKrPropertyPlayloudness, kKrPropertyPlaydestination, kKrPropertyDontuseqt, kKrPropertyEditmenus,
    kKrPropertyPenwidth, kKrPropertyPenheight, kKrPropertyShowinvisibles, kKrPropertyAccentcolor,
    kKrPropertyPaintcompression, kKrPropertySelectgroupedcontrols, kKrPropertyLinkcolor, kKrPropertyLinkhilitecolor,
    kKrPropertyLinkvisitedcolor, kKrPropertyShowgroups, kKrPropertyHilitecolor, kKrPropertyBrushcolor,
    kKrPropertyBrushpattern, kKrPropertyFillback, kKrPropertyFilled, kKrPropertyLinesize, kKrPropertyPencolor,
    kKrPropertyPenpat, kKrPropertyPenback, kKrPropertyPolysides, kKrPropertyRoundends, kKrPropertyTextalign,
    kKrPropertyTextfont, kKrPropertyTextheight, kKrPropertyTextsize, kKrPropertyRecentcards, kKrPropertyBacklist,
    kKrPropertyMenubar, kKrPropertyIcon, kKrPropertyStartangle, kKrPropertyArcangle, kKrPropertyRoundheight,
    kKrPropertyDashes, kKrPropertyTool,
};

// One slot for each id from 0 up to and including kKrPropertyUrl, hence the + 1. An id past that
// has no slot, so a listed word must not be numbered above kKrPropertyUrl unless this bound moves
// with it.
constexpr uint32_t kWordIdCount = kKrPropertyUrl + 1;

// Filled while compiling, since the variable is constexpr. The lookup therefore needs no set-up
// call and gives right answers even to code that runs during static initialisation. A listed id
// beyond the bound would index outside the array, which a constant expression may not do, so the
// mistake stops the build rather than corrupting memory.
constexpr std::array<KrPropertyClass, kWordIdCount> kClasses = [] {
  // The braces set each slot to zero, which is kKrPropertyClassObject. That is how the ids in none
  // of the lists get their class, so that enumerator has to keep the value 0.
  std::array<KrPropertyClass, kWordIdCount> classes{};
  // The loops run in this order and each simply assigns, so an id repeated within one list does no
  // harm, while one present in two lists ends with the class of the later loop.
  for (uint16_t id : kGlobalOnly) classes[id] = kKrPropertyClassGlobal;
  for (uint16_t id : kKeyed) classes[id] = kKrPropertyClassKeyedGlobal;
  for (uint16_t id : kGlobalOrObject) classes[id] = kKrPropertyClassGlobalOrObject;
  return classes;
}();

}  // namespace

// Classifies a property code with one bounds test and one array read. kKrPropertyItemdel gives the
// global class, kKrPropertyDragdata the keyed one and kKrPropertyTextfont the one with both
// readings; kKrPropertyUrl is inside the table but in no list, so it gives the object class.
KrPropertyClass KrPropertyGetClass(uint32_t id) {
  // The test comes before the read because codes above the word ids are passed in too.
  // kWordIdCount itself is the first code to fail it and falls to the object class, as larger
  // codes do.
  return id < kWordIdCount ? kClasses[id] : kKrPropertyClassObject;
}
