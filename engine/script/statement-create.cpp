// Making statements for the body parsers: a command word's node, a call of a
// user handler, the text of tag-mode scripts; and the argument lists that
// commands and user function calls share.
#include "engine/script/error-list.h"
#include "engine/script/handler-private.h"
#include "engine/script/statement-nodes.h"

// Turns the reader's tokens into statement nodes for a script body. KrStatementReadBody drives it:
// it passes over line ends, lets KrStatementClassify make a node for the token or report a
// structure word, has KrStatementParseNode parse the node, and appends the result to the caller's
// list. Allocations here do not throw, so a null node travels along the same path and is turned
// into a failure in KrStatementParseNode.
KrStatement *KrControlStatementCreate(uint16_t command_id) {
  switch (command_id) {
    case kKrCommandIf:
      return new (std::nothrow) KrIfStatement;
    case kKrCommandRepeat:
      return new (std::nothrow) KrRepeatStatement;
    case kKrCommandSwitch:
      return new (std::nothrow) KrSwitchStatement;
    case kKrCommandTry:
      return new (std::nothrow) KrTryStatement;
    case kKrCommandThrow:
      return new (std::nothrow) KrThrowStatement;
    case kKrCommandExit:
      return new (std::nothrow) KrExitStatement;
    case kKrCommandNext:
      return new (std::nothrow) KrNextRepeatStatement;
    case kKrCommandPass:
      return new (std::nothrow) KrPassStatement;
    case kKrCommandBreak:
      return new (std::nothrow) KrBreakStatement;
    case kKrCommandGlobal:
      return new (std::nothrow) KrGlobalStatement;
    case kKrCommandLocal:
      return new (std::nothrow) KrLocalStatement(false);
    case kKrCommandConstant:
      return new (std::nothrow) KrLocalStatement(true);
    case kKrCommandReturn:
      return new (std::nothrow) KrReturnStatement;
    case kKrCommandCommand:
      return new (std::nothrow) KrHandlerWordStatement;
    default:
      return nullptr;
  }
}

// The factory is asked first; the control statements serve only the ids it makes nothing for. Null
// means that neither made a node.
KrStatement *KrNewStatement(uint16_t command_id) {
  {
    if (KrStatement *statement = KrTheStatementFactory.createCommand(command_id)) return statement;
  }
  return KrControlStatementCreate(command_id);
}

KrStatement *KrStatementCreateHandlerCall(__KrName *name) {
  if (KrStatement *call = KrTheStatementFactory.createHandlerCall(name)) return call;
  return new (std::nothrow) KrCommandCallStatement(name);
}

// r_structure is set only for a structure token. A statement token may still come with a null
// r_node, so the caller must check it. A word missing from the command table is no error here: it
// becomes a handler call by that name.
KrBodyToken KrStatementClassify(KrScriptPoint &reader, KrCharClass token_class, KrTokenType &r_structure,
                                KrStatement *&r_node) {
  r_node = nullptr;
  if (token_class == kKrCharClassTagText) {
    r_node = new (std::nothrow) KrTextStatement(reader.getTokenString());
    return kKrBodyTokenStatement;
  }
  if (token_class != kKrCharClassWord) return kKrBodyTokenOther;
  const KrKeywordEntry *entry;
  if (reader.lookup(kKrKeywordTableCommands, entry) != kKrParseStatusNormal) {
    r_node = KrStatementCreateHandlerCall(reader.getToken());
    return kKrBodyTokenStatement;
  }
  if (entry->type == kKrTokenTypeCommand) {
    r_node = KrNewStatement(entry->id);
    return kKrBodyTokenStatement;
  }
  r_structure = entry->type;
  return kKrBodyTokenStructure;
}

// Takes over the node: a failed parse deletes it, and after a successful one it is the caller's to
// place in a list.
bool KrStatementParseNode(KrScriptPoint &reader, KrStatement *node) {
  if (node == nullptr) return false;
  if (node->parse(reader) == kKrParseStatusNormal) return true;
  delete node;
  return false;
}

KrBodyStep KrStatementReadBody(KrScriptPoint &reader, KrStatementList &x_list, KrParseStatus &r_status,
                               KrTokenType &r_structure) {
  KrCharClass token_class;
  for (;;) {
    r_status = reader.next(token_class);
    if (r_status != kKrParseStatusEndOfLine) break;
    reader.skipToStatementEnd();
  }
  // End of text and a read error both leave here, told apart by r_status. A failed statement below
  // returns with r_status still normal, so callers must go by the step as well.
  if (r_status != kKrParseStatusNormal) return kKrBodyStepEnd;
  KrStatement *node;
  switch (KrStatementClassify(reader, token_class, r_structure, node)) {
    case kKrBodyTokenStatement:
      if (!KrStatementParseNode(reader, node)) return kKrBodyStepFailed;
      x_list.append(node);
      return kKrBodyStepStatement;
    case kKrBodyTokenStructure:
      return kKrBodyStepStructure;
    default:
      return kKrBodyStepOther;
  }
}

uint32_t KrStatementCountList(KrStatement *first) {
  uint32_t count = 0;
  for (KrStatement *statement = first; statement != nullptr; statement = statement->getNext())
    count += statement->countStatements();
  return count;
}

// The constant is made only as a probe and deleted. Any status other than no match counts as a
// constant.
bool KrTokenIsConstant(KrScriptPoint &reader) {
  KrExpression *constant = nullptr;
  if (reader.lookupConstant(constant) == kKrParseStatusNoMatch) return false;
  delete constant;
  return true;
}

bool KrParseVariableName(KrScriptPoint &reader, KrVarRef *&r_node) {
  // The constant test comes first, so that a constant's name never reaches findOrCreateVariable.
  if (KrTokenIsConstant(reader) ||
      reader.findOrCreateVariable(reader.getToken(), kKrEmptyString, r_node) != kKrParseStatusNormal)
    return false;
  r_node->initPosition(reader);
  return true;
}

void KrParameterListDelete(KrParameter *first) {
  while (first != nullptr) {
    // The link is read before the node that holds it is deleted.
    KrParameter *next = first->getNext();
    delete first;
    first = next;
  }
}
