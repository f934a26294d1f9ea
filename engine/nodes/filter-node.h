// filter [lines | items | keys | elements of] source mode [regex | wildcard]
// [pattern] pattern [into destination]: the lines or items of a text, or
// the keys or elements of an array, kept or dropped by a wildcard, a
// regular expression or a where-expression.
#pragma once

#include <cstdint>

#include "engine/script/chunk.h"
#include "engine/script/expression.h"
#include "engine/script/keyword-table.h"

// What is filtered: the chunk types of lines, items and elements, and keys.
enum KrFilterChunk : uint32_t {
  kKrFilterLines = kKrChunkLine,
  kKrFilterItems = kKrChunkItem,
  kKrFilterElements = kKrChunkElement,
  kKrFilterKeys = kKrChunkElement + 1,
};

enum KrFilterMatch : uint32_t {
  kKrFilterMatchWildcard = 1,
  kKrFilterMatchRegex = 2,
  kKrFilterMatchWhere = 3,
};

class KrFilterCommand final : public KrStatement {
 public:
  ~KrFilterCommand() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;

 private:
  KrParseStatus parseSource(KrScriptPoint &reader);
  KrParseStatus parseMode(KrScriptPoint &reader);
  // The source filtered into r_value (null when the operation gave none).
  void filter(KrExecContext &context, __KrValue *source, __KrString *pattern, __KrValue *&r_value);
  void store(KrExecContext &context, __KrValue *value);

  KrFilterChunk m_chunk = kKrFilterLines;
  // The source: a container chunk, else an expression.
  KrChunk *m_container = nullptr;
  KrExpression *m_source = nullptr;
  KrExpression *m_pattern = nullptr;
  KrFilterMatch m_match = kKrFilterMatchWildcard;
  bool m_not_matching = false;
  KrChunk *m_destination = nullptr;
};
