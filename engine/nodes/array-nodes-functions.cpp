// The parse and evaluation of the array functions: keys, extents,
// transpose, arraydecode, arrayencode, matrixmultiply and vectordotproduct.
// Each evaluates its parameters first to last, stops at the first that
// fails with that parameter's number, and answers the arrays domain's value.
#include "engine/exec/arrays.h"
#include "engine/exec/clipboard-properties.h"
#include "engine/nodes/array-function-nodes.h"
#include "engine/nodes/node-parse.h"
#include "engine/script/exec-errors.h"
#include "engine/script/parse-errors.h"

namespace {

KrParseStatus ParseTwo(KrExpression &node, KrScriptPoint &reader, KrExpression *(&r_arguments)[2], uint16_t code) {
  if (node.parseTwoArguments(reader, r_arguments) != kKrParseStatusNormal) return KrParseFail(reader, code);
  return kKrParseStatusNormal;
}

bool EvalArray(KrExecContext &context, KrExpression *node, uint16_t code, KrAutoValue<__KrArray> &r_array) {
  KrExecValue value = {};
  if (!context.evalExprAsTyped(node, code, kKrExecValueTypeArray, value)) return false;
  r_array.reset(static_cast<__KrArray *>(value.valueref));
  return true;
}

// The domain's reference as the node's value, once it is made.
void Answer(bool made, uint32_t type, __KrValue *value, KrExecValue &r_value) {
  if (!made) return;
  r_value.valueref = value;
  r_value.type = type;
}

// The clipboard and drag data arrays that "the keys of the ..." names.
struct ClipboardWord {
  uint16_t property;
  KrKeysKind kind;
};
constexpr ClipboardWord kClipboardWords[] = {
    {kKrPropertyClipboarddata, kKrKeysOfClipboardData},
    {kKrPropertyDragdata, kKrKeysOfDragData},
    {kKrPropertyRawclipboarddata, kKrKeysOfRawClipboardData},
    {kKrPropertyRawdragdata, kKrKeysOfRawDragData},
    {kKrPropertyFullclipboarddata, kKrKeysOfFullClipboardData},
    {kKrPropertyFulldragdata, kKrKeysOfFullDragData},
};

}  // namespace

// keys(expression) with the closing bracket optional, or keys of (or on)
// one factor; "the" after the opening word names a clipboard array instead.
KrParseStatus KrKeysFunction::parse(KrScriptPoint &reader, bool) {
  initPosition(reader);
  KrCharClass token_class;
  const KrParseStatus status = reader.next(token_class);
  if (status == kKrParseStatusError) return status;
  const bool bracketed = status == kKrParseStatusNormal && token_class == kKrCharClassOpenParen;
  if (!bracketed) {
    if (status == kKrParseStatusNormal) reader.backup();
    if (reader.skipToken(kKrKeywordTableExpression, kKrTokenTypeOf) != kKrParseStatusNormal)
      return KrParseFail(reader, kKrParseErrorArgumentOf);
  }
  if (reader.skipToken(kKrKeywordTableExpression, kKrTokenTypeThe) == kKrParseStatusNormal) {
    KrCharClass word_class;
    const KrKeywordEntry *entry;
    if (reader.next(word_class) == kKrParseStatusNormal &&
        reader.lookup(kKrKeywordTableExpression, entry) == kKrParseStatusNormal &&
        entry->type == kKrTokenTypeProperty)
      for (const ClipboardWord &word : kClipboardWords)
        if (word.property == entry->id) m_kind = word.kind;
    if (m_kind == kKrKeysOfExpression) return KrParseFail(reader, kKrParseErrorKeys);
  } else if (reader.parseExpression(!bracketed, false, m_arguments[0]) != kKrParseStatusNormal) {
    return KrParseFail(reader, kKrParseErrorKeys);
  }
  if (bracketed) {
    const KrParseStatus closing = reader.next(token_class);
    if (closing == kKrParseStatusNormal && token_class != kKrCharClassCloseParen) reader.backup();
  }
  return kKrParseStatusNormal;
}

// The keys of a clipboard or drag data array are its listing, one a line.
void KrKeysFunction::eval(KrExecContext &context, KrExecValue &r_value) {
  KrAutoValue<__KrString> keys;
  for (const ClipboardWord &word : kClipboardWords) {
    if (word.kind != m_kind) continue;
    const bool listed = KrClipboardEvalDataKeys(context, word.property, keys.out());
    return Answer(listed, kKrExecValueTypeString, keys.take(), r_value);
  }
  KrAutoValue<__KrArray> array;
  (void)context.evalExprAsArrayOrEmpty(m_arguments[0], array.out());
  const bool made = KrArraysEvalKeys(context, *array, keys.out());
  Answer(made, kKrExecValueTypeString, keys.take(), r_value);
}

KrParseStatus KrExtentsFunction::parse(KrScriptPoint &reader, bool the_read) {
  return KrNodeParseOneArgumentOnLine(*this, reader, the_read, m_arguments[0], kKrParseErrorExtents);
}

void KrExtentsFunction::eval(KrExecContext &context, KrExecValue &r_value) {
  KrAutoValue<__KrArray> array;
  KrAutoValue<__KrString> extents;
  if (!EvalArray(context, m_arguments[0], kKrExecErrorExtentsArray, array)) return;
  const bool made = KrArraysEvalExtents(context, *array, extents.out());
  Answer(made, kKrExecValueTypeString, extents.take(), r_value);
}

KrParseStatus KrTransposeFunction::parse(KrScriptPoint &reader, bool the_read) {
  return KrNodeParseOneArgumentOnLine(*this, reader, the_read, m_arguments[0], kKrParseErrorTranspose);
}

void KrTransposeFunction::eval(KrExecContext &context, KrExecValue &r_value) {
  KrAutoValue<__KrArray> array, transposed;
  if (!EvalArray(context, m_arguments[0], kKrExecErrorTransposeArray, array)) return;
  const bool made = KrArraysEvalTranspose(context, *array, transposed.out());
  Answer(made, kKrExecValueTypeArray, transposed.take(), r_value);
}

KrParseStatus KrArrayDecodeFunction::parse(KrScriptPoint &reader, bool the_read) {
  return KrNodeParseOneArgumentOnLine(*this, reader, the_read, m_arguments[0], kKrParseErrorArrayDecode);
}

void KrArrayDecodeFunction::eval(KrExecContext &context, KrExecValue &r_value) {
  KrExecValue data = {};
  if (!context.evalExprAsTyped(m_arguments[0], kKrExecErrorArrayDecodeData, kKrExecValueTypeData, data)) return;
  KrAutoValue<__KrData> bytes(static_cast<__KrData *>(data.valueref));
  KrAutoValue<__KrArray> array;
  const bool made = KrArraysEvalArrayDecode(context, *bytes, array.out());
  Answer(made, kKrExecValueTypeArray, array.take(), r_value);
}

KrParseStatus KrArrayEncodeFunction::parse(KrScriptPoint &reader, bool the_read) {
  if (parseOneOrTwoArguments(reader, m_arguments[0], m_arguments[1], the_read) != kKrParseStatusNormal)
    return KrParseFail(reader, kKrParseErrorArrayEncode);
  return kKrParseStatusNormal;
}

void KrArrayEncodeFunction::eval(KrExecContext &context, KrExecValue &r_value) {
  KrAutoValue<__KrArray> array;
  KrAutoValue<__KrString> version;
  KrAutoValue<__KrData> data;
  if (!EvalArray(context, m_arguments[0], kKrExecErrorArrayEncodeArgument, array) ||
      !context.evalOptionalExprAsNullableString(m_arguments[1], kKrExecErrorArrayEncodeArgument, version.out()))
    return;
  const bool made = KrArraysEvalArrayEncode(context, *array, *version, data.out());
  Answer(made, kKrExecValueTypeData, data.take(), r_value);
}

KrParseStatus KrMatrixMultiplyFunction::parse(KrScriptPoint &reader, bool) {
  return ParseTwo(*this, reader, m_arguments, kKrParseErrorMatrixMultiply);
}

void KrMatrixMultiplyFunction::eval(KrExecContext &context, KrExecValue &r_value) {
  KrAutoValue<__KrArray> first, second, product;
  if (!EvalArray(context, m_arguments[0], kKrExecErrorMatrixMultiplyArray, first) ||
      !EvalArray(context, m_arguments[1], kKrExecErrorMatrixMultiplyArray, second))
    return;
  const bool made = KrArraysEvalMatrixMultiply(context, *first, *second, product.out());
  Answer(made, kKrExecValueTypeArray, product.take(), r_value);
}

KrParseStatus KrVectorDotProductFunction::parse(KrScriptPoint &reader, bool) {
  return ParseTwo(*this, reader, m_arguments,
                  kKrParseErrorVectorDotProduct);
}

void KrVectorDotProductFunction::eval(KrExecContext &context, KrExecValue &r_value) {
  KrAutoValue<__KrArray> first, second;
  if (!EvalArray(context, m_arguments[0], kKrExecErrorVectorDotProductFirst, first) ||
      !EvalArray(context, m_arguments[1], kKrExecErrorVectorDotProductSecond, second))
    return;
  double product;
  if (!KrArraysEvalVectorDotProduct(context, *first, *second, product)) return;
  r_value.real = product;
  r_value.type = kKrExecValueTypeDouble;
}
