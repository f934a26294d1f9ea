// The parses and evaluations of the engine function nodes that take more
// than the parameterless form: me, target, owner, param, commandArguments,
// uuid and value, and the front and back scripts; and the slots the engine functions' answers go into.
#include "engine/nodes/engine-function-nodes.h"

#include "engine/exec/engine-commands.h"
#include "engine/exec/engine-scripts.h"
#include "engine/exec/engine-uuid.h"
#include "engine/nodes/node-parse.h"
#include "engine/script/exec-errors.h"
#include "engine/script/parse-errors.h"

void KrEngineFunctionSetValue(KrExecValue &r_value, __KrString *string) {
  r_value.valueref = string;
  r_value.type = kKrExecValueTypeString;
}

void KrEngineFunctionSetValue(KrExecValue &r_value, __KrName *name) {
  r_value.valueref = name;
  r_value.type = kKrExecValueTypeName;
}

void KrEngineFunctionSetValue(KrExecValue &r_value, __KrValue *value) { KrExecValueSetFromValue(r_value, value); }

void KrEngineFunctionSetValue(KrExecValue &r_value, __KrArray *array) {
  r_value.valueref = array;
  r_value.type = kKrExecValueTypeArray;
}

void KrEngineFunctionSetValue(KrExecValue &r_value, int32_t integer) {
  r_value.sint = integer;
  r_value.type = kKrExecValueTypeInteger;
}

void KrEngineFunctionSetValue(KrExecValue &r_value, uint32_t integer) {
  r_value.uint = integer;
  r_value.type = kKrExecValueTypeUnsigned;
}

void KrEngineFunctionSetValue(KrExecValue &r_value, bool flag) {
  r_value.boolean = flag;
  r_value.type = kKrExecValueTypeBool;
}

void KrEngineFunctionSetValue(KrExecValue &r_value, double number) {
  r_value.real = number;
  r_value.type = kKrExecValueTypeDouble;
}

namespace {

template <typename Result>
void Store(bool evaluated, const Result &result, KrExecValue &r_value) {
  if (evaluated) KrEngineFunctionSetValue(r_value, result);
}

}  // namespace

KrParseStatus KrMeFunction::parse(KrScriptPoint &reader, bool the_read) {
  initPosition(reader);
  if (the_read) return KrParseFail(reader, kKrParseErrorMeAfterThe);
  return kKrParseStatusNormal;
}

void KrMeFunction::eval(KrExecContext &context, KrExecValue &r_value) {
  __KrString *me = nullptr;
  Store(KrEngineEvalMe(context, me), me, r_value);
}

// After "the" the word is the whole call; without it "(" must be followed
// by ")", and the word alone is the plain form.
KrParseStatus KrTargetFunction::parse(KrScriptPoint &reader, bool the_read) {
  initPosition(reader);
  if (the_read) return kKrParseStatusNormal;
  if (KrNodeSkipClass(reader, kKrCharClassOpenParen)) {
    if (!KrNodeSkipClass(reader, kKrCharClassCloseParen)) return KrParseFail(reader, kKrParseErrorArgumentClose);
    return kKrParseStatusNormal;
  }
  m_plain = true;
  return kKrParseStatusNormal;
}

void KrTargetFunction::eval(KrExecContext &context, KrExecValue &r_value) {
  __KrString *target = nullptr;
  Store(m_plain ? KrEngineEvalTargetText(context, target) : KrEngineEvalTarget(context, target), target, r_value);
}

KrParseStatus KrOwnerFunction::parse(KrScriptPoint &reader, bool the_read) {
  KrChunk *object = nullptr;
  const KrParseStatus status = parseObjectArgument(reader, the_read, true, object);
  m_arguments[0] = object;
  return status;
}

void KrOwnerFunction::eval(KrExecContext &context, KrExecValue &r_value) {
  KrChunkObjectRef object = {nullptr, 0};
  if (!static_cast<KrChunk *>(m_arguments[0])->getObjectRef(context, object, true) || object.object == nullptr) {
    if (!context.hasError()) context.setStatus(kKrExecStatusError);
    return;
  }
  __KrString *owner = nullptr;
  Store(KrEngineEvalOwner(context, object, owner), owner, r_value);
}

// A line that ends after the word is its own error; otherwise param(n) or
// the param of n.
KrParseStatus KrParamFunction::parse(KrScriptPoint &reader, bool the_read) {
  initPosition(reader);
  KrCharClass token_class;
  const KrParseStatus status = reader.next(token_class);
  if (status == kKrParseStatusEndOfLine || status == kKrParseStatusEndOfText)
    return KrParseFail(reader, kKrParseErrorArgumentOf);
  if (status != kKrParseStatusNormal) return kKrParseStatusError;
  reader.backup();
  if (parseOneArgument(reader, m_arguments[0], the_read) != kKrParseStatusNormal)
    return KrParseFail(reader, kKrParseErrorParamArgument);
  return kKrParseStatusNormal;
}

void KrParamFunction::eval(KrExecContext &context, KrExecValue &r_value) {
  int32_t index;
  if (!context.evalExprAsInt(m_arguments[0], kKrExecErrorParamIndex, index)) return;
  __KrValue *value = nullptr;
  Store(KrEngineEvalParam(context, index, value), value, r_value);
}

KrParseStatus KrKrencryptFunction::parse(KrScriptPoint &reader, bool the_read) {
  initPosition(reader);
  if (KrNodeEndsLine(reader)) return KrParseFail(reader, kKrParseErrorArgumentOf);
  if (parseOneArgument(reader, m_arguments[0], the_read) != kKrParseStatusNormal)
    return KrParseFail(reader, kKrParseErrorKrencryptText);
  return kKrParseStatusNormal;
}

void KrKrencryptFunction::eval(KrExecContext &context, KrExecValue &r_value) {
  KrAutoValue<__KrString> text;
  if (!context.evalExprAsString(m_arguments[0], kKrExecErrorKrencryptText, text.out())) return;
  __KrString *encrypted = nullptr;
  if (KrEngineEvalKrEncrypt(context, *text, encrypted)) KrEngineFunctionSetValue(r_value, encrypted);
}

KrParseStatus KrCommandArgumentsFunction::parse(KrScriptPoint &reader, bool the_read) {
  if (parseOptionalArgument(reader, m_arguments[0], the_read) != kKrParseStatusNormal)
    return KrParseFail(reader, kKrParseErrorArgumentExpression);
  return kKrParseStatusNormal;
}

void KrCommandArgumentsFunction::eval(KrExecContext &context, KrExecValue &r_value) {
  if (m_arguments[0] == nullptr) {
    __KrArray *arguments = nullptr;
    Store(KrEngineEvalCommandArguments(context, arguments), arguments, r_value);
    return;
  }
  uint32_t index;
  if (!context.evalExprAsUInt(m_arguments[0], kKrExecErrorCommandArgumentIndex, index)) return;
  __KrString *argument = nullptr;
  Store(KrEngineEvalCommandArgument(context, index, argument), argument, r_value);
}

KrParseStatus KrUuidFunction::parse(KrScriptPoint &reader, bool) {
  KrExpression *arguments[kMostArguments] = {};
  uint32_t count;
  if (parseArgumentList(reader, arguments, count) != kKrParseStatusNormal)
    return KrParseFail(reader, kKrParseErrorUuidArguments);
  if (count != 0 && count != 1 && count != 3) {
    releaseArguments(arguments, count);
    return KrParseFail(reader, kKrParseErrorUuidArguments);
  }
  for (uint32_t i = 0; i < count; ++i) m_arguments[i] = arguments[i];
  return kKrParseStatusNormal;
}

// Without arguments a random uuid; else the kind, then for md5 and sha1 the
// namespace and the name, both of which they need and random refuses.
void KrUuidFunction::eval(KrExecContext &context, KrExecValue &r_value) {
  KrUuidKind kind = kKrUuidKindRandom;
  KrAutoValue<__KrString> namespace_id;
  KrAutoValue<__KrString> name;
  if (m_arguments[0] != nullptr) {
    KrAutoValue<__KrString> kind_text;
    if (!context.evalExprAsString(m_arguments[0], kKrExecErrorUuidKind, kind_text.out())) return;
    const bool named = m_arguments[1] != nullptr || m_arguments[2] != nullptr;
    if (KrStringIsEqualToCString(*kind_text, "random", kKrStringOptionCompareCaseless)) {
      if (named) {
        context.throwError(kKrExecErrorUuidArguments);
        return;
      }
    } else {
      if (KrStringIsEqualToCString(*kind_text, "md5", kKrStringOptionCompareCaseless)) {
        kind = kKrUuidKindMd5;
      } else if (KrStringIsEqualToCString(*kind_text, "sha1", kKrStringOptionCompareCaseless)) {
        kind = kKrUuidKindSha1;
      } else {
        context.throwError(kKrExecErrorUuidKindUnknown);
        return;
      }
      if (m_arguments[1] == nullptr || m_arguments[2] == nullptr) {
        context.throwError(kKrExecErrorUuidArguments);
        return;
      }
      if (!context.evalExprAsString(m_arguments[1], kKrExecErrorUuidNamespace, namespace_id.out()) ||
          !context.evalExprAsString(m_arguments[2], kKrExecErrorUuidName, name.out()))
        return;
    }
  }
  __KrString *uuid = nullptr;
  Store(KrEngineEvalUuid(context, kind, *namespace_id, *name, uuid), uuid, r_value);
}

// "the value of x" takes one factor; otherwise "(" the text, then ")" or ","
// an object ")".
KrParseStatus KrValueFunction::parse(KrScriptPoint &reader, bool the_read) {
  if (the_read) {
    if (parseOneArgument(reader, m_arguments[0], true) != kKrParseStatusNormal)
      return KrParseFail(reader, kKrParseErrorValueExpression);
    return kKrParseStatusNormal;
  }
  initPosition(reader);
  if (!KrNodeSkipClass(reader, kKrCharClassOpenParen)) return KrParseFail(reader, kKrParseErrorArgumentOpen);
  // A failed parse may leave part of the text in the slot, which the node
  // releases.
  if (reader.parseExpression(false, false, m_arguments[0]) != kKrParseStatusNormal)
    return KrParseFail(reader, kKrParseErrorValueExpression);
  if (KrNodeSkipClass(reader, kKrCharClassCloseParen)) return kKrParseStatusNormal;
  if (!KrNodeSkipClass(reader, kKrCharClassComma)) return KrParseFail(reader, kKrParseErrorArgumentClose);
  KrChunk *object = nullptr;
  if (!KrNodeParseChunk(reader, false, object)) return KrParseFail(reader, kKrParseErrorValueObject);
  m_arguments[1] = object;
  if (!KrNodeSkipClass(reader, kKrCharClassCloseParen)) return KrParseFail(reader, kKrParseErrorArgumentClose);
  return kKrParseStatusNormal;
}

// The text (617), then with an object the text run as that object's (619
// when the object is not there); the value keeps its own kind.
void KrValueFunction::eval(KrExecContext &context, KrExecValue &r_value) {
  KrAutoValue<__KrString> text;
  if (!context.evalExprAsString(m_arguments[0], kKrExecErrorValueText, text.out())) return;
  __KrValue *value = nullptr;
  if (m_arguments[1] != nullptr) {
    KrChunkObjectRef object = {nullptr, 0};
    if (!static_cast<KrChunk *>(m_arguments[1])->getObjectRef(context, object, true) || object.object == nullptr) {
      context.throwError(kKrExecErrorValueObject);
      return;
    }
    KrEngineEvalValueWithObject(context, text.get(), object, value);
  } else {
    KrEngineEvalValue(context, text.get(), value);
  }
  if (context.hasError()) {
    KrValueRelease(value);
    return;
  }
  KrExecValueSetFromValue(r_value, value);
}

void KrFrontScriptsFunction::eval(KrExecContext &context, KrExecValue &r_value) {
  __KrString *text = nullptr;
  if (m_front)
    KrEngineEvalFrontScripts(context, text);
  else
    KrEngineEvalBackScripts(context, text);
  if (context.hasError() || text == nullptr) {
    KrValueRelease(text);
    if (!context.hasError()) context.setStatus(kKrExecStatusError);
    return;
  }
  KrEngineFunctionSetValue(r_value, text);
}
