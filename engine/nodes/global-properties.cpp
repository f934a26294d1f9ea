// The global property table's chain, and the rows of the domains that have
// no part of their own: the settings kept for older stacks, multimedia,
// network, math, files and processes, and drag and drop, each
// where the engine already keeps the setting.
#include "engine/nodes/global-properties.h"

#include <iterator>

#include "engine/exec/math.h"
#include "engine/exec/dates.h"
#include "engine/exec/extension-loading.h"
#include "engine/exec/multimedia.h"
#include "engine/exec/net-hosts.h"
#include "engine/exec/net-sockets.h"
#include "engine/exec/net-urls.h"
#include "engine/exec/files-processes.h"
#include "engine/exec/system-operations.h"
#include "engine/objects/audio-clip.h"
#include "engine/runtime/engine-globals.h"
#include "engine/script/keyword-table.h"

namespace {

// The socket time-out is kept in seconds and set in milliseconds, at least
// one.
void GetSocketTimeoutInterval(KrExecContext &, double &r_milliseconds) { r_milliseconds = KrSocketTimeout * 1000; }
void SetSocketTimeoutInterval(KrExecContext &, double milliseconds) {
  KrSocketTimeout = milliseconds < 1 ? 0.001 : milliseconds / 1000;
}

constexpr KrPropertyInfo Row(uint32_t id, KrPropertyType kind, KrPropertyGetter getter, KrPropertySetter setter) {
  return KrGlobalRow(id, kind, nullptr, getter, setter);
}
template <auto *kSetting>
constexpr KrPropertyInfo Setting(uint32_t id, KrPropertyType kind) {
  return Row(id, kind, KrGlobalSettingGet<kSetting>, KrGlobalSettingSet<kSetting>);
}
// A text that reads as empty and ignores being set.
constexpr KrPropertyInfo EmptyText(uint32_t id) {
  return Row(id, kKrPropertyTypeString, KrGlobalGet<&KrEngineGetEmptyText>, KrGlobalSet<&KrEngineSetIgnoredText>);
}
template <auto *kSetting>
constexpr KrPropertyInfo ReadOnly(uint32_t id, KrPropertyType kind) {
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
    Setting<&KrFileType>(kKrPropertyFiletype, kKrPropertyTypeString),
    Setting<&KrHideConsoleWindows>(kKrPropertyHideconsolewindows, kKrPropertyTypeBool),
    KrGlobalAccessorRow<&KrDatesGetTwelveHourTime, &KrDatesSetTwelveHourTime>(kKrPropertyTwelvehourtime,
                                                                              kKrPropertyTypeBool),
    Setting<&KrSslCertificates>(kKrPropertySslcertificates, kKrPropertyTypeString),
    // Drag and drop.
    Setting<&KrAcceptDrop>(kKrPropertyAcceptdrop, kKrPropertyTypeBool),
    Setting<&KrDragImage>(kKrPropertyDragimage, kKrPropertyTypeUInt32),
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
