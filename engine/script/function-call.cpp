// Calls of user function handlers: "name(argument, ...)", or "the name" with
// no arguments.
#include "engine/runtime/script-errors.h"
#include "engine/script/error-list.h"
#include "engine/script/expression-nodes.h"

// Reads the optional bracketed arguments that follow a called name into an owned, growing array of
// expression nodes. parse hands each expression to addArgument as soon as it is read, so a parse
// that stops halfway leaves the earlier ones to this destructor, which also releases the name.
KrFunctionCall::~KrFunctionCall() {
  for (uint32_t index = 0; index < m_argument_count; index++) delete m_arguments[index];
  KrMemoryDeleteArray(m_arguments);
  KrValueRelease(m_name);
}

// Owns the argument whatever the outcome: when the array cannot grow the node is deleted here, so
// the caller must not use it after false. The sizes asked for run 4, 8, 16.
bool KrFunctionCall::addArgument(KrExpression *argument) {
  if (m_argument_count == m_argument_capacity &&
      !KrMemoryResizeArray(m_argument_capacity == 0 ? 4 : m_argument_capacity * 2, m_arguments,
                           m_argument_capacity)) {
    delete argument;
    return false;
  }
  m_arguments[m_argument_count++] = argument;
  return true;
}

KrParseStatus KrFunctionCall::parse(KrScriptPoint &reader, bool) {
  initPosition(reader);
  KrCharClass token_class;
  KrParseStatus status = reader.next(token_class);
  // A line or text that ends after the name is a call without arguments, not an error.
  if (status != kKrParseStatusNormal) return status == kKrParseStatusError ? status : kKrParseStatusNormal;
  if (token_class != kKrCharClassOpenParen) {
    reader.backup();
    return kKrParseStatusNormal;
  }
  if (reader.next(token_class) == kKrParseStatusNormal && token_class == kKrCharClassCloseParen)
    return kKrParseStatusNormal;
  reader.backup();
  for (;;) {
    KrExpression *argument = nullptr;
    const KrParseStatus parsed = reader.parseExpression(false, false, argument);
    // Stored before the parse status is tested, so that a node handed back by a failed parse also
    // has an owner.
    if (argument != nullptr && !addArgument(argument)) return kKrParseStatusError;
    if (parsed != kKrParseStatusNormal || reader.next(token_class) != kKrParseStatusNormal) break;
    if (token_class == kKrCharClassCloseParen) return kKrParseStatusNormal;
    if (token_class != kKrCharClassComma) break;
  }
  KrParseErrors->addAtScriptPoint(kKrParseErrorFunctionArguments, reader);
  return kKrParseStatusError;
}

void KrFunctionCall::eval(KrExecContext &context, KrExecValue &) {
  // Handlers are not reachable from here yet: the call fails as one that
  // found no handler.
  KrExecErrors->addWithValue(kKrExecErrorFunctionCallFailed, uint16_t(m_line), m_column, m_name);
  context.setStatus(kKrExecStatusError);
}
