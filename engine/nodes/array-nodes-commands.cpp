// The parse and run of the array commands: split and combine, which turn a
// variable's text into an array and back, and union, intersect, difference
// and symmetric difference, which combine the keys of two arrays.
#include "engine/exec/arrays.h"
#include "engine/nodes/array-command-nodes.h"
#include "engine/nodes/node-parse.h"
#include "engine/script/exec-errors.h"
#include "engine/script/parse-errors.h"

namespace {

// The ids of the words these commands read in the small keyword tables.
constexpr uint16_t kRepeatWordWith = 7;
constexpr uint16_t kStartWordUsing = 8;  // "using" and "library"
constexpr uint16_t kOptionWordRecursively = 24;

// The three outcomes differ in what the caller may still do: after kNone the token is unread again
// and can be parsed as something else, while after kFailed the reader has moved on and only a
// parse error is left.
enum class VariableRead { kFound, kNone, kFailed };

// The next token as a variable of the handler or its script, with its key
// path; a destination is made as the reader makes implicit variables when
// there is none yet. kNone leaves the reader before a token that names no
// variable.
VariableRead ReadVariable(KrScriptPoint &reader, KrVarRef *&r_variable, bool destination = false) {
  KrCharClass token_class;
  if (reader.next(token_class) != kKrParseStatusNormal) return VariableRead::kFailed;
  // With explicit variables on, an unknown destination is looked up like any other name and ends
  // as kNone, which the caller turns into a parse error.
  const bool create = destination && !KrExplicitVariables;
  if (token_class != kKrCharClassWord ||
      (create ? reader.findOrCreateVariable(reader.getToken(), nullptr, r_variable)
              : reader.findVariable(reader.getToken(), r_variable)) != kKrParseStatusNormal) {
    // Putting the token back lets KrDifferenceCommand::parse read the same token again as the
    // start of an expression.
    reader.backup();
    return VariableRead::kNone;
  }
  // When the key path fails, r_variable already points to the reference, so the caller has to own
  // it on kFailed too: a member is left to the destructor, a local must be deleted by hand.
  return r_variable->parseKeys(reader) == kKrParseStatusNormal ? VariableRead::kFound : VariableRead::kFailed;
}

// "with" or "by", and for split and combine "using" (or "library").
bool SkipWith(KrScriptPoint &reader, bool using_too) {
  // The words are tried in turn and the first match ends the chain, so just one of them is
  // consumed.
  return reader.skipToken(kKrKeywordTableRepeatForms, kKrTokenTypeWord, kRepeatWordWith) == kKrParseStatusNormal ||
         reader.skipToken(kKrKeywordTableExpression, kKrTokenTypePreposition, kKrPrepositionBy) ==
             kKrParseStatusNormal ||
         (using_too && reader.skipToken(kKrKeywordTableStartTargets, kKrTokenTypeWord, kStartWordUsing) ==
                           kKrParseStatusNormal);
}

}  // namespace

// A parse that stopped early leaves some of these null, which delete accepts.
KrCombineCommand::~KrCombineCommand() {
  delete m_variable;
  delete m_delimiter;
  delete m_second_delimiter;
}

// The expression parser takes "and" for the operator, so "by return and tab"
// reads as one expression whose top node joins the two delimiters; a
// top-level "and" is taken apart into them (a bracketed one stays whole).
KrParseStatus KrCombineCommand::parse(KrScriptPoint &reader) {
  initPosition(reader);
  // The result is written back to the operand, so a token that names no variable is as much an
  // error here as a broken key path.
  if (ReadVariable(reader, m_variable) != VariableRead::kFound) return KrParseFail(reader, kKrParseErrorCombineVariable);
  if (!SkipWith(reader, true)) return KrParseFail(reader, kKrParseErrorCombineWith);
  // These two words are tried before the expression parser, so "by row" selects the mode even if a
  // variable is called "row".
  if (KrNodeSkipWord(reader, "column"))
    m_mode = kKrCombineModeByColumn;
  else if (KrNodeSkipWord(reader, "row"))
    m_mode = kKrCombineModeByRow;
  else {
    if (reader.parseExpression(false, false, m_delimiter) != kKrParseStatusNormal)
      return KrParseFail(reader, kKrParseErrorCombineDelimiter);
    if (m_delimiter->getRank() == kKrRankAnd) {
      // The joining node is kept in a local because m_delimiter is about to be replaced. Both
      // operands are taken out of it before it is deleted; "by return and tab" ends with return in
      // m_delimiter and tab in m_second_delimiter.
      KrExpression *joined = m_delimiter;
      m_second_delimiter = joined->takeRight();
      m_delimiter = joined->takeLeft();
      delete joined;
    }
  }
  if (reader.skipToken(kKrKeywordTableExpression, kKrTokenTypePreposition, kKrPrepositionAs) != kKrParseStatusNormal)
    return kKrParseStatusNormal;
  if (reader.skipToken(kKrKeywordTableCommands, kKrTokenTypeCommand, kKrCommandSet) != kKrParseStatusNormal) {
    // "as" and no "set" is no set form: the word is left to what follows.
    reader.backup();
    return kKrParseStatusNormal;
  }
  // The set form works with a single delimiter, so a second one taken from "and" is refused.
  if (m_second_delimiter != nullptr) return KrParseFail(reader, kKrParseErrorCombineAsSet);
  // The bit is added to the way already chosen: "by column as set" gives 2 | 16 = 18, from which
  // exec masks out 2 to find the delimiter.
  m_mode |= kKrCombineModeAsSet;
  return kKrParseStatusNormal;
}

// The set bit has to be tested first, because a mode such as 17 (by row, as set) equals neither
// plain mode and would fall through to the last branch. r_result is assigned on failure as well;
// exec looks at it only when the answer is true.
bool KrCombineCommand::combine(KrExecContext &context, __KrValue *value, __KrString *delimiter, __KrString *second,
                               __KrValue *&r_result) {
  KrAutoValue<__KrArray> array;
  if (!context.convertToArray(value, array.out())) {
    context.throwError(kKrExecErrorArrayCommand);
    return false;
  }
  __KrString *text = nullptr;
  bool made;
  if ((m_mode & kKrCombineModeAsSet) != 0)
    made = KrArraysExecCombineAsSet(context, *array, delimiter, text);
  else if (m_mode == kKrCombineModeByRow)
    made = KrArraysExecCombineByRow(context, *array, text);
  else if (m_mode == kKrCombineModeByColumn)
    made = KrArraysExecCombineByColumn(context, *array, text);
  else
    made = KrArraysExecCombine(context, *array, delimiter, second, text);
  r_result = text;
  return made;
}

// There is no branch for rows: "split by row" reaches the general split with the row delimiter
// that exec supplied and a null second delimiter.
bool KrCombineCommand::split(KrExecContext &context, __KrValue *value, __KrString *delimiter, __KrString *second,
                             __KrValue *&r_result) {
  KrAutoValue<__KrString> text;
  if (!context.convertToString(value, text.out())) {
    context.throwError(kKrExecErrorArrayCommand);
    return false;
  }
  __KrArray *array = nullptr;
  bool made;
  if ((m_mode & kKrCombineModeAsSet) != 0)
    made = KrArraysExecSplitAsSet(context, *text, delimiter, array);
  else if (m_mode == kKrCombineModeByColumn)
    made = KrArraysExecSplitByColumn(context, *text, array);
  else
    made = KrArraysExecSplit(context, *text, delimiter, second, array);
  r_result = array;
  return made;
}

KrExecStatus KrCombineCommand::exec(KrExecContext &context) {
  KrAutoValue<__KrString> delimiter, second;
  // The mask drops the set bit, so "by row" and "by row as set" fetch the same delimiter.
  switch (m_mode & kKrCombineModeWays) {
    case kKrCombineModeByRow:
      delimiter.reset(KrValueRetain(context.getRowDelimiter()));
      break;
    case kKrCombineModeByColumn:
      delimiter.reset(KrValueRetain(context.getColumnDelimiter()));
      break;
    default:
      // The second delimiter is optional since parse fills it only from a top-level "and";
      // otherwise null is passed on.
      if (!context.evalExprAsString(m_delimiter, kKrExecErrorArrayCommand, delimiter.out()) ||
          !context.evalOptionalExprAsNullableString(m_second_delimiter, kKrExecErrorArrayCommand, second.out()))
        return context.getStatus();
      break;
  }
  KrContainer container;
  KrAutoValue<> value;
  // The container found here also receives the result below, so the variable reference is
  // evaluated once for both the read and the write.
  if (!m_variable->evalContainer(context, container) || !container.copyValue(context, value.out())) {
    context.throwError(kKrExecErrorArrayCommand);
    return context.getStatus();
  }
  KrAutoValue<> result;
  const bool made = m_combine ? combine(context, *value, *delimiter, *second, result.out())
                              : split(context, *value, *delimiter, *second, result.out());
  // When the conversion failed nothing is stored, and the variable keeps its value.
  if (made && !container.setWithMode(context, *result, kKrStoreModeInto)) context.throwError(kKrExecErrorArrayCommand);
  return context.getStatus();
}

KrDifferenceCommand::~KrDifferenceCommand() {
  delete m_variable;
  delete m_first;
  delete m_second;
}

KrParseStatus KrDifferenceCommand::parse(KrScriptPoint &reader) {
  initPosition(reader);
  // The word "difference" must follow for this operation, and is consumed here.
  if (m_operation == kKrSetOperationSymmetricDifference &&
      reader.skipToken(kKrKeywordTableCommands, kKrTokenTypeCommand, kKrCommandDifference) != kKrParseStatusNormal)
    return KrParseFail(reader, kKrParseErrorSymmetricDifference);
  switch (ReadVariable(reader, m_variable)) {
    case VariableRead::kFound:
      break;
    case VariableRead::kNone:
      // A first operand that is no variable is accepted for now; whether it has a destination is
      // known only after "into" has been looked for.
      if (reader.parseExpression(false, false, m_first) != kKrParseStatusNormal)
        return KrParseFail(reader, kKrParseErrorCombineVariable);
      break;
    case VariableRead::kFailed:
      return KrParseFail(reader, kKrParseErrorCombineVariable);
  }
  if (!SkipWith(reader, false)) return KrParseFail(reader, kKrParseErrorCombineWith);
  if (reader.parseExpression(false, false, m_second) != kKrParseStatusNormal)
    return KrParseFail(reader, kKrParseErrorCombineDelimiter);
  if (reader.skipToken(kKrKeywordTableOptionWords, kKrTokenTypeWord, kOptionWordRecursively) == kKrParseStatusNormal) {
    // Adding one is right only for these two codes: 1 becomes 2 and 3 becomes 4, but difference,
    // 5, would turn into symmetric difference, 6.
    if (m_operation != kKrSetOperationUnion && m_operation != kKrSetOperationIntersect)
      return KrParseFail(reader, kKrParseErrorSetRecursively);
    m_operation = KrSetOperation(m_operation + 1);
  }
  if (reader.skipToken(kKrKeywordTableExpression, kKrTokenTypePreposition, kKrPrepositionInto) ==
      kKrParseStatusNormal) {
    // A local is needed because m_variable may still hold the first operand. It can be set even
    // when the read fails, hence the delete.
    KrVarRef *destination = nullptr;
    if (ReadVariable(reader, destination, true) != VariableRead::kFound) {
      delete destination;
      return KrParseFail(reader, kKrParseErrorCombineVariable);
    }
    // A variable read as the first operand becomes a plain expression to evaluate, and its slot
    // goes to the destination. If the operand was an expression, m_first is set already and
    // m_variable was null. Either way each node keeps one owner.
    if (m_variable != nullptr) m_first = m_variable;
    m_variable = destination;
    m_into = true;
  }
  // Without "into" the result replaces the first operand, which therefore has to be a variable.
  if (!m_into && m_variable == nullptr) return KrParseFail(reader, kKrParseErrorSetInto);
  return kKrParseStatusNormal;
}

KrExecStatus KrDifferenceCommand::exec(KrExecContext &context) {
  KrAutoValue<> second;
  // The second operand is evaluated before the first, in both forms, so its side effects and
  // errors come first.
  if (!context.evalExprAsValue(m_second, kKrExecErrorArrayCommand, second.out())) return context.getStatus();
  KrContainer container;
  KrAutoValue<> first;
  // After "into" the first operand is only read and the container stays unused; otherwise the
  // container serves for reading the operand and for storing the result.
  if (m_into) {
    if (!context.evalExprAsValue(m_first, kKrExecErrorArrayCommand, first.out())) return context.getStatus();
  } else if (!m_variable->evalContainer(context, container) || !container.copyValue(context, first.out())) {
    context.throwError(kKrExecErrorArrayCommand);
    return context.getStatus();
  }
  using Operation = bool (*)(KrExecContext &, __KrValue *, __KrValue *, __KrValue *&);
  // The table is indexed by KrSetOperation, so its order must follow the enum's values. The codes
  // begin at 1, which leaves slot 0 empty.
  static constexpr Operation kOperations[] = {
      nullptr,
      KrArraysExecUnion,
      KrArraysExecUnionRecursively,
      KrArraysExecIntersect,
      KrArraysExecIntersectRecursively,
      KrArraysExecDifference,
      KrArraysExecSymmetricDifference,
  };
  KrAutoValue<> result;
  // A failed operation returns before the store, leaving the destination as it was.
  if (!kOperations[m_operation](context, *first, *second, result.out())) return context.getStatus();
  const bool stored = m_into ? m_variable->set(context, *result, kKrStoreModeInto)
                             : container.setWithMode(context, *result, kKrStoreModeInto);
  if (!stored) context.throwError(kKrExecErrorArrayCommand);
  return context.getStatus();
}
