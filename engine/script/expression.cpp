// The bases of expression and statement nodes: positions, operand links, and
// freeing subtrees and statement lists without recursion.
#include "engine/script/expression.h"

#include <cstdio>

#include "foundation/memory.h"

namespace {

// The column where the reader's current token starts, at least 1.
uint16_t TokenColumn(const KrScriptPoint &reader) {
  uint32_t back = reader.getPosition() - reader.getTokenBegin();
  return reader.getColumn() > back ? uint16_t(reader.getColumn() - back) : 1;
}

// Node memory from the foundation's allocator.
void *NewNode(size_t size) {
  void *block;
  return KrMemoryNew(size, block) ? block : nullptr;
}

}  // namespace

void *KrExpression::operator new(size_t size, const std::nothrow_t &) noexcept {
  return NewNode(size);
}

void KrExpression::operator delete(void *block) noexcept {
  KrMemoryDelete(block);
}

KrExpression::~KrExpression() {
  // The operands waiting to be freed are chained through their parent links,
  // so a tree of any depth is freed in constant stack.
  KrExpression *pending = nullptr;
  auto push = [&pending](KrExpression *node) {
    if (node != nullptr) {
      node->m_parent = pending;
      pending = node;
    }
  };
  push(m_left);
  push(m_right);
  while (pending != nullptr) {
    KrExpression *node = pending;
    pending = node->m_parent;
    push(node->m_left);
    push(node->m_right);
    node->m_left = nullptr;
    node->m_right = nullptr;
    delete node;
  }
}

KrParseStatus KrExpression::parse(KrScriptPoint &reader, bool) {
  initPosition(reader);
  return kKrParseStatusNormal;
}

void KrExpression::eval(KrExecContext &context, KrExecValue &r_value) {
  // A node class without an evaluation is a fault of the engine; the script
  // gets a failed evaluation rather than a dead process.
  fputs("ERROR: eval method for expression not implemented properly\n", stderr);
  r_value.type = kKrExecValueTypeNone;
  r_value.valueref = nullptr;
  context.setStatus(kKrExecStatusError);
}

bool KrExpression::evalContainer(KrExecContext &, KrContainer &) {
  return false;
}

KrVarRef *KrExpression::getVarRef() {
  return nullptr;
}

KrComparisonOperator *KrExpression::getComparison() { return nullptr; }

void KrExpression::initPosition(const KrScriptPoint &reader) {
  m_line = reader.getLine();
  m_column = TokenColumn(reader);
}

void KrExpression::setLeft(KrExpression *node) {
  m_left = node;
  if (node != nullptr) node->m_parent = this;
}

void KrExpression::setRight(KrExpression *node) {
  m_right = node;
  if (node != nullptr) node->m_parent = this;
}

KrExpression *KrExpression::takeLeft() {
  KrExpression *node = m_left;
  m_left = nullptr;
  if (node != nullptr) node->m_parent = nullptr;
  return node;
}

KrExpression *KrExpression::takeRight() {
  KrExpression *node = m_right;
  m_right = nullptr;
  if (node != nullptr) node->m_parent = nullptr;
  return node;
}

bool KrExpressionEvalAs(KrExpression *node, KrExecContext &context, uint32_t type, KrExecValue &r_value) {
  KrExecValue value = {};
  node->eval(context, value);
  if (context.hasError()) {
    KrExecValueRelease(value);
    return false;
  }
  // An inline scalar of the type asked for needs no conversion.
  if (value.type == type && type > kKrExecValueTypeNumber) {
    r_value = value;
    return true;
  }
  return context.convertExecValue(value.type, value, type, r_value);
}

void *KrStatement::operator new(size_t size, const std::nothrow_t &) noexcept {
  return NewNode(size);
}

void KrStatement::operator delete(void *block) noexcept {
  KrMemoryDelete(block);
}

KrStatement::~KrStatement() {
  // A list of thousands of statements is freed in a loop, not a recursion.
  KrStatement *statement = m_next;
  while (statement != nullptr) {
    KrStatement *next = statement->m_next;
    statement->m_next = nullptr;
    delete statement;
    statement = next;
  }
}

KrParseStatus KrStatement::parse(KrScriptPoint &reader) {
  initPosition(reader);
  return kKrParseStatusNormal;
}

KrExecStatus KrStatement::exec(KrExecContext &) {
  fputs("ERROR: exec method for statement not implemented properly\n", stderr);
  return kKrExecStatusError;
}

uint32_t KrStatement::countStatements() {
  return 1;
}

void KrStatement::initPosition(const KrScriptPoint &reader) {
  m_line = reader.getLine();
  m_column = TokenColumn(reader);
}
