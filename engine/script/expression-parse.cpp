// The expression parser: turns the tokens of one expression into a tree of
// nodes arranged by precedence. It works in one loop over the tokens, with
// parentheses as nodes of the lowest rank until they close, so nesting costs
// no recursion of its own; only the nodes' own parses (calls, chunks) come
// back into it, and that nesting is bounded.
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/number-format.h"
#include "engine/script/chunk.h"
#include "engine/script/comma-operator.h"
#include "engine/script/error-list.h"
#include "engine/script/expression-nodes.h"
#include "engine/script/parse-errors.h"
#include "engine/script/script-point.h"
#include "engine/script/var-ref.h"

namespace {

// Bounds that keep evaluation, which recurses over the tree, well inside the
// stack: the nesting of expressions parsed inside other expressions (call
// arguments, chunks) and the height of one tree. Beyond them the expression
// is refused as a token that can start no operand.
constexpr uint32_t kMostNestedParses = 64;
constexpr uint32_t kMostTreeHeight = 1000;
uint32_t s_nested_parses = 0;

struct NestingGuard {
  NestingGuard() { s_nested_parses++; }
  ~NestingGuard() { s_nested_parses--; }
  NestingGuard(const NestingGuard &) = delete;
  NestingGuard &operator=(const NestingGuard &) = delete;
};

// Whether the tree is higher than the bound, walked through the parent links
// in constant stack.
bool IsTooHigh(KrExpression *root) {
  KrExpression *node = root;
  uint32_t depth = 1;
  for (;;) {
    if (depth > kMostTreeHeight) return true;
    if (node->getLeft() != nullptr) {
      node = node->getLeft();
      depth++;
      continue;
    }
    if (node->getRight() != nullptr) {
      node = node->getRight();
      depth++;
      continue;
    }
    // Climb to the nearest ancestor with a right subtree not yet visited.
    for (;;) {
      if (node == root) return false;
      KrExpression *parent = node->getParent();
      depth--;
      if (node == parent->getLeft() && parent->getRight() != nullptr) {
        node = parent->getRight();
        depth++;
        break;
      }
      node = parent;
    }
  }
}

bool IsOperatorClass(KrCharClass token_class) {
  return token_class == kKrCharClassOperator || token_class == kKrCharClassMinus ||
         token_class == kKrCharClassCloseParen;
}

// The state of one expression being parsed.
class ExpressionParser {
 public:
  ExpressionParser(KrScriptPoint &reader, bool one_factor, bool commas, KrExpression *&r_root)
      : m_reader(reader), m_one_factor(one_factor), m_commas(commas), m_comma_flag(commas), m_root(r_root) {
    m_trial.initCopy(reader);
  }

  KrParseStatus run();

 private:
  enum Step { kStepNext, kStepDone, kStepFailed };

  Step fail(uint16_t code) {
    KrParseErrors->addAtScriptPoint(code, m_reader);
    return kStepFailed;
  }
  // A node that could not be made: the foundation's pending error becomes
  // the parse error, so the failure is reported like any other.
  Step failOutOfMemory() {
    __KrError *error;
    if (KrErrorCatch(error)) KrValueRelease(error);
    return fail(kKrParseErrorOutOfMemory);
  }
  Step step(KrCharClass token_class);
  Step stepAfterOperand(KrCharClass token_class, bool &r_handled);
  Step stepKeyword(const KrKeywordEntry &entry);
  Step stepFunction(const KrKeywordEntry &entry);
  // A property parsed from the word just read; on failure none, with
  // r_failed set when the property recorded its error, else the reader back
  // after the word.
  KrProperty *tryProperty(bool &r_failed);
  Step stepProperty();
  Step stepCustomProperty();
  Step stepWord();
  Step stepCloseParenthesis();
  Step stepSign(const KrKeywordEntry &entry);
  Step stepBinary(uint16_t id);
  Step stepComma();
  Step stepEmptyOperand();
  // The token read as a name: a variable, or a literal of the word.
  Step stepName();
  Step placeOperand(KrExpression *node);
  Step placeUnary(KrExpression *node);
  Step placeVariable(KrVarRef *reference);
  Step placeLiteral(__KrValue *value);
  // A literal node takes the position of its token.
  Step placeConstant(KrExpression *literal);
  // Parses a new node (deleting it on failure) with the-read flag.
  KrParseStatus parseNode(KrExpression *node);

  bool isSignPosition() const;

  KrScriptPoint &m_reader;
  KrScriptPoint m_trial;
  const bool m_one_factor;
  const bool m_commas;
  bool m_comma_flag;
  bool m_operand_expected = true;
  bool m_the_read = false;
  uint16_t m_depth = 0;
  KrExpression *&m_root;
  KrExpression *m_current = nullptr;
};

KrParseStatus ExpressionParser::parseNode(KrExpression *node) {
  const KrParseStatus status = node->parse(m_reader, m_the_read);
  if (status == kKrParseStatusError) delete node;
  return status;
}

ExpressionParser::Step ExpressionParser::placeOperand(KrExpression *node) {
  if (node == nullptr) return failOutOfMemory();
  if (m_root == nullptr) {
    m_root = node;
    m_current = node;
  } else {
    m_current->setRight(node);
  }
  m_operand_expected = false;
  m_the_read = false;
  return kStepNext;
}

ExpressionParser::Step ExpressionParser::placeUnary(KrExpression *node) {
  // After a completed operand a unary operator has nowhere to go.
  if (!m_operand_expected) {
    delete node;
    return fail(kKrParseErrorOperandCompleted);
  }
  if (m_root == nullptr)
    m_root = node;
  else
    m_current->setRight(node);
  m_current = node;
  return kStepNext;
}

ExpressionParser::Step ExpressionParser::placeVariable(KrVarRef *reference) {
  reference->initPosition(m_reader);
  if (reference->parseKeys(m_reader) != kKrParseStatusNormal) {
    delete reference;
    return fail(kKrParseErrorBadOperand);
  }
  return placeOperand(reference);
}

ExpressionParser::Step ExpressionParser::placeLiteral(__KrValue *value) {
  return placeConstant(new (std::nothrow) KrLiteral(value));
}

ExpressionParser::Step ExpressionParser::placeConstant(KrExpression *literal) {
  if (literal != nullptr) literal->initPosition(m_reader);
  return placeOperand(literal);
}

bool ExpressionParser::isSignPosition() const {
  if (m_current == nullptr) return true;
  if (m_current->getRight() != nullptr) return false;
  // An open group, or a two-operand operator, still waiting for its operand.
  return m_current->getRank() == kKrRankOpenParenthesis || m_current->getLeft() != nullptr;
}

ExpressionParser::Step ExpressionParser::stepName() {
  __KrName *name = m_reader.getToken();
  KrVarRef *reference = nullptr;
  if (m_reader.findVariable(name, reference) == kKrParseStatusNormal) return placeVariable(reference);
  if (KrExplicitVariables) return fail(kKrParseErrorBadNumber);
  return placeLiteral(name);
}

// A function word: its node parses its own call form from just after the
// word. A failed parse is the expression's failure (110) after "the" or
// once it has recorded an error; with errors locked out, as speculative
// parses run, the word is read again as a plain name.
ExpressionParser::Step ExpressionParser::stepFunction(const KrKeywordEntry &entry) {
  KrExpression *node = KrNewFunction(entry.id);
  if (node == nullptr) return KrErrorIsPending() ? failOutOfMemory() : fail(kKrParseErrorExpressionFunction);
  m_trial.assign(m_reader);
  if (parseNode(node) != kKrParseStatusError) return placeOperand(node);
  if (m_the_read || KrParseErrors->getCount() != 0) return fail(kKrParseErrorExpressionFunction);
  m_reader.assign(m_trial);
  return stepName();
}

KrProperty *ExpressionParser::tryProperty(bool &r_failed) {
  r_failed = false;
  m_trial.assign(m_reader);
  m_reader.backup();
  KrProperty *node = new (std::nothrow) KrProperty;
  if (node == nullptr) {
    m_reader.assign(m_trial);
    return nullptr;
  }
  const KrParseStatus status = node->parse(m_reader, m_the_read);
  if (status == kKrParseStatusNormal) return node;
  delete node;
  // A property that recorded why it does not parse fails the expression;
  // one that did not match is read another way.
  r_failed = status == kKrParseStatusError;
  if (!r_failed) m_reader.assign(m_trial);
  return nullptr;
}

ExpressionParser::Step ExpressionParser::stepProperty() {
  bool failed;
  if (KrProperty *node = tryProperty(failed)) return placeOperand(node);
  if (failed) return kStepFailed;
  if (KrErrorIsPending()) return failOutOfMemory();
  if (KrExplicitVariables) return fail(kKrParseErrorBadProperty);
  return placeLiteral(m_reader.getToken());
}

ExpressionParser::Step ExpressionParser::stepCustomProperty() {
  bool failed;
  if (KrProperty *node = tryProperty(failed)) return placeOperand(node);
  if (failed) return kStepFailed;
  if (KrErrorIsPending()) return failOutOfMemory();
  // A user function called with "the".
  if (m_reader.tokenIsEmpty()) return fail(kKrParseErrorBadOperand);
  KrFunctionCallExpression *call = new (std::nothrow) KrFunctionCallExpression(m_reader.getToken());
  if (call == nullptr) return failOutOfMemory();
  if (parseNode(call) == kKrParseStatusError) return kStepFailed;
  return placeOperand(call);
}

ExpressionParser::Step ExpressionParser::stepWord() {
  KrExpression *constant = nullptr;
  const KrParseStatus constant_status = m_reader.lookupConstant(constant);
  if (constant_status == kKrParseStatusNormal) return placeConstant(constant);
  if (constant_status == kKrParseStatusError) return kStepFailed;

  // A look at the next token, then back to just after the word with the
  // word as the token, where the node's own parse starts.
  m_trial.assign(m_reader);
  KrCharClass next_class = kKrCharClassOther;
  if (m_reader.next(next_class) != kKrParseStatusNormal) next_class = kKrCharClassOther;
  m_reader.assign(m_trial);
  __KrName *name = m_reader.getToken();

  KrExpression *node = nullptr;
  KrVarRef *reference = nullptr;
  if (next_class != kKrCharClassOpenParen && m_reader.findVariable(name, reference) == kKrParseStatusNormal) {
    node = reference;
  } else if (next_class == kKrCharClassOpenBracket && !KrExplicitVariables) {
    if (m_reader.findOrCreateVariable(name, kKrEmptyName, reference) != kKrParseStatusNormal)
      return fail(kKrParseErrorBadOperand);
    node = reference;
  } else if (next_class == kKrCharClassOpenParen) {
    node = new (std::nothrow) KrFunctionCallExpression(name);
    if (node == nullptr) return failOutOfMemory();
  }
  if (node == nullptr) {
    if (KrExplicitVariables) return fail(kKrParseErrorBadNumber);
    if (m_reader.findOrCreateLocal(name, reference) != kKrParseStatusNormal) return fail(kKrParseErrorBadOperand);
    node = reference;
  }
  if (reference != nullptr) return placeVariable(reference);
  if (parseNode(node) == kKrParseStatusError) return fail(kKrParseErrorBadOperand);
  return placeOperand(node);
}

ExpressionParser::Step ExpressionParser::stepCloseParenthesis() {
  if (m_depth == 0) {
    if (m_operand_expected) return fail(kKrParseErrorNoExpression);
    m_reader.backup();
    return kStepDone;
  }
  // A one-operand operator that read its own operand ("there is") completes
  // the group without a right link of its own.
  if (m_current == nullptr || m_operand_expected) return fail(kKrParseErrorNoExpression);
  KrExpression *group = m_current;
  while (group->getRank() != kKrRankOpenParenthesis) group = group->getParent();
  // A closed group behaves as an operand.
  group->setRank(kKrRankOperand);
  if (--m_depth == 0) m_comma_flag = m_commas;
  m_current = group->getParent() != nullptr ? group->getParent() : group;
  m_operand_expected = false;
  return kStepNext;
}

ExpressionParser::Step ExpressionParser::stepBinary(uint16_t id) {
  if (m_operand_expected) return fail(kKrParseErrorOperandExpected);
  KrExpression *node = KrNewOperator(id);
  if (node == nullptr) return failOutOfMemory();
  const KrParseStatus status = parseNode(node);
  if (status == kKrParseStatusError) return kStepFailed;
  if (m_reader.insertOperator(node, m_current, m_root) != kKrParseStatusNormal) return kStepFailed;
  if (status == kKrParseStatusNoRightOperand) {
    node->setRight(node->takeLeft());
    m_operand_expected = false;
  } else {
    m_operand_expected = true;
  }
  return kStepNext;
}

ExpressionParser::Step ExpressionParser::stepSign(const KrKeywordEntry &entry) {
  if (!m_operand_expected || !isSignPosition()) return stepBinary(entry.id);
  KrExpression *node = KrNewOperator(entry.id);
  if (node == nullptr) return failOutOfMemory();
  if (parseNode(node) == kKrParseStatusError) return kStepFailed;
  node->setRank(kKrRankUnary);
  return placeUnary(node);
}

ExpressionParser::Step ExpressionParser::stepComma() {
  KrExpression *node = new (std::nothrow) KrCommaOperator;
  if (node == nullptr) return failOutOfMemory();
  if (parseNode(node) == kKrParseStatusError) return kStepFailed;
  if (m_reader.insertOperator(node, m_current, m_root) != kKrParseStatusNormal) return kStepFailed;
  m_operand_expected = true;
  return kStepNext;
}

ExpressionParser::Step ExpressionParser::stepEmptyOperand() {
  if (m_comma_flag) return fail(kKrParseErrorOperandExpected);
  m_reader.backup();
  const Step placed = placeLiteral(kKrEmptyName);
  return placed == kStepFailed ? placed : kStepDone;
}

ExpressionParser::Step ExpressionParser::stepKeyword(const KrKeywordEntry &entry) {
  KrTokenType type = entry.type;
  // After "the", the extra property words and "marked" (the mark property)
  // are read as properties.
  if (m_the_read && (KrPropertyExtraWordFind(type, entry.id) != 0 ||
                     (type == kKrTokenTypePluralChunk && entry.id == kKrChunkMarked)))
    type = kKrTokenTypeProperty;
  switch (type) {
    case kKrTokenTypeThe:
      m_the_read = true;
      return kStepNext;
    case kKrTokenTypeChunk: {
      m_reader.backup();
      KrChunk *node = new (std::nothrow) KrChunk(false);
      if (node == nullptr) return failOutOfMemory();
      if (parseNode(node) == kKrParseStatusError) return fail(kKrParseErrorExpressionChunk);
      return placeOperand(node);
    }
    case kKrTokenTypeFunction:
      return stepFunction(entry);
    case kKrTokenTypeUnaryOperator: {
      if (!m_operand_expected) return fail(kKrParseErrorOperandCompleted);
      KrExpression *node = KrNewOperator(entry.id);
      if (node == nullptr) return failOutOfMemory();
      const KrParseStatus status = parseNode(node);
      if (status == kKrParseStatusError) return kStepFailed;
      const Step placed = placeUnary(node);
      if (placed == kStepNext) m_operand_expected = status != kKrParseStatusNoRightOperand;
      return placed;
    }
    case kKrTokenTypePlusMinus:
      return stepSign(entry);
    case kKrTokenTypeBinaryOperator:
      return stepBinary(entry.id);
    case kKrTokenTypeOpenParen: {
      if (m_depth >= kMostTreeHeight) return fail(kKrParseErrorBadOperand);
      KrExpression *node = KrNewOperator(entry.id);
      if (node == nullptr) return failOutOfMemory();
      if (parseNode(node) == kKrParseStatusError) return kStepFailed;
      m_comma_flag = true;
      m_depth++;
      return placeUnary(node);
    }
    case kKrTokenTypeCloseParen:
      return stepCloseParenthesis();
    case kKrTokenTypeProperty:
      return stepProperty();
    default:
      m_reader.backup();
      return fail(kKrParseErrorBadOperand);
  }
}

// Step 1: after a completed operand only operators, a close parenthesis or a
// comma may follow; anything else ends the expression at depth 0.
ExpressionParser::Step ExpressionParser::stepAfterOperand(KrCharClass token_class, bool &r_handled) {
  r_handled = true;
  if (token_class == kKrCharClassComma) {
    if (m_comma_flag) return stepComma();
    m_reader.backup();
    return kStepDone;
  }
  bool continues = IsOperatorClass(token_class);
  const KrKeywordEntry *entry;
  if (!continues && token_class == kKrCharClassWord &&
      m_reader.lookup(kKrKeywordTableExpression, entry) == kKrParseStatusNormal)
    continues = entry->type == kKrTokenTypeUnaryOperator || entry->type == kKrTokenTypeBinaryOperator;
  if (continues) {
    r_handled = false;
    return kStepNext;
  }
  if (m_depth != 0) return fail(kKrParseErrorBadFollower);
  m_reader.backup();
  return kStepDone;
}

ExpressionParser::Step ExpressionParser::step(KrCharClass token_class) {
  if (!m_operand_expected) {
    bool handled;
    const Step result = stepAfterOperand(token_class, handled);
    if (handled) return result;
  }
  if (token_class == kKrCharClassNumber) {
    double number;
    __KrName *name = m_reader.getToken();
    if (!KrStringToNumber(KrNameGetString(name), number, false)) return fail(kKrParseErrorBadNumber);
    // The literal's text keeps its value, so evaluation need not parse it
    // again; the literal keeps it too, for operators that want a number. A
    // text that keeps no cache is only slower.
    (void)KrStringSetNumericValue(KrNameGetString(name), number);
    return placeConstant(new (std::nothrow) KrLiteral(name, number));
  }
  if (token_class == kKrCharClassQuote) return placeLiteral(m_reader.getToken());
  if (token_class == kKrCharClassComma) return stepEmptyOperand();
  const KrKeywordEntry *entry;
  if (m_reader.lookup(kKrKeywordTableExpression, entry) == kKrParseStatusNormal) return stepKeyword(*entry);
  if (m_the_read) return stepCustomProperty();
  if (token_class == kKrCharClassWord) return stepWord();
  return fail(kKrParseErrorBadOperand);
}

KrParseStatus ExpressionParser::run() {
  if (s_nested_parses > kMostNestedParses) {
    KrParseErrors->addAtScriptPoint(kKrParseErrorBadOperand, m_reader);
    return kKrParseStatusError;
  }
  NestingGuard guard;
  KrCharClass token_class;
  if (m_reader.next(token_class) != kKrParseStatusNormal) {
    KrParseErrors->addAtScriptPoint(kKrParseErrorNoExpression, m_reader);
    return kKrParseStatusError;
  }
  for (;;) {
    const Step result = step(token_class);
    if (result == kStepFailed) return kKrParseStatusError;
    if (result == kStepDone) break;
    if (m_one_factor && !m_operand_expected && m_depth == 0) break;
    // A line end, the end of the text or a reader error (already recorded)
    // ends the expression.
    const KrParseStatus status = m_reader.next(token_class);
    if (status != kKrParseStatusNormal) {
      if (m_operand_expected) {
        KrParseErrors->addAtScriptPoint(kKrParseErrorNoExpression, m_reader);
        return kKrParseStatusError;
      }
      if (m_depth != 0) {
        KrParseErrors->addAtScriptPoint(kKrParseErrorOpenParentheses, m_reader);
        return kKrParseStatusError;
      }
      if (status == kKrParseStatusError) return kKrParseStatusError;
      break;
    }
  }
  if (IsTooHigh(m_root)) {
    KrParseErrors->addAtScriptPoint(kKrParseErrorBadOperand, m_reader);
    return kKrParseStatusError;
  }
  return kKrParseStatusNormal;
}

}  // namespace

KrParseStatus KrScriptPoint::parseExpression(bool one_factor, bool commas, KrExpression *&r_root) {
  r_root = nullptr;
  ExpressionParser parser(*this, one_factor, commas, r_root);
  return parser.run();
}

KrParseStatus KrScriptPoint::insertOperator(KrExpression *node, KrExpression *&x_current, KrExpression *&x_root) {
  KrExpression *current = x_current;
  if (current == nullptr) {
    delete node;
    KrParseErrors->addAtScriptPoint(kKrParseErrorNoLeftOperand, *this);
    return kKrParseStatusError;
  }
  const uint32_t rank = node->getRank();
  if (rank > current->getRank()) {
    node->setLeft(current->takeRight());
    current->setRight(node);
  } else {
    // A climb past the height bound (a long run of ^) would make parsing
    // quadratic and the tree too high anyway.
    uint32_t climbed = 0;
    while (current->getParent() != nullptr && current->getParent()->getRank() >= rank) {
      current = current->getParent();
      if (++climbed > kMostTreeHeight) {
        delete node;
        KrParseErrors->addAtScriptPoint(kKrParseErrorBadOperand, *this);
        return kKrParseStatusError;
      }
    }
    if (current->getRank() == kKrRankPower && rank == kKrRankPower) {
      // ^ groups to the right.
      node->setLeft(current->takeRight());
      current->setRight(node);
    } else {
      KrExpression *parent = current->getParent();
      if (parent == nullptr) {
        x_root = node;
      } else if (parent->getLeft() == current) {
        parent->takeLeft();
        parent->setLeft(node);
      } else {
        parent->takeRight();
        parent->setRight(node);
      }
      node->setLeft(current);
    }
  }
  x_current = node;
  return kKrParseStatusNormal;
}
