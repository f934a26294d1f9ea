// The global property table's chain, and the rows of the domains that have
// no part of their own: the settings kept for older stacks, multimedia,
// network, math, files and processes, and the clipboard and drag and drop,
// each where the engine already keeps the setting.
#include "engine/nodes/global-properties.h"

#include <iterator>

#include "engine/exec/clipboard-properties.h"
#include "engine/exec/math.h"
#include "engine/exec/dates.h"
#include "engine/exec/extension-loading.h"
#include "engine/exec/files-folders.h"
#include "engine/exec/fonts.h"
#include "engine/exec/multimedia.h"
#include "engine/exec/net-hosts.h"
#include "engine/exec/net-sockets.h"
#include "engine/exec/net-urls.h"
#include "engine/exec/files-processes.h"
#include "engine/exec/system-operations.h"
#include "engine/objects/audio-clip.h"
#include "engine/objects/dispatch.h"
#include "engine/objects/interface-value-types.h"
#include "engine/runtime/engine-globals.h"
#include "engine/script/keyword-table.h"

namespace {

// The socket time-out is kept in seconds and set in milliseconds, at least
// one.
void GetSocketTimeoutInterval(KrExecContext &, double &r_milliseconds) { r_milliseconds = KrSocketTimeout * 1000; }
void SetSocketTimeoutInterval(KrExecContext &, double milliseconds) {
  KrSocketTimeout = milliseconds < 1 ? 0.001 : milliseconds / 1000;
}

// The drag image's offset, none while no drag image is set; setting none
// leaves it as it is.
void GetDragImageOffset(KrExecContext &, KrExecPoint *&r_offset) {
  if (KrDragImageId == 0) {
    r_offset = nullptr;
    return;
  }
  *r_offset = {KrDragImageOffset.x, KrDragImageOffset.y};
}
void SetDragImageOffset(KrExecContext &, const KrExecPoint *offset) {
  if (offset == nullptr) return;
  KrDragImageOffset.x = offset->x;
  KrDragImageOffset.y = offset->y;
}

// The acceptDrop of older stacks is whether the drag does anything:
// accepting a drop makes it a copy.
void GetAcceptDrop(KrExecContext &, bool &r_accept) { r_accept = KrDragAction != kKrDragActionNone; }
void SetAcceptDrop(KrExecContext &, bool accept) { KrDragAction = accept ? kKrDragActionCopy : kKrDragActionNone; }

// The plain row of a data property is the property without a key.
template <uint16_t kProperty, bool kKeyed>
void GetData(KrExecContext &context, void *key, void *storage) {
  KrClipboardGetDataProperty(context, kProperty, kKeyed ? static_cast<__KrName *>(key) : nullptr,
                             *static_cast<__KrValue **>(storage));
}
template <uint16_t kProperty, bool kKeyed>
void SetData(KrExecContext &context, void *key, void *storage) {
  KrClipboardSetDataProperty(context, kProperty, kKeyed ? static_cast<__KrName *>(key) : nullptr,
                             *static_cast<__KrValue **>(storage));
}

constexpr KrPropertyInfo Row(uint32_t id, KrPropertyValueKind kind, KrPropertyGetter getter, KrPropertySetter setter) {
  return KrGlobalRow(id, kind, nullptr, getter, setter);
}
template <auto *kSetting>
constexpr KrPropertyInfo Setting(uint32_t id, KrPropertyValueKind kind, const void *type = nullptr) {
  return KrGlobalRow(id, kind, type, KrGlobalSettingGet<kSetting>, KrGlobalSettingSet<kSetting>);
}
// The keyed or the plain row of a clipboard or drag data property.
template <uint16_t kProperty, bool kKeyed>
constexpr KrPropertyInfo Data() {
  return {kProperty, 0, kKrPropertyTypeAny, nullptr, GetData<kProperty, kKeyed>, SetData<kProperty, kKeyed>, 0,
          uint8_t(kKeyed ? 1 : 0), kKrPropertyChunkModeObject};
}
// A text that reads as empty and ignores being set.
constexpr KrPropertyInfo EmptyText(uint32_t id) {
  return Row(id, kKrPropertyTypeString, KrGlobalGet<&KrEngineGetEmptyText>, KrGlobalSet<&KrEngineSetIgnoredText>);
}
template <auto *kSetting>
constexpr KrPropertyInfo ReadOnly(uint32_t id, KrPropertyValueKind kind) {
  return Row(id, kind, KrGlobalSettingGet<kSetting>, nullptr);
}

const KrPropertyInfo kRows[] = {
    // Settings kept for older stacks.
    Setting<&KrScriptTextFont>(kKrPropertyScripttextfont, kKrPropertyTypeString),
    Setting<&KrScriptTextSize>(kKrPropertyScripttextsize, kKrPropertyTypeUInt16),
    Setting<&KrUserLevel>(kKrPropertyUserlevel, kKrPropertyTypeUInt16),
    KrGlobalAccessorRow<&KrEngineGetUserModify, &KrEngineSetUserModify>(kKrPropertyUsermodify, kKrPropertyTypeBool),
    Setting<&KrLongWindowTitles>(kKrPropertyLongwindowtitles, kKrPropertyTypeBool),
    Setting<&KrBlindTyping>(kKrPropertyBlindtyping, kKrPropertyTypeBool),
    Setting<&KrPowerKeys>(kKrPropertyPowerkeys, kKrPropertyTypeBool),
    Setting<&KrTextArrows>(kKrPropertyTextarrows, kKrPropertyTypeBool),
    Setting<&KrSoundChannel>(kKrPropertySoundchannel, kKrPropertyTypeString),
    Setting<&KrMultiple>(kKrPropertyMultiple, kKrPropertyTypeBool),
    Setting<&KrMultiSpace>(kKrPropertyMultispace, kKrPropertyTypeUInt16),
    // Fixed answers of older stacks, whose setting does nothing, and the
    // settings they keep.
    KrGlobalAccessorRow<&KrEngineGetBufferMode, &KrEngineSetIgnoredText>(kKrPropertyBuffermode, kKrPropertyTypeString),
    KrGlobalAccessorRow<&KrEngineGetColormap, &KrEngineSetIgnoredText>(kKrPropertyColormap, kKrPropertyTypeString),
    KrGlobalAccessorRow<&KrEngineGetMultiEffect, &KrEngineSetIgnoredBoolean>(kKrPropertyMultieffect,
                                                                             kKrPropertyTypeBool),
    KrGlobalAccessorRow<&KrEngineGetEditMenus, &KrEngineSetIgnoredBoolean>(kKrPropertyEditmenus, kKrPropertyTypeBool),
    EmptyText(kKrPropertyStackfiles),
    EmptyText(kKrPropertyTextalign),
    EmptyText(kKrPropertyTextfont),
    EmptyText(kKrPropertyTextheight),
    EmptyText(kKrPropertyTextsize),
    EmptyText(kKrPropertyTextstyle),
    EmptyText(kKrPropertyPrinttextalign),
    EmptyText(kKrPropertyPrinttextfont),
    EmptyText(kKrPropertyPrinttextheight),
    EmptyText(kKrPropertyPrinttextsize),
    EmptyText(kKrPropertyPrinttextstyle),
    Setting<&KrQivRuntimeBehaviour>(kKrPropertyQivruntimebehaviour, kKrPropertyTypeInt32),
    Setting<&KrScreenNoPixmaps>(kKrPropertyScreennopixmaps, kKrPropertyTypeBool),
    Setting<&KrScreenVcSharedMemory>(kKrPropertyScreenvcsharedmemory, kKrPropertyTypeBool),
    Setting<&KrHcImportStat>(kKrPropertyHcimportstat, kKrPropertyTypeString),
    Setting<&KrVcPlayer>(kKrPropertyVcplayer, kKrPropertyTypeString),
    Setting<&KrLockColormap>(kKrPropertyLockcolormap, kKrPropertyTypeBool),
    Setting<&KrLowResolutionTimers>(kKrPropertyLowresolutiontimers, kKrPropertyTypeBool),
    KrGlobalAccessorRow<&KrEngineGetMenubar, &KrEngineSetIgnoredText>(kKrPropertyMenubar, kKrPropertyTypeString),
    KrGlobalAccessorRow<&KrFilesGetShellCommand, &KrFilesSetShellCommand>(kKrPropertyShellcommand,
                                                                          kKrPropertyTypeString),
    // Multimedia.
    KrGlobalAccessorRow<&KrMultimediaGetRecordSampleSize, &KrMultimediaSetRecordSampleSize>(
        kKrPropertyRecordsamplesize, kKrPropertyTypeUInt16),
    KrGlobalAccessorRow<&KrMultimediaGetRecordRate, &KrMultimediaSetRecordRate>(kKrPropertyRecordrate,
                                                                                kKrPropertyTypeDouble),
    KrGlobalAccessorRow<&KrMultimediaGetRecordChannels, &KrMultimediaSetRecordChannels>(kKrPropertyRecordchannels,
                                                                                        kKrPropertyTypeUInt16),
    KrGlobalAccessorRow<&KrMultimediaGetRecordFormat, &KrMultimediaSetRecordFormat>(kKrPropertyRecordformat,
                                                                                    kKrPropertyTypeUInt32),
    KrGlobalAccessorRow<&KrMultimediaGetRecording, &KrMultimediaSetRecording>(kKrPropertyRecording,
                                                                              kKrPropertyTypeBool),
    Setting<&KrRecordCompression>(kKrPropertyRecordcompression, kKrPropertyTypeString),
    Setting<&KrRecordInput>(kKrPropertyRecordinput, kKrPropertyTypeString),
    KrGlobalAccessorRow<&KrMultimediaGetQTIdleRate, &KrMultimediaSetQTIdleRate>(kKrPropertyQtidlerate,
                                                                                kKrPropertyTypeUInt16),
    KrGlobalAccessorRow<&KrMultimediaGetPlayLoudness, &KrMultimediaSetPlayLoudness>(kKrPropertyPlayloudness,
                                                                                    kKrPropertyTypeInt32),
    KrGlobalAccessorRow<&KrMultimediaGetPlayDestination, &KrMultimediaSetPlayDestination>(
        kKrPropertyPlaydestination, kKrPropertyTypeEnum, &kKrPlayDestinationTypeInfo),
    Setting<&KrDontUseQt>(kKrPropertyDontuseqt, kKrPropertyTypeBool),
    Setting<&KrDontUseQtEffects>(kKrPropertyDontuseqteffects, kKrPropertyTypeBool),
    // Extensions.
    KrGlobalReadOnlyRow<&KrExtensionListLoaded>(kKrPropertyLoadedextensions, kKrPropertyTypeProperLinesReadOnly),
    // Network.
    KrGlobalReadOnlyRow<&KrNetworkGetUrlResponse>(kKrPropertyUrlresponse, kKrPropertyTypeString),
    KrGlobalAccessorRow<&KrNetworkGetFtpProxy, &KrNetworkSetFtpProxy>(kKrPropertyFtpproxy, kKrPropertyTypeString),
    KrGlobalAccessorRow<&KrNetworkGetDefaultNetworkInterface, &KrNetworkSetDefaultNetworkInterface>(
        kKrPropertyDefaultnetworkinterface, kKrPropertyTypeString),
    KrGlobalReadOnlyRow<&KrNetworkGetNetworkInterfaces>(kKrPropertyNetworkinterfaces, kKrPropertyTypeString),
    Setting<&KrHttpProxy>(kKrPropertyHttpproxy, kKrPropertyTypeString),
    Setting<&KrHttpHeaders>(kKrPropertyHttpheaders, kKrPropertyTypeString),
    Row(kKrPropertySockettimeoutinterval, kKrPropertyTypeDouble, KrGlobalGet<&GetSocketTimeoutInterval>,
        KrGlobalSet<&SetSocketTimeoutInterval>),
    KrGlobalAccessorRow<&KrNetworkGetAllowDatagramBroadcasts, &KrNetworkSetAllowDatagramBroadcasts>(
        kKrPropertyAllowdatagrambroadcasts, kKrPropertyTypeBool),
    // Math.
    Row(kKrPropertyRandomseed, kKrPropertyTypeInt32, KrGlobalGet<&KrMathGetRandomSeed>,
        KrGlobalSet<&KrMathSetRandomSeed>),
    // Files and processes, and the certificates of secure sockets.
    KrGlobalAccessorRow<&KrFilesGetUmask, &KrFilesSetUmask>(kKrPropertyUmask, kKrPropertyTypeUInt16),
    Setting<&KrFileType>(kKrPropertyFiletype, kKrPropertyTypeString),
    KrGlobalAccessorRow<&KrFilesGetSerialControlString, &KrFilesSetSerialControlString>(
        kKrPropertySerialcontrolstring, kKrPropertyTypeString),
    KrGlobalAccessorRow<&KrFilesGetDefaultFolder, &KrFilesSetDefaultFolder>(kKrPropertyDefaultfolder,
                                                                            kKrPropertyTypeString),
    KrGlobalReadOnlyRow<&KrFilesGetEngineFolder>(kKrPropertyEngine, kKrPropertyTypeString),
    KrGlobalReadOnlyRow<&KrFilesGetHomeFolder>(kKrPropertyHome, kKrPropertyTypeString),
    KrGlobalReadOnlyRow<&KrFilesGetDocumentsFolder>(kKrPropertyDocuments, kKrPropertyTypeString),
    KrGlobalReadOnlyRow<&KrFilesGetDesktopFolder>(kKrPropertyDesktop, kKrPropertyTypeString),
    KrGlobalReadOnlyRow<&KrFilesGetTemporaryFolder>(kKrPropertyTemporary, kKrPropertyTypeString),
    // The font files loaded, one a line.
    KrGlobalReadOnlyRow<&KrTextGetFontFilesInUse>(kKrPropertyFontfilesinuse, kKrPropertyTypeString),
    Setting<&KrHideConsoleWindows>(kKrPropertyHideconsolewindows, kKrPropertyTypeBool),
    KrGlobalAccessorRow<&KrDatesGetTwelveHourTime, &KrDatesSetTwelveHourTime>(kKrPropertyTwelvehourtime,
                                                                              kKrPropertyTypeBool),
    Setting<&KrSslCertificates>(kKrPropertySslcertificates, kKrPropertyTypeString),
    // Drag and drop, and the clipboard.
    Setting<&KrDragAction>(kKrPropertyDragaction, kKrPropertyTypeEnum, &kKrPasteboardDragActionTypeInfo),
    KrGlobalAccessorRow<&GetAcceptDrop, &SetAcceptDrop>(kKrPropertyAcceptdrop, kKrPropertyTypeBool),
    Setting<&KrDragImageId>(kKrPropertyDragimage, kKrPropertyTypeUInt32),
    Row(kKrPropertyDragimageoffset, kKrPropertyTypeOptionalPoint, KrGlobalGet<&GetDragImageOffset>,
        KrGlobalSetOptional<&SetDragImageOffset>),
    Setting<&KrAllowableDragActions>(kKrPropertyAllowabledragactions, kKrPropertyTypeSet,
                                     &kKrPasteboardAllowableDragActionsTypeInfo),
    Data<kKrPropertyClipboarddata, true>(),
    Data<kKrPropertyClipboarddata, false>(),
    Data<kKrPropertyDragdata, true>(),
    Data<kKrPropertyDragdata, false>(),
    Data<kKrPropertyRawclipboarddata, true>(),
    Data<kKrPropertyRawclipboarddata, false>(),
    Data<kKrPropertyRawdragdata, true>(),
    Data<kKrPropertyRawdragdata, false>(),
    Data<kKrPropertyFullclipboarddata, true>(),
    Data<kKrPropertyFullclipboarddata, false>(),
    Data<kKrPropertyFulldragdata, true>(),
    Data<kKrPropertyFulldragdata, false>(),
};

KrPropertyTable g_interface_part;
KrPropertyTable g_engine_part;
// Debugging part: between the engine's and the other rows.
KrPropertyTable g_debugging_part;
KrPropertyTable g_printing_part;

}  // namespace

const KrPropertyTable kKrGlobalPropertiesOther = {nullptr, uint32_t(std::size(kRows)), kRows};

void KrGlobalPropertiesInstall() {
  // The parts are constant; the chain links copies of their headers.
  // Debugging part.
  g_printing_part = kKrGlobalPropertiesPrinting;
  g_printing_part.parent = &kKrGlobalPropertiesOther;
  g_debugging_part = kKrGlobalPropertiesDebugging;
  g_debugging_part.parent = &g_printing_part;
  g_engine_part = kKrGlobalPropertiesEngine;
  g_engine_part.parent = &g_debugging_part;
  g_interface_part = kKrGlobalPropertiesInterface;
  g_interface_part.parent = &g_engine_part;
  KrTheGlobalPropertyTable = &g_interface_part;
  KrPropertyFunctionsInstall();
}
