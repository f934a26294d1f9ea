// The Engine domain's rows of the global property table.
#include <iterator>

#include "engine/exec/engine-properties.h"
#include "engine/nodes/global-properties.h"
#include "engine/objects/interface-value-types.h"
#include "engine/script/keyword-table.h"

namespace {

constexpr KrPropertyInfo Row(uint32_t id, KrPropertyValueKind kind, const void *type, KrPropertyGetter get,
                             KrPropertySetter set) {
  return KrGlobalRow(id, kind, type, get, set);
}

template <auto kGet, auto kSet>
constexpr KrPropertyInfo Row(uint32_t id, KrPropertyValueKind kind, const void *type = nullptr) {
  return Row(id, kind, type, KrGlobalGet<kGet>, KrGlobalSet<kSet>);
}

template <auto kGet>
constexpr KrPropertyInfo ReadOnly(uint32_t id, KrPropertyValueKind kind, const void *type = nullptr) {
  return Row(id, kind, type, KrGlobalGet<kGet>, nullptr);
}

constexpr KrPropertyValueKind kBool = kKrPropertyTypeBool;
constexpr KrPropertyValueKind kInt16 = kKrPropertyTypeInt16;
constexpr KrPropertyValueKind kUInt32 = kKrPropertyTypeUInt32;
constexpr KrPropertyValueKind kString = kKrPropertyTypeString;
constexpr KrPropertyValueKind kSet = kKrPropertyTypeSet;
constexpr KrPropertyValueKind kEnum = kKrPropertyTypeEnum;
constexpr KrPropertyValueKind kCustom = kKrPropertyTypeCustom;

const KrPropertyInfo kRows[] = {
    Row<KrEngineGetCaseSensitive, KrEngineSetCaseSensitive>(kKrPropertyCasesensitive, kBool),
    Row<KrEngineGetFormSensitive, KrEngineSetFormSensitive>(kKrPropertyFormsensitive, kBool),
    Row<KrEngineGetCenturyCutoff, KrEngineSetCenturyCutoff>(kKrPropertyCenturycutoff, kInt16),
    Row<KrEngineGetConvertOctals, KrEngineSetConvertOctals>(kKrPropertyConvertoctals, kBool),
    Row<KrEngineGetItemDelimiter, KrEngineSetItemDelimiter>(kKrPropertyItemdel, kString),
    Row<KrEngineGetColumnDelimiter, KrEngineSetColumnDelimiter>(kKrPropertyColumndel, kString),
    Row<KrEngineGetRowDelimiter, KrEngineSetRowDelimiter>(kKrPropertyRowdel, kString),
    Row<KrEngineGetLineDelimiter, KrEngineSetLineDelimiter>(kKrPropertyLinedel, kString),
    Row<KrEngineGetWholeMatches, KrEngineSetWholeMatches>(kKrPropertyWholematches, kBool),
    Row<KrEngineGetUseSystemDate, KrEngineSetUseSystemDate>(kKrPropertyUsesystemdate, kBool),
    Row<KrEngineGetUseUnicode, KrEngineSetUseUnicode>(kKrPropertyUseunicode, kBool),
    Row<KrEngineGetNumberFormat, KrEngineSetNumberFormat>(kKrPropertyNumberformat, kCustom,
                                                          &kKrEngineNumberFormatTypeInfo),
    Row<KrEngineGetErrorMode, KrEngineSetErrorMode>(kKrPropertyErrormode, kEnum, &kKrServerErrorModeTypeInfo),
    Row<KrEngineGetOutputLineEndings, KrEngineSetOutputLineEndings>(kKrPropertyOutputlineendings, kEnum,
                                                                    &kKrServerOutputLineEndingsTypeInfo),
    Row<KrEngineGetOutputTextEncoding, KrEngineSetOutputTextEncoding>(kKrPropertyOutputtextencoding, kEnum,
                                                                      &kKrServerOutputTextEncodingTypeInfo),
    Row<KrEngineGetSessionSavePath, KrEngineSetSessionSavePath>(kKrPropertySessionsavepath, kString),
    Row<KrEngineGetSessionLifetime, KrEngineSetSessionLifetime>(kKrPropertySessionlifetime, kUInt32),
    Row<KrEngineGetSessionCookieName, KrEngineSetSessionCookieName>(kKrPropertySessioncookiename, kString),
    Row<KrEngineGetSessionId, KrEngineSetSessionId>(kKrPropertySessionid, kString),
    ReadOnly<KrEngineGetScriptExecutionErrors>(kKrPropertyScriptexecutionerrors, kString),
    ReadOnly<KrEngineGetScriptParsingErrors>(kKrPropertyScriptparsingerrors, kString),
    {kKrPropertyQivlibrarymapping, 0, kString, nullptr, KrGlobalGetKeyed<KrEngineGetLibraryMapping>,
     KrGlobalSetKeyed<KrEngineSetLibraryMapping>, 0, 1, 0},
    Row<KrEngineGetAllowInterrupts, KrEngineSetAllowInterrupts>(kKrPropertyAllowinterrupts, kBool),
    Row<KrEngineGetExplicitVariables, KrEngineSetExplicitVariables>(kKrPropertyExplicitvariables, kBool),
    Row<KrEngineGetPreserveVariables, KrEngineSetPreserveVariables>(kKrPropertyPreservevariables, kBool),
    // The plain form asks for a reserve, the effective one reads the reserve
    // in force.
    {kKrPropertyStacklimit, 0, kUInt32, nullptr, KrGlobalGet<KrEngineGetStackLimit>,
     KrGlobalSet<KrEngineSetStackLimit>, 1, 0, 0},
    {kKrPropertyStacklimit, 1, kUInt32, nullptr, KrGlobalGet<KrEngineGetEffectiveStackLimit>, nullptr, 1, 0, 0},
    Row<KrEngineGetImageCacheLimit, KrEngineSetImageCacheLimit>(kKrPropertyImagecachelimit, kUInt32),
    ReadOnly<KrEngineGetImageCacheUsage>(kKrPropertyImagecacheusage, kUInt32),
    Row<KrEngineGetSecureMode, KrEngineSetSecureMode>(kKrPropertySecuremode, kBool),
    ReadOnly<KrEngineGetSecurityCategories>(kKrPropertySecuritycategories, kSet,
                                            &kKrEngineSecurityCategoriesTypeInfo),
    Row<KrEngineGetSecurityPermissions, KrEngineSetSecurityPermissions>(kKrPropertySecuritypermissions, kSet,
                                                                        &kKrEngineSecurityCategoriesTypeInfo),
    Row<KrEngineGetRecursionLimit, KrEngineSetRecursionLimit>(kKrPropertyRecursionlimit, kUInt32),
    ReadOnly<KrEngineGetAddress>(kKrPropertyAddress, kString),
};

}  // namespace

const KrPropertyTable kKrGlobalPropertiesEngine = {nullptr, uint32_t(std::size(kRows)), kRows};
