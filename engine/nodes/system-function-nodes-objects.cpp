// The system functions that name an object: the formatted height of one,
// the hilited button of a radio family, and text measured in an object's
// font. Each chunk goes into its slot before it is parsed, so that a failed
// parse leaves it to be freed with the node.
#include <new>

#include "engine/nodes/system-function-nodes.h"
#include "engine/script/chunk.h"
#include "engine/script/exec-errors.h"
#include "engine/script/parse-errors.h"

namespace {

// An object reference into the slot, failing with the error.
KrParseStatus ParseObject(KrScriptPoint &reader, KrExpression *&r_slot, uint16_t error) {
  KrChunk *chunk = new (std::nothrow) KrChunk(false);
  r_slot = chunk;
  if (chunk == nullptr) return KrParseFail(reader, kKrParseErrorOutOfMemory);
  if (chunk->parse(reader, false) != kKrParseStatusNormal) return KrParseFail(reader, error);
  return kKrParseStatusNormal;
}

// The object the slot's chunk names, or the error.
bool EvalObject(KrExecContext &context, KrExpression *slot, uint16_t error, KrObject *&r_object) {
  KrChunkObjectRef reference = {nullptr, 0};
  if (!static_cast<KrChunk *>(slot)->getObjectRef(context, reference, true) || reference.object == nullptr) {
    context.throwError(error);
    return false;
  }
  r_object = reference.object;
  return true;
}

}  // namespace

KrParseStatus KrTextheightsumFunction::parse(KrScriptPoint &reader, bool the_read) {
  KrChunk *object = nullptr;
  const KrParseStatus status = parseObjectArgument(reader, the_read, true, object);
  m_arguments[0] = object;
  return status;
}

void KrTextheightsumFunction::eval(KrExecContext &context, KrExecValue &r_value) {
  KrObject *object;
  if (!EvalObject(context, m_arguments[0], kKrExecErrorTextHeightSumObject, object)) return;
  int32_t height = 0;
  if (KrTextEvalTextHeightSum(context, object, height)) KrEngineFunctionSetValue(r_value, height);
}

// "of" [background | card] family <factor> [of <object>]: the family is one
// factor, so that the function's value can be compared in the same
// expression.
KrParseStatus KrSelectedbuttonFunction::parse(KrScriptPoint &reader, bool) {
  initPosition(reader);
  if (reader.skipToken(kKrKeywordTableExpression, kKrTokenTypeOf) != kKrParseStatusNormal)
    return KrParseFail(reader, kKrParseErrorArgumentOf);
  if (reader.skipToken(kKrKeywordTableExpression, kKrTokenTypeChunk, kKrChunkBackground) == kKrParseStatusNormal)
    m_background = true;
  else
    reader.skipToken(kKrKeywordTableExpression, kKrTokenTypeChunk, kKrChunkCard);
  if (reader.skipToken(kKrKeywordTableExpression, kKrTokenTypeProperty, kKrPropertyFamily) != kKrParseStatusNormal)
    return KrParseFail(reader, kKrParseErrorSelectedButtonFamily);
  if (reader.parseExpression(true, false, m_arguments[0]) != kKrParseStatusNormal)
    return KrParseFail(reader, kKrParseErrorArgumentExpression);
  if (reader.skipToken(kKrKeywordTableExpression, kKrTokenTypeOf) != kKrParseStatusNormal) return kKrParseStatusNormal;
  return ParseObject(reader, m_arguments[1], kKrParseErrorSelectedButtonObject);
}

void KrSelectedbuttonFunction::eval(KrExecContext &context, KrExecValue &r_value) {
  KrAutoValue<__KrValue> family;
  if (!context.evalExprAsValue(m_arguments[0], kKrExecErrorSelectedButtonFamily, family.out())) return;
  __KrString *button = nullptr;
  if (m_arguments[1] == nullptr) {
    if (KrInterfaceEvalSelectedButton(context, *family, m_background, button))
      KrEngineFunctionSetValue(r_value, button);
    return;
  }
  KrObject *object;
  if (!EvalObject(context, m_arguments[1], kKrExecErrorSelectedButtonObject, object)) return;
  if (KrInterfaceEvalSelectedButtonOf(context, *family, m_background, object, button))
    KrEngineFunctionSetValue(r_value, button);
}

// "(" text "," object [ "," mode ] ")".
KrParseStatus KrMeasureTextFunction::parse(KrScriptPoint &reader, bool) {
  initPosition(reader);
  if (!KrNodeSkipClass(reader, kKrCharClassOpenParen)) return KrParseFail(reader, kKrParseErrorArgumentOpen);
  if (reader.parseExpression(false, false, m_arguments[0]) != kKrParseStatusNormal)
    return KrParseFail(reader, kKrParseErrorMeasureTextText);
  if (!KrNodeSkipClass(reader, kKrCharClassComma)) return KrParseFail(reader, kKrParseErrorMeasureTextComma);
  if (ParseObject(reader, m_arguments[1], kKrParseErrorArgumentClose) != kKrParseStatusNormal)
    return kKrParseStatusError;
  if (KrNodeSkipClass(reader, kKrCharClassCloseParen)) return kKrParseStatusNormal;
  if (!KrNodeSkipClass(reader, kKrCharClassComma)) return KrParseFail(reader, kKrParseErrorArgumentClose);
  if (reader.parseExpression(false, false, m_arguments[2]) != kKrParseStatusNormal)
    return KrParseFail(reader, kKrParseErrorMeasureTextMode);
  if (!KrNodeSkipClass(reader, kKrCharClassCloseParen)) return KrParseFail(reader, kKrParseErrorArgumentClose);
  return kKrParseStatusNormal;
}

void KrMeasureTextFunction::eval(KrExecContext &context, KrExecValue &r_value) {
  KrObject *object;
  KrAutoValue<__KrString> text;
  KrAutoValue<__KrString> mode;
  if (!EvalObject(context, m_arguments[1], kKrExecErrorMeasureTextObject, object) ||
      !context.evalExprAsString(m_arguments[0], kKrExecErrorMeasureTextText, text.out()) ||
      !context.evalOptionalExprAsNullableString(m_arguments[2], kKrExecErrorMeasureTextText, mode.out()))
    return;
  __KrString *measure = nullptr;
  if (KrTextEvalMeasureText(context, object, *text, *mode, m_unicode, measure))
    KrEngineFunctionSetValue(r_value, measure);
}
