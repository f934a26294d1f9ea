// answer and ask: the dialog kind and its clauses read at parse, evaluated
// at run time and handed to one dialog operation, which leaves the reply in
// it and "Cancel" or empty in the result.
#pragma once

#include <cstdint>

#include "engine/exec/dialogs.h"
#include "engine/script/expression.h"

// What answer and ask share: the clauses and the run of the file forms.
class KrDialogStatement : public KrStatement {
 public:
  ~KrDialogStatement() override;
  uint16_t getKind() const { return m_kind; }
  bool isSheet() const { return m_sheet; }
  uint32_t getListCount() const { return m_list_count; }
  // Whether the third expression is a filter or single type.
  bool hasFilter() const { return m_third != nullptr; }

 protected:
  // The optional "with" and default path of the file forms, unless filter
  // or type follows; then "of type t", "with filter f" or "with type t
  // [or type|types t]...".
  KrParseStatus parseFileClauses(KrScriptPoint &reader, uint16_t code);
  // [or|and factor]... after a first factor, into the list.
  KrParseStatus parseList(KrScriptPoint &reader, uint16_t code, bool types);
  // [titled title] [as sheet].
  KrParseStatus parseTail(KrScriptPoint &reader);
  // The file forms' run: prompt, default path (resolved when it holds a
  // slash), filter and types; the operation for the form.
  void execFile(KrExecContext &context, __KrString *title, bool ask);
  bool addToList(KrExpression *node);

  uint16_t m_kind = kKrDialogKindPlain;
  KrExpression *m_title = nullptr;
  bool m_sheet = false;
  KrExpression *m_prompt = nullptr;
  KrExpression *m_second = nullptr;
  KrExpression *m_third = nullptr;
  KrExpression **m_list = nullptr;
  uint32_t m_list_count = 0;
};

class KrAnswerCommand final : public KrDialogStatement {
 public:
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;
};

class KrAskCommand final : public KrDialogStatement {
 public:
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;
  bool hasHint() const { return m_hint; }

 private:
  bool m_hint = false;
};
