// Expression text evaluated at run time in the context's scope: exactly one
// expression, with nothing after it, not even a line end.
#include "engine/script/exec-context.h"
#include "engine/script/exec-errors.h"
#include "engine/script/expression.h"

namespace {

// The tree of the one expression of the text; a parse failure has its error
// in the parse list and none in the execution list.
bool ParseExpressionText(KrExecContext &context, __KrString *text, KrExpression *&r_tree) {
  KrScriptPoint reader;
  KrExpression *tree = nullptr;
  KrCharClass token_class;
  if (reader.initForContext(context, text) && reader.parseExpression(false, true, tree) == kKrParseStatusNormal &&
      reader.next(token_class) == kKrParseStatusEndOfText) {
    r_tree = tree;
    return true;
  }
  delete tree;
  context.setStatus(kKrExecStatusError);
  return false;
}

}  // namespace

bool KrExecContext::evalExpressionText(__KrString *text, __KrValue *&r_value) {
  KrExpression *tree;
  if (!ParseExpressionText(*this, text, tree)) return false;
  const bool ok = evalExprAsValue(tree, kKrExecErrorEvaluationFailed, r_value);
  delete tree;
  return ok;
}

bool KrExecContext::evalExpressionTextTyped(__KrString *text, KrExecValue &r_value) {
  r_value = {};
  KrExpression *tree;
  if (!ParseExpressionText(*this, text, tree)) return false;
  tree->eval(*this, r_value);
  delete tree;
  if (!hasError()) return true;
  KrExecValueRelease(r_value);
  throwError(kKrExecErrorEvaluationFailed);
  return false;
}
