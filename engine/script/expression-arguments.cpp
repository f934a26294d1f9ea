// The call forms of built-in function nodes: the bracketed argument list and
// the families of argument counts over it, the "of" operand that stands in
// for the list after "the", the parameterless form and the form of one
// object. Each reader records its own error line and leaves the node to add
// its number after it.
#include "engine/script/chunk.h"
#include "engine/script/handler-private.h"
#include "engine/script/parse-errors.h"

namespace {

// The next token is ")"; otherwise nothing of it is taken.
bool SkipCloseParenthesis(KrScriptPoint &reader) {
  KrCharClass token_class;
  const KrParseStatus status = reader.next(token_class);
  if (status == kKrParseStatusNormal && token_class == kKrCharClassCloseParen) return true;
  if (status == kKrParseStatusNormal) reader.backup();
  return false;
}

bool SkipOpenParenthesis(KrScriptPoint &reader) {
  KrCharClass token_class;
  const KrParseStatus status = reader.next(token_class);
  if (status == kKrParseStatusNormal && token_class == kKrCharClassOpenParen) return true;
  if (status == kKrParseStatusNormal) reader.backup();
  return false;
}

// A new object reference parsed from the reader, handed to r_chunk before
// its parse so that the node releases it whatever the parse leaves.
KrParseStatus ParseObject(KrScriptPoint &reader, KrChunk *&r_chunk) {
  r_chunk = new (std::nothrow) KrChunk(false);
  if (r_chunk == nullptr) return KrParseFail(reader, kKrParseErrorOutOfMemory);
  if (r_chunk->parse(reader, false) != kKrParseStatusNormal) return KrParseFail(reader, kKrParseErrorObjectArgument);
  return kKrParseStatusNormal;
}

// The forms of least to two arguments, into two slots of the node's own.
KrParseStatus ParsePair(KrExpression &node, KrScriptPoint &reader, uint32_t least, KrExpression *&r_first,
                        KrExpression *&r_second, bool after_the) {
  KrExpression *arguments[2];
  const KrParseStatus status = node.parseArgumentRange(reader, after_the, least, 2, arguments);
  r_first = arguments[0];
  r_second = arguments[1];
  return status;
}

}  // namespace

void KrExpression::releaseArguments(KrExpression **arguments, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    delete arguments[i];
    arguments[i] = nullptr;
  }
}

KrParseStatus KrExpression::parseArgumentList(KrScriptPoint &reader, KrExpression **r_arguments, uint32_t &r_count) {
  initPosition(reader);
  r_count = 0;
  if (!SkipOpenParenthesis(reader)) return KrParseFail(reader, kKrParseErrorArgumentOpen);
  if (SkipCloseParenthesis(reader)) return kKrParseStatusNormal;
  auto fail = [&](uint16_t code) {
    releaseArguments(r_arguments, r_count);
    r_count = 0;
    return KrParseFail(reader, code);
  };
  for (;;) {
    KrExpression *argument = nullptr;
    if (reader.parseExpression(false, false, argument) != kKrParseStatusNormal) {
      delete argument;
      return fail(kKrParseErrorArgumentExpression);
    }
    r_arguments[r_count++] = argument;
    KrCharClass token_class;
    const KrParseStatus status = reader.next(token_class);
    if (status == kKrParseStatusNormal && token_class == kKrCharClassCloseParen) return kKrParseStatusNormal;
    if (r_count == kMostArguments || status != kKrParseStatusNormal) return fail(kKrParseErrorArgumentClose);
    if (token_class != kKrCharClassComma) return fail(kKrParseErrorArgumentSeparator);
  }
}

KrParseStatus KrExpression::parseOfOperand(KrScriptPoint &reader, bool required, KrExpression *&r_operand) {
  initPosition(reader);
  r_operand = nullptr;
  if (reader.skipToken(kKrKeywordTableExpression, kKrTokenTypeOf) != kKrParseStatusNormal)
    return required ? KrParseFail(reader, kKrParseErrorArgumentOf) : kKrParseStatusNormal;
  // A required operand is one factor, so that "the abs of x + 1" adds 1 to
  // the function's value; an optional one runs to the end of the expression.
  if (reader.parseExpression(required, false, r_operand) != kKrParseStatusNormal) {
    delete r_operand;
    r_operand = nullptr;
    return KrParseFail(reader, kKrParseErrorArgumentExpression);
  }
  return kKrParseStatusNormal;
}

KrParseStatus KrExpression::parseArgumentRange(KrScriptPoint &reader, bool after_the, uint32_t least, uint32_t most,
                                               KrExpression **r_arguments) {
  for (uint32_t i = 0; i < most; ++i) r_arguments[i] = nullptr;
  // After "the" a form of one argument at most takes it after "of"; the
  // forms of more take their bracketed list all the same.
  if (after_the && most != 0 && least <= 1) return parseOfOperand(reader, least == 1, r_arguments[0]);
  KrExpression *arguments[kMostArguments] = {};
  uint32_t count;
  if (parseArgumentList(reader, arguments, count) != kKrParseStatusNormal) return kKrParseStatusError;
  if (count < least || count > most) {
    releaseArguments(arguments, count);
    return kKrParseStatusError;
  }
  for (uint32_t i = 0; i < count; ++i) r_arguments[i] = arguments[i];
  return kKrParseStatusNormal;
}

KrParseStatus KrExpression::parseUpToTwoArguments(KrScriptPoint &reader, KrExpression *&r_first,
                                                  KrExpression *&r_second, bool after_the) {
  return ParsePair(*this, reader, 0, r_first, r_second, after_the);
}

KrParseStatus KrExpression::parseOneOrTwoArguments(KrScriptPoint &reader, KrExpression *&r_first,
                                                   KrExpression *&r_second, bool after_the) {
  return ParsePair(*this, reader, 1, r_first, r_second, after_the);
}

KrParseStatus KrExpression::parseNoParameterFunction(KrScriptPoint &reader, bool after_the) {
  // After "the" the word is the whole call: a bracket pair after it is left
  // to the expression parser, which refuses it.
  if (after_the) {
    initPosition(reader);
    return kKrParseStatusNormal;
  }
  if (parseNoArguments(reader) != kKrParseStatusNormal)
    return KrParseFail(reader, kKrParseErrorNoParameterFunction);
  return kKrParseStatusNormal;
}

KrParseStatus KrExpression::parseObjectArgument(KrScriptPoint &reader, bool after_the, bool required,
                                                KrChunk *&r_chunk) {
  initPosition(reader);
  r_chunk = nullptr;
  if (reader.skipToken(kKrKeywordTableExpression, kKrTokenTypeOf) == kKrParseStatusNormal)
    return ParseObject(reader, r_chunk);
  if (!required && after_the) return kKrParseStatusNormal;
  if (!SkipOpenParenthesis(reader)) return KrParseFail(reader, kKrParseErrorArgumentOpen);
  if (!required && SkipCloseParenthesis(reader)) return kKrParseStatusNormal;
  if (ParseObject(reader, r_chunk) != kKrParseStatusNormal) return kKrParseStatusError;
  if (!SkipCloseParenthesis(reader)) return KrParseFail(reader, kKrParseErrorArgumentClose);
  return kKrParseStatusNormal;
}
