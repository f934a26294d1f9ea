// The parses and evaluations of the system function nodes that take
// arguments: counts of bytes, files and folders, fonts, the registry and
// resources. Each evaluates its arguments in order, stops at the first that
// fails with its own error, then asks one operation.
#include "engine/nodes/system-function-nodes.h"
#include "engine/script/exec-errors.h"
#include "engine/script/parse-errors.h"

namespace {

KrParseStatus Failed(KrScriptPoint &reader, KrParseStatus status, uint16_t error) {
  return status == kKrParseStatusNormal ? kKrParseStatusNormal : KrParseFail(reader, error);
}

}  // namespace

bool KrSystemEvalTexts(KrExecContext &context, std::span<KrExpression *const> slots, uint16_t error,
                       KrAutoValue<__KrString> *r_texts) {
  for (size_t index = 0; index < slots.size(); ++index)
    if (slots[index] != nullptr && !context.evalExprAsString(slots[index], error, r_texts[index].out())) return false;
  return true;
}

void KrProcessidFunction::eval(KrExecContext &context, KrExecValue &r_value) {
  uint32_t id = 0;
  if (KrFilesEvalProcessId(context, id)) KrEngineFunctionSetValue(r_value, int32_t(id));
}

void KrRandombytesFunction::eval(KrExecContext &context, KrExecValue &r_value) {
  uint32_t count;
  if (!context.evalExprAsUInt(m_arguments[0], kKrExecErrorRandomBytesCount, count)) return;
  __KrData *bytes = nullptr;
  if (KrSecurityEvalRandomBytes(context, count, bytes))
    KrEngineFunctionSetValue(r_value, static_cast<__KrValue *>(bytes));
}

void KrHasmemoryFunction::eval(KrExecContext &context, KrExecValue &r_value) {
  uint32_t count;
  if (!context.evalExprAsUInt(m_arguments[0], kKrExecErrorHasMemoryCount, count)) return;
  bool result = false;
  if (KrEngineEvalHasMemory(context, double(count), result)) KrEngineFunctionSetValue(r_value, result);
}

KrParseStatus KrFilesFunction::parse(KrScriptPoint &reader, bool the_read) {
  return Failed(reader, parseUpToTwoArguments(reader, m_arguments[0], m_arguments[1], the_read),
                m_files ? kKrParseErrorFiles : kKrParseErrorFolders);
}

void KrFilesFunction::eval(KrExecContext &context, KrExecValue &r_value) {
  KrAutoValue<__KrString> folder;
  KrAutoValue<__KrString> form;
  if (!context.evalOptionalExprAsNullableString(
          m_arguments[0], m_files ? kKrExecErrorFilesFolder : kKrExecErrorFoldersFolder, folder.out()) ||
      !context.evalOptionalExprAsNullableString(m_arguments[1],
                                                m_files ? kKrExecErrorFilesForm : kKrExecErrorFoldersForm, form.out()))
    return;
  __KrString *list = nullptr;
  if (m_files ? KrFilesEvalFiles(context, *folder, *form, list) : KrFilesEvalFolders(context, *folder, *form, list))
    KrEngineFunctionSetValue(r_value, list);
}

KrParseStatus KrFontnamesFunction::parse(KrScriptPoint &reader, bool the_read) {
  return Failed(reader, parseOptionalArgument(reader, m_arguments[0], the_read), kKrParseErrorFontNames);
}

void KrFontnamesFunction::eval(KrExecContext &context, KrExecValue &r_value) {
  KrAutoValue<__KrString> type;
  if (!context.evalOptionalExprAsString(m_arguments[0], kKrEmptyString, kKrExecErrorFontNamesType, type.out())) return;
  __KrString *list = nullptr;
  if (KrTextEvalFontNames(context, *type, list)) KrEngineFunctionSetValue(r_value, list);
}

KrParseStatus KrFontstylesFunction::parse(KrScriptPoint &reader, bool) {
  return Failed(reader, parseTwoArguments(reader, m_arguments), kKrParseErrorFontStyles);
}

void KrFontstylesFunction::eval(KrExecContext &context, KrExecValue &r_value) {
  KrAutoValue<__KrString> font;
  uint32_t size;
  if (!context.evalExprAsString(m_arguments[0], kKrExecErrorFontStylesFont, font.out()) ||
      !context.evalExprAsUInt(m_arguments[1], kKrExecErrorFontStylesSize, size))
    return;
  __KrString *list = nullptr;
  if (KrTextEvalFontStyles(context, *font, size, list)) KrEngineFunctionSetValue(r_value, list);
}

KrParseStatus KrQueryregistryFunction::parse(KrScriptPoint &reader, bool the_read) {
  return Failed(reader, parseOneOrTwoArguments(reader, m_arguments[0], m_arguments[1], the_read),
                kKrParseErrorQueryRegistry);
}

// With a second argument the value's type name is put into it, which must
// be a container; the value itself keeps its kind, so binary values come
// back as the bytes they are.
void KrQueryregistryFunction::eval(KrExecContext &context, KrExecValue &r_value) {
  KrAutoValue<__KrString> path;
  if (!context.evalExprAsString(m_arguments[0], kKrExecErrorQueryRegistryPath, path.out())) return;
  __KrValue *value = nullptr;
  if (m_arguments[1] == nullptr) {
    if (KrFilesEvalQueryRegistry(context, *path, value)) KrEngineFunctionSetValue(r_value, value);
    return;
  }
  KrContainer container;
  if (!m_arguments[1]->evalContainer(context, container)) {
    context.throwError(kKrExecErrorRegistryTypeContainer);
    return;
  }
  KrAutoValue<__KrString> type;
  if (!KrFilesEvalQueryRegistryWithType(context, *path, value, type.out())) return;
  if (!container.setWithMode(context, *type != nullptr ? *type : kKrEmptyString, kKrStoreModeInto)) {
    KrValueRelease(value);
    context.throwError(kKrExecErrorRegistryTypeContainer);
    return;
  }
  KrEngineFunctionSetValue(r_value, value);
}

KrParseStatus KrSetregistryFunction::parse(KrScriptPoint &reader, bool) {
  return Failed(reader, parseTwoOrThreeArguments(reader, m_arguments), kKrParseErrorRegistry);
}

// The value is taken as it is, so that data is written as its bytes.
void KrSetregistryFunction::eval(KrExecContext &context, KrExecValue &r_value) {
  KrAutoValue<__KrString> path;
  KrAutoValue<__KrValue> value;
  KrAutoValue<__KrString> type;
  if (!context.evalExprAsString(m_arguments[0], kKrExecErrorRegistryArgument, path.out()) ||
      !context.evalExprAsValue(m_arguments[1], kKrExecErrorRegistryArgument, value.out()) ||
      !context.evalOptionalExprAsNullableString(m_arguments[2], kKrExecErrorRegistryArgument, type.out()))
    return;
  bool done = false;
  if (*type == nullptr ? KrFilesEvalSetRegistry(context, *path, *value, done)
                       : KrFilesEvalSetRegistryWithType(context, *path, *value, *type, done))
    KrEngineFunctionSetValue(r_value, done);
}

KrParseStatus KrCopyresourceFunction::parse(KrScriptPoint &reader, bool) {
  return Failed(reader, parseFourOrFiveArguments(reader, m_arguments), kKrParseErrorResource);
}

void KrCopyresourceFunction::eval(KrExecContext &context, KrExecValue &r_value) {
  KrAutoValue<__KrString> texts[5];
  if (!KrSystemEvalTexts(context, m_arguments, kKrExecErrorResourceArgument, texts)) return;
  __KrValue *answer = nullptr;
  if (KrFilesEvalCopyResource(context, *texts[0], *texts[1], *texts[2], *texts[3], *texts[4], answer))
    KrEngineFunctionSetValue(r_value, answer);
}

KrParseStatus KrGetresourcesFunction::parse(KrScriptPoint &reader, bool the_read) {
  return Failed(reader, parseOneOrTwoArguments(reader, m_arguments[0], m_arguments[1], the_read),
                kKrParseErrorResource);
}

void KrGetresourcesFunction::eval(KrExecContext &context, KrExecValue &r_value) {
  KrAutoValue<__KrString> texts[2];
  if (!KrSystemEvalTexts(context, m_arguments, kKrExecErrorResourceArgument, texts)) return;
  __KrValue *answer = nullptr;
  if (KrFilesEvalGetResources(context, *texts[0], *texts[1], answer)) KrEngineFunctionSetValue(r_value, answer);
}

KrParseStatus KrSetresourceFunction::parse(KrScriptPoint &reader, bool) {
  return Failed(reader, parseSixArguments(reader, m_arguments), kKrParseErrorResource);
}

// The last argument is the resource's data, taken as it is.
void KrSetresourceFunction::eval(KrExecContext &context, KrExecValue &r_value) {
  KrAutoValue<__KrString> texts[5];
  KrAutoValue<__KrValue> data;
  if (!KrSystemEvalTexts(context, std::span(m_arguments).first(5), kKrExecErrorResourceArgument, texts) ||
      !context.evalExprAsValue(m_arguments[5], kKrExecErrorResourceArgument, data.out()))
    return;
  __KrValue *answer = nullptr;
  if (KrFilesEvalSetResource(context, *texts[0], *texts[1], *texts[2], *texts[3], *texts[4], *data, answer))
    KrEngineFunctionSetValue(r_value, answer);
}
