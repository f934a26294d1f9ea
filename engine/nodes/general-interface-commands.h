// The general commands that act on the interface: choose, domenu, edit,
// find, include and require, mark and unmark, reset, resolve and sort.
#pragma once

#include "engine/script/expression.h"
#include "engine/script/keyword-table.h"
#include "engine/script/statement-nodes.h"

class KrChooseStatement final : public KrStatement {};
class KrDomenuStatement final : public KrStatement {};
class KrEditStatement final : public KrStatement {};
class KrResetStatement final : public KrStatement {};
class KrResolveStatement final : public KrStatement {};

// include and require.
class KrIncludeStatement final : public KrStatement {
 public:
  explicit KrIncludeStatement(bool require) : m_require(require) {}
  bool isRequire() const { return m_require; }

 private:
  bool m_require;
};

// The find forms of table 9; the plain one until the parse reads another.
enum KrFindMode : uint16_t {
  kKrFindModeNormal = 1,
};

// mark and unmark.
class KrMarkStatement final : public KrStatement {
 public:
  explicit KrMarkStatement(bool mark) : m_mark(mark) {}
  bool isMark() const { return m_mark; }
  KrFindMode getFindMode() const { return m_find_mode; }

 private:
  bool m_mark;
  KrFindMode m_find_mode = kKrFindModeNormal;
};

// sort: the chunk field holds the field type (60) until the parse picks
// lines, items, cards or marked cards; the direction and sort type are
// words of table 24.
enum KrSortWord : uint16_t {
  kKrSortText = 7,
  kKrSortAscending = 12,
};
constexpr KrChunkId kKrSortChunkUnchosen = kKrChunkField;
class KrSortStatement final : public KrStatement {
 public:
  KrChunkId getChunkType() const { return m_chunk_type; }
  KrSortWord getDirection() const { return m_direction; }
  KrSortWord getSortType() const { return m_sort_type; }

 private:
  KrChunkId m_chunk_type = kKrSortChunkUnchosen;
  KrSortWord m_direction = kKrSortAscending;
  KrSortWord m_sort_type = kKrSortText;
};

class KrFindStatement final : public KrStatement {
 public:
  KrFindMode getFindMode() const { return m_find_mode; }

 private:
  KrFindMode m_find_mode = kKrFindModeNormal;
};
