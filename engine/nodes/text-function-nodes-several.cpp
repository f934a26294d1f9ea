// The parse and evaluation of the text functions of several arguments: the
// offset family, replaceText, the text encodings by name, normalizeText,
// codepointProperty and the Unicode codings. Arguments are evaluated in the
// order each function gives, each with its own number, and the first that
// fails ends the evaluation with no value.
#include "engine/exec/strings-match.h"
#include "engine/exec/strings-search.h"
#include "engine/exec/strings.h"
#include "engine/nodes/node-parse.h"
#include "engine/nodes/text-function-nodes-private.h"
#include "engine/script/exec-errors.h"
#include "engine/script/parse-errors.h"

namespace {

// A bracketed form that fails adds the node's own number.
KrParseStatus Parsed(KrScriptPoint &reader, KrParseStatus status, uint16_t code) {
  // The bracketed parse is an argument of this call, so it has already run and moved the reader
  // when the status is tested. Whatever numbers it recorded therefore come before the node's own.
  if (status != kKrParseStatusNormal) return KrParseFail(reader, code);
  return kKrParseStatusNormal;
}

// The offset of the needle in the haystack, as the chunk type counts.
bool TextOffset(KrExecContext &context, KrChunkId chunk_type, __KrString *needle, __KrString *haystack,
                uint32_t skip, uint32_t &r_offset) {
  // Lines, items and characters have operations of their own. Any other chunk type goes to the
  // general one, which is the only one that needs to be told the type. A new chunk type therefore
  // works through the default without a case here.
  switch (chunk_type) {
    case kKrChunkLine:
      return KrStringsEvalLineOffset(context, needle, haystack, skip, r_offset);
    case kKrChunkItem:
      return KrStringsEvalItemOffset(context, needle, haystack, skip, r_offset);
    case kKrChunkChar:
      return KrStringsEvalOffset(context, needle, haystack, skip, r_offset);
    default:
      return KrStringsEvalChunkOffset(context, needle, haystack, skip, chunk_type, r_offset);
  }
}

}  // namespace

// The flag for the "the" form is ignored, since that form has room for one argument and an offset
// needs at least two.
KrParseStatus KrByteOffsetFunction::parse(KrScriptPoint &reader, bool) {
  return Parsed(reader, parseTwoOrThreeArguments(reader, m_arguments), kKrParseErrorOffset);
}

void KrByteOffsetFunction::eval(KrExecContext &context, KrExecValue &r_value) {
  uint32_t skip;
  // An absent skip counts as 0. Because this comes first, a skip that fails to evaluate leaves the
  // needle and the haystack unevaluated, along with any effects their expressions have.
  if (!context.evalOptionalExprAsUInt(m_arguments[2], 0, kKrExecErrorOffsetSkip, skip)) return;
  uint32_t offset = 0;
  bool found;
  // The type of the holders selects the KrTextEvalArgument overload, so the same two calls ask for
  // data here and for strings in the other branch. Byte offsets must be counted over data, not
  // over text.
  if (m_chunk_type == kKrChunkByte) {
    KrAutoValue<__KrData> needle, haystack;
    if (!KrTextEvalArgument(context, m_arguments[0], kKrExecErrorOffsetNeedle, needle) ||
        !KrTextEvalArgument(context, m_arguments[1], kKrExecErrorOffsetHaystack, haystack))
      return;
    found = KrStringsEvalByteOffset(context, *needle, *haystack, skip, offset);
  } else {
    KrAutoValue<__KrString> needle, haystack;
    if (!KrTextEvalArgument(context, m_arguments[0], kKrExecErrorOffsetNeedle, needle) ||
        !KrTextEvalArgument(context, m_arguments[1], kKrExecErrorOffsetHaystack, haystack))
      return;
    found = TextOffset(context, m_chunk_type, *needle, *haystack, skip, offset);
  }
  // An operation can answer true and still leave an error in the context, so both are tested.
  // KrTextAnswer makes the same test but hands over a reference, so a plain number is written here
  // directly.
  if (!found || context.hasError()) return;
  r_value.uint = offset;
  r_value.type = kKrExecValueTypeUnsigned;
}

KrParseStatus KrReplaceTextFunction::parse(KrScriptPoint &reader, bool) {
  return Parsed(reader, parseThreeArguments(reader, m_arguments), kKrParseErrorReplaceText);
}

void KrReplaceTextFunction::eval(KrExecContext &context, KrExecValue &r_value) {
  KrAutoValue<__KrString> text, pattern, replacement, result;
  // The || stops at the first argument that fails, so a bad text means the pattern and the
  // replacement are never evaluated and only one of these numbers is recorded.
  if (!KrTextEvalArgument(context, m_arguments[0], kKrExecErrorReplaceTextText, text) ||
      !KrTextEvalArgument(context, m_arguments[1], kKrExecErrorReplaceTextPattern, pattern) ||
      !KrTextEvalArgument(context, m_arguments[2], kKrExecErrorReplaceTextText, replacement))
    return;
  // The result stays owned by its holder until KrTextAnswer takes it. When that returns early, the
  // holder releases whatever the operation had made.
  const bool made = KrStringsEvalReplaceText(context, *text, *pattern, *replacement, result.out());
  KrTextAnswer(context, made, kKrExecValueTypeString, result, r_value);
}

// The flag is passed on because a single argument is enough here. In that form the second argument
// stays absent and eval falls back to "native".
KrParseStatus KrTextDecodeFunction::parse(KrScriptPoint &reader, bool the_read) {
  return Parsed(reader, parseOneOrTwoArguments(reader, m_arguments[0], m_arguments[1], the_read),
                kKrParseErrorTextDecode);
}

// The data is evaluated before the encoding, and both before the operation. The encoding name is
// not checked here; the operation receives it as written.
void KrTextDecodeFunction::eval(KrExecContext &context, KrExecValue &r_value) {
  KrAutoValue<__KrData> data;
  KrAutoValue<__KrString> encoding, text;
  if (!KrTextEvalArgument(context, m_arguments[0], kKrExecErrorTextDecodeData, data) ||
      !context.evalOptionalExprAsString(m_arguments[1], KrSTR("native"), kKrExecErrorTextDecodeEncoding,
                                        encoding.out()))
    return;
  const bool made = KrStringsEvalTextDecode(context, *encoding, *data, text.out());
  KrTextAnswer(context, made, kKrExecValueTypeString, text, r_value);
}

KrParseStatus KrTextEncodeFunction::parse(KrScriptPoint &reader, bool the_read) {
  return Parsed(reader, parseOneOrTwoArguments(reader, m_arguments[0], m_arguments[1], the_read),
                kKrParseErrorTextEncode);
}

// The mirror of the decoding: text goes in and data comes out, so the answer must be typed as
// data.
void KrTextEncodeFunction::eval(KrExecContext &context, KrExecValue &r_value) {
  KrAutoValue<__KrString> text, encoding;
  KrAutoValue<__KrData> data;
  if (!KrTextEvalArgument(context, m_arguments[0], kKrExecErrorTextEncodeText, text) ||
      !context.evalOptionalExprAsString(m_arguments[1], KrSTR("native"), kKrExecErrorTextEncodeEncoding,
                                        encoding.out()))
    return;
  const bool made = KrStringsEvalTextEncode(context, *encoding, *text, data.out());
  KrTextAnswer(context, made, kKrExecValueTypeData, data, r_value);
}

KrParseStatus KrNormalizeTextFunction::parse(KrScriptPoint &reader, bool) {
  return Parsed(reader, parseTwoArguments(reader, m_arguments), kKrParseErrorNormalizeText);
}

// The form travels as plain text, and it is left to the operation to accept or refuse it.
void KrNormalizeTextFunction::eval(KrExecContext &context, KrExecValue &r_value) {
  KrAutoValue<__KrString> text, form, result;
  if (!KrTextEvalArgument(context, m_arguments[0], kKrExecErrorNormalizeTextText, text) ||
      !KrTextEvalArgument(context, m_arguments[1], kKrExecErrorNormalizeTextForm, form))
    return;
  const bool made = KrStringsEvalNormalizeText(context, *text, *form, result.out());
  KrTextAnswer(context, made, kKrExecValueTypeString, result, r_value);
}

KrParseStatus KrCodepointPropertyFunction::parse(KrScriptPoint &reader, bool) {
  return Parsed(reader, parseTwoArguments(reader, m_arguments), kKrParseErrorCodepointProperty);
}

// A boolean, a name, a number or a string, as the property is.
void KrCodepointPropertyFunction::eval(KrExecContext &context, KrExecValue &r_value) {
  KrAutoValue<__KrString> character, property;
  KrAutoValue<__KrValue> result;
  if (!KrTextEvalArgument(context, m_arguments[0], kKrExecErrorCodepointPropertyChar, character) ||
      !KrTextEvalArgument(context, m_arguments[1], kKrExecErrorCodepointPropertyName, property))
    return;
  // KrTextAnswer does not fit here, as it needs a type fixed at the call, while the kind of this
  // result depends on the property asked for.
  if (!KrStringsEvalCodepointProperty(context, *character, *property, result.out()) || context.hasError()) return;
  // The type of r_value is set from the value itself, and take passes the ownership on with it.
  KrExecValueSetFromValue(r_value, result.take());
}

// uniDecode and uniEncode record the same parse number, so the number alone does not tell which of
// the two failed to parse.
KrParseStatus KrUniDecodeFunction::parse(KrScriptPoint &reader, bool the_read) {
  return Parsed(reader, parseOneOrTwoArguments(reader, m_arguments[0], m_arguments[1], the_read),
                kKrParseErrorUniCoding);
}

// Text from UTF-16 data without a language; with one, the data turned into
// the bytes of its charset.
void KrUniDecodeFunction::eval(KrExecContext &context, KrExecValue &r_value) {
  KrAutoValue<__KrName> language;
  KrAutoValue<__KrData> data;
  // The default is the empty name, so a language left out and one that evaluates to empty take the
  // same path below. The source is data on either path, so it can be evaluated before the language
  // is looked at.
  if (!context.evalOptionalExprAsName(m_arguments[1], kKrEmptyName, kKrExecErrorUniDecodeLanguage, language.out()) ||
      !KrTextEvalArgument(context, m_arguments[0], kKrExecErrorUniDecodeData, data))
    return;
  if (KrNameIsEmpty(*language)) {
    KrAutoValue<__KrString> text;
    const bool made = KrStringsEvalUniDecode(context, *data, text.out());
    KrTextAnswer(context, made, kKrExecValueTypeString, text, r_value);
    return;
  }
  // With a language the answer is data and not a string, so a caller gets a different value type
  // from the same function depending on the second argument.
  KrAutoValue<__KrData> bytes;
  const bool made = KrStringsEvalUniDecodeLanguage(context, *data, *language, bytes.out());
  KrTextAnswer(context, made, kKrExecValueTypeData, bytes, r_value);
}

KrParseStatus KrUniEncodeFunction::parse(KrScriptPoint &reader, bool the_read) {
  return Parsed(reader, parseOneOrTwoArguments(reader, m_arguments[0], m_arguments[1], the_read),
                kKrParseErrorUniCoding);
}

// UTF-16 data of the value as text without a language; with one, of the
// value's bytes read in the language's charset.
void KrUniEncodeFunction::eval(KrExecContext &context, KrExecValue &r_value) {
  KrAutoValue<__KrName> language;
  // The language has to be known before the value is touched, because it decides whether the value
  // is evaluated as text or as bytes.
  if (!context.evalOptionalExprAsName(m_arguments[1], kKrEmptyName, kKrExecErrorUniEncodeLanguage, language.out()))
    return;
  // Both branches produce data, so they share one holder and one answer at the end, unlike the
  // decoding.
  KrAutoValue<__KrData> result;
  bool made;
  if (KrNameIsEmpty(*language)) {
    KrAutoValue<__KrString> text;
    if (!KrTextEvalArgument(context, m_arguments[0], kKrExecErrorUniEncodeValue, text)) return;
    made = KrStringsEvalUniEncode(context, *text, result.out());
  } else {
    KrAutoValue<__KrData> bytes;
    // The same error number is used as in the text branch: to the script it is the same argument,
    // only converted to another kind.
    if (!KrTextEvalArgument(context, m_arguments[0], kKrExecErrorUniEncodeValue, bytes)) return;
    made = KrStringsEvalUniEncodeLanguage(context, *bytes, *language, result.out());
  }
  KrTextAnswer(context, made, kKrExecValueTypeData, result, r_value);
}
