// The general commands that run in the engine's own domains: assert,
// convert, do and debugdo, get, put, quit, return, set and wait.
#pragma once

#include "engine/script/expression.h"
#include "engine/script/keyword-table.h"
#include "engine/script/statement-nodes.h"

class KrAssertStatement final : public KrStatement {};
class KrConvertStatement final : public KrStatement {};
class KrGetStatement final : public KrStatement {};
class KrPutStatement final : public KrStatement {};
class KrQuitStatement final : public KrStatement {};
class KrSetStatement final : public KrStatement {};
class KrWaitStatement final : public KrStatement {};

// do and debugdo.
class KrDoStatement final : public KrStatement {
 public:
  explicit KrDoStatement(bool debug) : m_debug(debug) {}
  bool isDebug() const { return m_debug; }

 private:
  bool m_debug;
};
