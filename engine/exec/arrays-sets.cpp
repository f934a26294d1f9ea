// The set operations on the keys of arrays (union, intersect, difference,
// symmetric difference, and the recursive union and intersect), the keys
// function and the array tests. Keys match under the context's
// caseSensitive; a value that is not an array stands for no set at all, and
// each operation says which operand's value the result then is.
#include "engine/exec/arrays-private.h"
#include "engine/exec/arrays.h"
#include "engine/runtime/value-utilities.h"

namespace {

// Every operation runs through one routine, Combine, which starts from a mutable copy of the first
// array and edits it while walking the second. Run calls it for the entry points and turns a
// failure into the context's error. For a key both arrays hold, the recursive forms go back into
// Combine through StoreShared, one level deeper. The operands are only read, so the result can
// change during a walk without disturbing the iteration.
enum class Operation { kUnion, kIntersect, kDifference, kSymmetricDifference };

// An unchecked cast: callers must have tested the value with KrValueIsArray first.
__KrArray *AsArray(__KrValue *value) { return static_cast<__KrArray *>(value); }

// Retains the operand, so the caller owns a reference here just as it does when a new array is
// built.
bool Answer(__KrValue *value, __KrValue *&r_value) {
  r_value = KrValueRetain(value);
  return true;
}

// Declared ahead because StoreShared and Combine call each other.
bool Combine(KrExecContext &context, Operation operation, bool recursive, __KrValue *first, __KrValue *second,
             __KrValue *&r_value);

// A key both arrays have: the recursive forms merge the two values, the
// plain forms keep the first array's.
bool StoreShared(KrExecContext &context, Operation operation, __KrArray *result, __KrName *key, __KrValue *mine,
                 __KrValue *theirs) {
  KrAutoValue<> merged;
  // Passing true keeps the merge going through deeper levels; it ends where either value is not an
  // array, by the operand rules at the top of Combine.
  return Combine(context, operation, true, mine, theirs, merged.out()) &&
         KrArrayStoreValue(result, context.getCaseSensitive(), key, *merged);
}

bool Combine(KrExecContext &context, Operation operation, bool recursive, __KrValue *first, __KrValue *second,
             __KrValue *&r_value) {
  const bool first_is_array = KrValueIsArray(first);
  const bool second_is_array = KrValueIsArray(second);
  // Past this switch both operands are arrays, which the casts below rely on. An empty array still
  // counts as one here: intersecting with it gives an empty array, while intersecting with a
  // non-array gives the empty string.
  switch (operation) {
    case Operation::kUnion:
    case Operation::kSymmetricDifference:
      if (!second_is_array) return Answer(first, r_value);
      if (!first_is_array) return Answer(second, r_value);
      break;
    case Operation::kIntersect:
      if (!first_is_array) return Answer(first, r_value);
      if (!second_is_array) return Answer(kKrEmptyString, r_value);
      break;
    case Operation::kDifference:
      if (!first_is_array || !second_is_array) return Answer(first, r_value);
      break;
  }
  const bool case_sensitive = context.getCaseSensitive();
  KrAutoValue<__KrArray> result;
  if (!KrArrayMutableCopy(AsArray(first), result.out())) return false;
  // With first {a:1, b:2} and second {b:3, c:4}, union gives {a:1, b:2, c:4}, difference {a:1},
  // symmetric difference {a:1, c:4} and intersect {b:2}.
  const auto visit_second = [&](__KrName *key, __KrValue *theirs) {
    __KrValue *mine;
    // Looked up in the first array, not in the result, so a key that this walk has added itself
    // does not count as shared.
    const bool shared = KrArrayFetchValue(AsArray(first), case_sensitive, key, mine);
    switch (operation) {
      case Operation::kUnion:
        if (!shared) return KrArrayStoreValue(*result, case_sensitive, key, theirs);
        // The plain union has nothing to do, as the copy already holds the first array's value.
        // Recursively, {k:{x:1}} and {k:{y:2}} give {k:{x:1, y:2}}.
        return !recursive || StoreShared(context, operation, *result, key, mine, theirs);
      case Operation::kDifference:
        return !shared || KrArrayRemoveValue(*result, case_sensitive, key);
      case Operation::kSymmetricDifference:
        return shared ? KrArrayRemoveValue(*result, case_sensitive, key)
                      : KrArrayStoreValue(*result, case_sensitive, key, theirs);
      case Operation::kIntersect:
        return !shared || !recursive || StoreShared(context, operation, *result, key, mine, theirs);
    }
    return false;
  };
  if (!KrArraysEachEntry(AsArray(second), visit_second)) return false;
  // Intersect drops the keys of the first array that the second lacks.
  if (operation == Operation::kIntersect) {
    // Walks the first array because the entries are removed from the result.
    const bool removed = KrArraysEachEntry(AsArray(first), [&](__KrName *key, __KrValue *) {
      __KrValue *theirs;
      return KrArrayFetchValue(AsArray(second), case_sensitive, key, theirs) ||
             KrArrayRemoveValue(*result, case_sensitive, key);
    });
    if (!removed) return false;
  }
  // A separate variable, since a reference to a __KrValue pointer cannot bind to an __KrArray
  // pointer; r_value is set only once the copy has succeeded.
  __KrArray *copy;
  if (!KrArrayCopyAndRelease(result.take(), copy)) return false;
  r_value = copy;
  return true;
}

bool Run(KrExecContext &context, Operation operation, bool recursive, __KrValue *first, __KrValue *second,
         __KrValue *&r_value) {
  // Combine reports failure as a bare false at every depth, so the context's error is handled
  // once, here at the outermost call.
  if (!Combine(context, operation, recursive, first, second, r_value)) return context.dropErrorAndFail();
  return true;
}

}  // namespace

bool KrArraysExecUnion(KrExecContext &context, __KrValue *first, __KrValue *second, __KrValue *&r_value) {
  return Run(context, Operation::kUnion, false, first, second, r_value);
}

bool KrArraysExecUnionRecursively(KrExecContext &context, __KrValue *first, __KrValue *second, __KrValue *&r_value) {
  return Run(context, Operation::kUnion, true, first, second, r_value);
}

bool KrArraysExecIntersect(KrExecContext &context, __KrValue *first, __KrValue *second, __KrValue *&r_value) {
  return Run(context, Operation::kIntersect, false, first, second, r_value);
}

bool KrArraysExecIntersectRecursively(KrExecContext &context, __KrValue *first, __KrValue *second,
                                      __KrValue *&r_value) {
  return Run(context, Operation::kIntersect, true, first, second, r_value);
}

bool KrArraysExecDifference(KrExecContext &context, __KrValue *first, __KrValue *second, __KrValue *&r_value) {
  return Run(context, Operation::kDifference, false, first, second, r_value);
}

bool KrArraysExecSymmetricDifference(KrExecContext &context, __KrValue *first, __KrValue *second,
                                     __KrValue *&r_value) {
  return Run(context, Operation::kSymmetricDifference, false, first, second, r_value);
}

bool KrArraysEvalKeys(KrExecContext &context, __KrArray *array, __KrString *&r_text) {
  // Keys come in iteration order, unlike the sorted order of KrArraysExecCombine; an empty array
  // gives an empty text.
  return KrArraysExecCombineAsSet(context, array, kKrLineEndString, r_text);
}

void KrArraysEvalIsAnArray(__KrValue *value, bool &r_result) {
  // An empty array answers false. The type test must come first, as it guards the cast.
  r_result = KrValueIsArray(value) && KrArrayGetCount(AsArray(value)) != 0;
}

void KrArraysEvalIsNotAnArray(__KrValue *value, bool &r_result) {
  KrArraysEvalIsAnArray(value, r_result);
  r_result = !r_result;
}

bool KrArraysEvalIsAmongTheKeysOf(KrExecContext &context, __KrName *key, __KrArray *array, bool &r_result) {
  __KrValue *value;
  // The fetched value is ignored; a missing key is an answer of false, not a failure.
  r_result = KrArrayFetchValue(array, context.getCaseSensitive(), key, value);
  return true;
}

bool KrArraysEvalIsNotAmongTheKeysOf(KrExecContext &context, __KrName *key, __KrArray *array, bool &r_result) {
  // The return value can be dropped because that function always returns true.
  KrArraysEvalIsAmongTheKeysOf(context, key, array, r_result);
  r_result = !r_result;
  return true;
}
