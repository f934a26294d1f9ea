// The general commands that act on the interface: choose, domenu, edit,
// find, include and require, mark and unmark, reset, resolve and sort.
#pragma once

#include "engine/exec/interface-general-commands.h"
#include "engine/script/chunk.h"
#include "engine/script/expression.h"
#include "engine/script/keyword-table.h"
#include "engine/script/sort.h"
#include "engine/script/statement-nodes.h"

// choose: a tool word gives the tool's id; anything else is an expression
// naming the tool.
class KrChooseStatement final : public KrStatement {
 public:
  ~KrChooseStatement() override { delete m_tool; }
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;

 private:
  uint32_t m_tool_id = 0;
  KrExpression *m_tool = nullptr;
};

class KrDomenuStatement final : public KrStatement {
 public:
  ~KrDomenuStatement() override { delete m_item; }
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;

 private:
  KrExpression *m_item = nullptr;
};

// edit [the] script of object [at position].
class KrEditStatement final : public KrStatement {
 public:
  ~KrEditStatement() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;

 private:
  KrChunk *m_object = nullptr;
  KrExpression *m_position = nullptr;
};

// include and require.
class KrIncludeStatement final : public KrStatement {
 public:
  explicit KrIncludeStatement(bool require) : m_require(require) {}
  ~KrIncludeStatement() override { delete m_file; }
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;
  bool isRequire() const { return m_require; }

 private:
  bool m_require;
  KrExpression *m_file = nullptr;
};

class KrFindStatement final : public KrStatement {
 public:
  ~KrFindStatement() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;
  KrFindMode getFindMode() const { return m_find_mode; }

 private:
  KrFindMode m_find_mode = kKrFindModeNormal;
  KrExpression *m_text = nullptr;
  KrChunk *m_field = nullptr;
};

// mark and unmark: a card, all cards, cards where a condition holds, or
// cards by finding a text.
class KrMarkStatement final : public KrStatement {
 public:
  explicit KrMarkStatement(bool mark) : m_mark(mark) {}
  ~KrMarkStatement() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;
  bool isMark() const { return m_mark; }
  KrFindMode getFindMode() const { return m_find_mode; }

 private:
  KrParseStatus parseCards(KrScriptPoint &reader);

  KrExpression *m_condition = nullptr;
  KrExpression *m_text = nullptr;
  KrChunk *m_field = nullptr;
  KrChunk *m_card = nullptr;
  KrFindMode m_find_mode = kKrFindModeNormal;
  bool m_mark;
};

class KrResetStatement final : public KrStatement {
 public:
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;

 private:
  uint32_t m_which = 0;
};

// resolve image [id] expression relative to object.
class KrResolveStatement final : public KrStatement {
 public:
  ~KrResolveStatement() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;

 private:
  KrChunk *m_object = nullptr;
  KrExpression *m_image = nullptr;
  bool m_by_id = false;
};

// sort: the chunk type is the field type (60) until the parse picks lines,
// items, cards or marked cards; the direction and sort type are words of
// table 24.
constexpr KrChunkId kKrSortChunkUnchosen = kKrChunkField;
class KrSortStatement final : public KrStatement {
 public:
  ~KrSortStatement() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;
  uint32_t getChunkType() const { return m_chunk_type; }
  uint32_t getDirection() const { return m_direction; }
  uint32_t getSortType() const { return m_sort_type; }

 private:
  void sortObject(KrExecContext &context, const KrChunkObjectRef &ref);
  void sortText(KrExecContext &context);

  KrChunk *m_container = nullptr;
  uint32_t m_chunk_type = kKrSortChunkUnchosen;
  uint32_t m_direction = kKrSortAscending;
  uint32_t m_sort_type = kKrSortTypeText;
  KrExpression *m_by = nullptr;
};
