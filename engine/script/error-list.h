// Script error lists: every parse and execution error is one line of its
// number, line and column (and an optional hint) in one of two global lists.
// The engine has no message texts for the numbers.
#pragma once

#include "engine/runtime/engine-globals.h"
#include "foundation/foundation.h"

class KrScriptPoint;

class KrErrorList {
 public:
  KrErrorList() = default;
  KrErrorList(const KrErrorList &) = delete;
  KrErrorList &operator=(const KrErrorList &) = delete;
  ~KrErrorList();

  // The primitive: records the first position with a line, then appends one
  // line unless the list already holds its 1025. A frozen list keeps its
  // text and puts the line in its trace instead.
  void append(uint16_t code, uint16_t line, uint16_t column, __KrString *hint);

  // These add nothing while KrErrorLock is above zero, and only to the trace
  // while the list is frozen.
  void add(uint16_t code, uint16_t line, uint16_t column);
  void addWithValue(uint16_t code, uint16_t line, uint16_t column, __KrValue *hint);
  void addWithNumber(uint16_t code, uint16_t line, uint16_t column, uint32_t number);
  void addWithCString(uint16_t code, uint16_t line, uint16_t column, const char *hint);
  // At the reader's line, with its current token as hint; the column goes
  // back from the reader's to the start of the token before the current one.
  void addAtScriptPoint(uint16_t code, const KrScriptPoint &reader);

  void setText(__KrString *text, bool frozen);
  // A thrown value: the text, frozen, whose first position is the throw's.
  void setThrownText(__KrString *text, uint16_t line, uint16_t column);
  bool copyAsString(__KrString *&r_text) const;
  // The text followed by the trace, the lines of the levels that a thrown
  // error left, for a report of where it came from.
  bool copyWithTrace(__KrString *&r_text) const;
  // Clearing KrExecErrors also lets go of the error object (KrErrorObject).
  void clear();
  void getFirstPosition(uint16_t &r_line, uint16_t &r_column) const;

  uint16_t getCount() const { return m_count; }
  bool isFrozen() const { return m_frozen; }

 private:
  bool canAdd() const;

  __KrString *m_text = nullptr;
  __KrString *m_trace = nullptr;
  uint16_t m_trace_count = 0;
  uint16_t m_first_line = 0;
  uint16_t m_first_column = 0;
  uint16_t m_count = 0;
  bool m_frozen = false;
};

extern KrErrorList *KrParseErrors;
extern KrErrorList *KrExecErrors;

// Makes and deletes the two global lists, at engine start and shutdown.
bool KrErrorListsCreate();
void KrErrorListsDelete();
