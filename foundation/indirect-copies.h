// The copies of a container whose mutable value hands its contents to an
// immutable copy and then shows that copy (is indirect to it) until its next
// change, as arrays and proper lists do. The container names its cell, its
// two flags and how its contents are frozen and published; the rules of
// copying with and without release, both ways, are kept here once.
#pragma once

#include <cstdint>

#include "foundation/value-private.h"

// Kind supplies:
//   using Value = the public value type; using Cell = its cell, which has
//   flags and, while indirect, target;
//   kMutable, kIndirect: the cell's flags;
//   bool Freeze(Cell *): makes the contents of a direct cell immutable;
//   bool Publish(Cell *, Cell *&r_target): moves a mutable direct cell's
//     contents into a new immutable cell, which it then shows, and hands out
//     a reference to the new cell;
//   bool NewCell(uint32_t flags, Cell *&r_cell).
template <class Kind>
struct KrIndirectCopies {
  using Value = typename Kind::Value;
  using Cell = typename Kind::Cell;

  static Cell *CellOf(Value *value) { return static_cast<Cell *>(value); }
  static bool Has(const Cell *cell, uint32_t flag) { return (cell->flags & flag) != 0; }

  // A new mutable value showing an immutable cell; it takes over the
  // reference given.
  static bool CreateIndirect(Cell *target, Value *&r_value) {
    Cell *cell;
    if (!Kind::NewCell(Kind::kMutable | Kind::kIndirect, cell)) {
      KrValueRelease(static_cast<Value *>(target));
      return false;
    }
    cell->target = target;
    r_value = cell;
    return true;
  }

  static bool Copy(Value *value, Value *&r_copy) {
    Cell *cell = CellOf(value);
    if (!Has(cell, Kind::kMutable)) {
      r_copy = KrValueRetain(value);
      return true;
    }
    if (Has(cell, Kind::kIndirect)) {
      r_copy = KrValueRetain(static_cast<Value *>(cell->target));
      return true;
    }
    Cell *target;
    if (!Kind::Publish(cell, target)) return false;
    r_copy = target;
    return true;
  }

  // The sole holder of a mutable direct value freezes it in place.
  static bool CopyAndRelease(Value *value, Value *&r_copy) {
    Cell *cell = CellOf(value);
    if (!Has(cell, Kind::kMutable)) {
      r_copy = value;
      return true;
    }
    if (!Has(cell, Kind::kIndirect) && KrValueGetRetainCount(value) == 1) {
      if (!Kind::Freeze(cell)) return false;
      cell->flags &= ~Kind::kMutable;
      r_copy = value;
      return true;
    }
    if (!Copy(value, r_copy)) return false;
    KrValueRelease(value);
    return true;
  }

  static bool MutableCopy(Value *value, Value *&r_copy) {
    Cell *cell = CellOf(value);
    Cell *target;
    if (!Has(cell, Kind::kMutable)) {
      target = KrValueRetain(cell);
    } else if (Has(cell, Kind::kIndirect)) {
      target = KrValueRetain(cell->target);
    } else if (!Kind::Publish(cell, target)) {
      return false;
    }
    return CreateIndirect(target, r_copy);
  }

  // An interned value stays as the inter table knows it.
  static bool MutableCopyAndRelease(Value *value, Value *&r_copy) {
    if (KrValueGetRetainCount(value) == 1 && !KrValueIsInterned(value)) {
      CellOf(value)->flags |= Kind::kMutable;
      r_copy = value;
      return true;
    }
    if (!MutableCopy(value, r_copy)) return false;
    KrValueRelease(value);
    return true;
  }
};
