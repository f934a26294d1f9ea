// The commands written after "_internal": tables of one or two exact words
// and a maker. The build flavour's table (the installer's commands) is
// searched first, then the engine's own. Also the engine's own command
// (vectorpath getbbox), and define and undefine, which old scripts write and
// which do nothing.
#pragma once

#include "engine/script/chunk.h"
#include "engine/script/expression.h"

struct KrInternalCommandRow {
  // The first word, and the second one or null; both compared exactly.
  const char *first;
  const char *second;
  // A new, unparsed statement of the command; null when memory runs out.
  KrStatement *(*create)();
};

// The build flavour's rows, ending with a row whose first word is null; the
// flavour installs them at start-up, and without them only the engine's own
// rows are searched.
extern const KrInternalCommandRow *KrTheFlavourInternalCommands;

// The engine's own rows, ended the same way.
extern const KrInternalCommandRow KrEngineInternalCommands[];

// _internal: the words after it choose a command of the build flavour's
// table or the engine's own, which then parses and runs as the statement.
class KrInternalCommand final : public KrStatement {
 public:
  ~KrInternalCommand() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;
  uint32_t countStatements() override { return 1; }

 private:
  KrStatement *m_command = nullptr;
};

// _internal vectorpath getbbox instructions: the bounding box of the path the
// instruction text draws, as "left,top,right,bottom" with ten decimals each,
// into the result.
class KrVectorPathGetBBoxCommand final : public KrStatement {
 public:
  ~KrVectorPathGetBBoxCommand() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;

 private:
  KrExpression *m_instructions = nullptr;
};

// define and undefine: a property word, an optional "of" or "on", and an
// object; running them does nothing.
class KrDefineCommand final : public KrStatement {
 public:
  explicit KrDefineCommand(bool define) : m_define(define) {}
  ~KrDefineCommand() override;
  bool isDefine() const { return m_define; }
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;

 private:
  bool m_define;
  KrChunk *m_object = nullptr;
};
