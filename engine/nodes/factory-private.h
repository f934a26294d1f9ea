// What the three node factories share: a table of makers indexed by keyword
// id, built at compile time from rows written in word order; and the
// factories themselves, which KrNodesInstall hands to the script core.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <new>

template <typename Node>
using KrNodeMaker = Node *(*)(uint16_t id);

template <typename Node>
struct KrNodeRow {
  uint16_t id;
  KrNodeMaker<Node> make;
};

// A new node of the class, constructed with the row's values; null with the
// out-of-memory error pending.
template <typename Node, typename Class, auto... kValues>
Node *KrNodeMake(uint16_t) {
  return new (std::nothrow) Class(kValues...);
}

// The makers by id; an id given twice, or past the last, does not compile.
template <typename Node, size_t kIds, size_t kRows>
constexpr std::array<KrNodeMaker<Node>, kIds> KrNodeMakersById(const KrNodeRow<Node> (&rows)[kRows]) {
  std::array<KrNodeMaker<Node>, kIds> makers{};
  for (const KrNodeRow<Node> &row : rows) {
    if (makers.at(row.id) != nullptr) throw "an id has two rows";
    makers[row.id] = row.make;
  }
  return makers;
}

// The maker of the id's row, or null when no row has it.
template <typename Node, size_t kIds>
KrNodeMaker<Node> KrNodeMakerOf(const std::array<KrNodeMaker<Node>, kIds> &makers, uint16_t id) {
  return id < kIds ? makers[id] : nullptr;
}

class KrStatement;
class KrExpression;

// A new, unparsed statement node for a command id of table 3, owned by the
// caller. An id of no command is offered to the build flavour. None when
// neither has a node (or out of memory, the error pending).
KrStatement *KrStatementCreate(uint16_t command_id);
// A new, unparsed function node for a function id of table 8; an id of no
// function is the build flavour's to answer, none by default.
KrExpression *KrFunctionCreate(uint16_t function_id);
// A new operator node, with its rank, for the operator ids whose classes
// live here; none for the others, which the script core makes.
KrExpression *KrOperatorCreate(uint16_t operator_id);
