// Sets: sets of non-negative integer indices stored as bit strings of 32-bit
// limbs. A set is immutable unless created mutable; everything handed out
// through an out argument belongs to the caller.
#pragma once

#include "foundation/base.h"
#include "foundation/value.h"

// The shared immutable empty set.
extern __KrSet *kKrEmptySet;

// Creation and copies. The limbs given to CreateWithLimbsAndRelease come from
// the foundation's allocator and become the set's on success; on failure they
// stay the caller's.
[[nodiscard]] bool KrSetCreateSingleton(uint32_t index, __KrSet *&r_set);
[[nodiscard]] bool KrSetCreateWithIndices(const uint32_t *indices, uint32_t count, __KrSet *&r_set);
[[nodiscard]] bool KrSetCreateWithLimbsAndRelease(uint32_t *limbs, uint32_t limb_count, __KrSet *&r_set);
[[nodiscard]] bool KrSetCreateMutable(__KrSet *&r_set);
[[nodiscard]] bool KrSetCopy(__KrSet *set, __KrSet *&r_copy);
[[nodiscard]] bool KrSetCopyAndRelease(__KrSet *set, __KrSet *&r_copy);
[[nodiscard]] bool KrSetMutableCopy(__KrSet *set, __KrSet *&r_copy);
[[nodiscard]] bool KrSetMutableCopyAndRelease(__KrSet *set, __KrSet *&r_copy);

// Queries; none allocates. Limbs past a set's end count as zero.
[[nodiscard]] bool KrSetIsMutable(__KrSet *set);
[[nodiscard]] bool KrSetIsEmpty(__KrSet *set);
[[nodiscard]] bool KrSetIsEqualTo(__KrSet *set, __KrSet *other);
// Every member of other is a member of set.
[[nodiscard]] bool KrSetContains(__KrSet *set, __KrSet *other);
[[nodiscard]] bool KrSetIntersects(__KrSet *set, __KrSet *other);
[[nodiscard]] bool KrSetContainsIndex(__KrSet *set, uint32_t index);
// The smallest member at or after the cursor, which then moves past it. The
// cursor is a machine word so that it can move past the index 4294967295.
[[nodiscard]] bool KrSetIterate(__KrSet *set, uintptr_t &x_cursor, uint32_t &r_index);

// Mutation of a mutable set; an immutable set answers false with no error
// pending. On a failed allocation the set is unchanged.
[[nodiscard]] bool KrSetIncludeIndex(__KrSet *set, uint32_t index);
[[nodiscard]] bool KrSetExcludeIndex(__KrSet *set, uint32_t index);
[[nodiscard]] bool KrSetUnion(__KrSet *set, __KrSet *other);
[[nodiscard]] bool KrSetIntersect(__KrSet *set, __KrSet *other);
[[nodiscard]] bool KrSetDifference(__KrSet *set, __KrSet *other);

// Component life, called from KrInitialize and KrFinalize.
[[nodiscard]] bool KrSetInitialize();
void KrSetFinalize();
