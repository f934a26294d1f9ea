// The arrays domain: splitting text into arrays and combining arrays into
// text, the set operations on keys, keys, extents, transpose, the matrix and
// vector products, the binary array encoding and the array tests.
//
// Every operation takes the context first, leaves its inputs unchanged and
// answers whether it succeeded; results are new references owned by the
// caller. Keys compare caselessly unless the context's caseSensitive is set.
// A failure leaves the context in the error state, with the operation's own
// numbered error recorded where it has one, else with none so that the
// calling node records its own.
#pragma once

#include <cstdint>

#include "engine/script/exec-context.h"
#include "foundation/foundation.h"

class KrExpression;
class KrTextMatcher;

// Split: the pieces between delimiters under keys 1, 2, ...; with a second
// delimiter each piece splits at its first one into an exact key and its
// value. Empty text gives the empty array.
bool KrArraysExecSplit(KrExecContext &context, __KrString *text, __KrString *delimiter, __KrString *second_delimiter,
                       __KrArray *&r_array);
// The text as a table of rows (row delimiter) and cells (column delimiter):
// column i under key i, its cells joined by the row delimiter.
bool KrArraysExecSplitByColumn(KrExecContext &context, __KrString *text, __KrArray *&r_array);
// Every piece becomes a key whose value is true.
bool KrArraysExecSplitAsSet(KrExecContext &context, __KrString *text, __KrString *delimiter, __KrArray *&r_array);

// Combine: the pairs in exact key-text order, each the key and the second
// delimiter (when given) then the value, joined by the delimiter.
bool KrArraysExecCombine(KrExecContext &context, __KrArray *array, __KrString *delimiter,
                         __KrString *second_delimiter, __KrString *&r_text);
// The values in key-text order joined by the row delimiter.
bool KrArraysExecCombineByRow(KrExecContext &context, __KrArray *array, __KrString *&r_text);
// The inverse of split by column. Every key must be an integer above 0 (else
// failure); keys that are not consecutive give empty text.
bool KrArraysExecCombineByColumn(KrExecContext &context, __KrArray *array, __KrString *&r_text);
// The keys in iteration order joined by the delimiter.
bool KrArraysExecCombineAsSet(KrExecContext &context, __KrArray *array, __KrString *delimiter, __KrString *&r_text);

// The set operations on the keys of two values; a value that is not an array
// takes the place the operation gives it (see arrays-sets.cpp).
bool KrArraysExecUnion(KrExecContext &context, __KrValue *first, __KrValue *second, __KrValue *&r_value);
bool KrArraysExecUnionRecursively(KrExecContext &context, __KrValue *first, __KrValue *second, __KrValue *&r_value);
bool KrArraysExecIntersect(KrExecContext &context, __KrValue *first, __KrValue *second, __KrValue *&r_value);
bool KrArraysExecIntersectRecursively(KrExecContext &context, __KrValue *first, __KrValue *second,
                                      __KrValue *&r_value);
bool KrArraysExecDifference(KrExecContext &context, __KrValue *first, __KrValue *second, __KrValue *&r_value);
bool KrArraysExecSymmetricDifference(KrExecContext &context, __KrValue *first, __KrValue *second,
                                     __KrValue *&r_value);

// The keys, one a line, in iteration order.
bool KrArraysEvalKeys(KrExecContext &context, __KrArray *array, __KrString *&r_text);
// The smallest and largest index of each dimension of keys "i,j,...", one
// "min,max" line per dimension; empty text when the keys are not such lists.
bool KrArraysEvalExtents(KrExecContext &context, __KrArray *array, __KrString *&r_text);
// The element under "r,c" moved to "c,r"; error 601 unless the keys fill a
// two-dimensional rectangle.
bool KrArraysEvalTranspose(KrExecContext &context, __KrArray *array, __KrArray *&r_array);
// The product of two matrices keyed "r,c"; error 305 when either is no full
// numeric matrix or their shapes and first indices do not fit.
bool KrArraysEvalMatrixMultiply(KrExecContext &context, __KrArray *first, __KrArray *second, __KrArray *&r_array);
// The sum over the first array's keys of the two arrays' products; error 891
// for a key the second lacks or a value that is no number.
bool KrArraysEvalVectorDotProduct(KrExecContext &context, __KrArray *first, __KrArray *second, double &r_product);

// The binary encoding: a header byte, then the array as a typed value (header
// 6: no version, or one from 7.0 on) or in the legacy stack-file form (header
// 5: versions before 7.0). A version outside the stack file versions is
// error 632. Decoding fails with no number for data it cannot read.
bool KrArraysEvalArrayEncode(KrExecContext &context, __KrArray *array, __KrString *version, __KrData *&r_data);
bool KrArraysEvalArrayDecode(KrExecContext &context, __KrData *data, __KrArray *&r_array);

// "is an array" holds for an array with at least one element.
void KrArraysEvalIsAnArray(__KrValue *value, bool &r_result);
void KrArraysEvalIsNotAnArray(__KrValue *value, bool &r_result);
bool KrArraysEvalIsAmongTheKeysOf(KrExecContext &context, __KrName *key, __KrArray *array, bool &r_result);
bool KrArraysEvalIsNotAmongTheKeysOf(KrExecContext &context, __KrName *key, __KrArray *array, bool &r_result);

// Filtering: a copy of the array without the entries whose key (keys set) or
// element the matcher rejects, or with "without" those it accepts. The
// regular expression that does not compile is error 301, its reason the
// hint; a where-expression sees each key or element in "each".
bool KrArraysFilter(KrExecContext &context, __KrArray *array, KrTextMatcher &matcher, bool without, bool keys,
                    __KrArray *&r_array);
bool KrArraysExecFilterWithWildcard(KrExecContext &context, __KrArray *array, __KrString *pattern, bool without,
                                    bool keys, __KrArray *&r_array);
bool KrArraysExecFilterWithRegex(KrExecContext &context, __KrArray *array, __KrString *pattern, bool without,
                                 bool keys, __KrArray *&r_array);
bool KrArraysExecFilterWithExpression(KrExecContext &context, __KrArray *array, KrExpression *where, bool without,
                                      bool keys, __KrArray *&r_array);
