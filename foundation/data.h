// Data: immutable or mutable runs of bytes. A mutable value shares the bytes of
// its immutable copies until it is changed (copy on write).
#pragma once

#include "foundation/value.h"

extern __KrData *kKrEmptyData;

// Creation; every result is immutable unless said otherwise.
[[nodiscard]] bool KrDataCreateWithBytes(const void *bytes, uint32_t count, __KrData *&r_data);
// Takes over a buffer from KrMemoryAllocate on success; on failure it stays
// the caller's.
[[nodiscard]] bool KrDataCreateWithBytesAndRelease(void *buffer, uint32_t count, __KrData *&r_data);
[[nodiscard]] bool KrDataCreateWithData(__KrData *&r_data, __KrData *first, __KrData *second);
// The string's native characters, '?' standing for what has no native form.
[[nodiscard]] bool KrDataConvertStringToData(__KrString *string, __KrData *&r_data);
// A mutable value of length zero bytes, for the caller to fill.
[[nodiscard]] bool KrDataCreateMutable(uint32_t length, __KrData *&r_data);

// Reading; none fails.
[[nodiscard]] bool KrDataIsEmpty(__KrData *data);
uint32_t KrDataGetLength(__KrData *data);
[[nodiscard]] bool KrDataIsMutable(__KrData *data);
unsigned char *KrDataGetBytePtr(__KrData *data);
unsigned char KrDataGetByteAtIndex(__KrData *data, uint32_t index);

// Comparison and search.
[[nodiscard]] bool KrDataIsEqualTo(__KrData *data, __KrData *other);
int32_t KrDataCompareTo(__KrData *data, __KrData *other);
[[nodiscard]] bool KrDataContains(__KrData *data, __KrData *bytes);
[[nodiscard]] bool KrDataBeginsWith(__KrData *data, __KrData *bytes);
[[nodiscard]] bool KrDataEndsWith(__KrData *data, __KrData *bytes);
// Positions count from the start of the clamped range; a first-index search
// that finds nothing sets r_offset to 0.
[[nodiscard]] bool KrDataFirstIndexOf(__KrData *data, __KrData *bytes, KrRange range, uint32_t &r_offset);
[[nodiscard]] bool KrDataLastIndexOf(__KrData *data, __KrData *bytes, KrRange range, uint32_t &r_offset);

// Copies. The and-release forms consume the caller's reference on success.
[[nodiscard]] bool KrDataCopy(__KrData *data, __KrData *&r_copy);
[[nodiscard]] bool KrDataCopyAndRelease(__KrData *data, __KrData *&r_copy);
[[nodiscard]] bool KrDataMutableCopy(__KrData *data, __KrData *&r_copy);
[[nodiscard]] bool KrDataMutableCopyAndRelease(__KrData *data, __KrData *&r_copy);
[[nodiscard]] bool KrDataCopyRange(__KrData *data, KrRange range, __KrData *&r_copy);
[[nodiscard]] bool KrDataCopyRangeAndRelease(__KrData *data, KrRange range, __KrData *&r_copy);

// Mutation of a mutable value. On failure the value keeps its content.
[[nodiscard]] bool KrDataAppend(__KrData *data, __KrData *other);
[[nodiscard]] bool KrDataAppendBytes(__KrData *data, const void *bytes, uint32_t count);
[[nodiscard]] bool KrDataAppendByte(__KrData *data, unsigned char byte);
[[nodiscard]] bool KrDataPrepend(__KrData *data, __KrData *other);
[[nodiscard]] bool KrDataPrependBytes(__KrData *data, const void *bytes, uint32_t count);
[[nodiscard]] bool KrDataPrependByte(__KrData *data, unsigned char byte);
[[nodiscard]] bool KrDataInsert(__KrData *data, uint32_t index, __KrData *other);
[[nodiscard]] bool KrDataInsertBytes(__KrData *data, uint32_t index, const void *bytes, uint32_t count);
[[nodiscard]] bool KrDataRemove(__KrData *data, KrRange range);
[[nodiscard]] bool KrDataReplace(__KrData *data, KrRange range, __KrData *other);
[[nodiscard]] bool KrDataReplaceBytes(__KrData *data, KrRange range, const void *bytes, uint32_t count);
[[nodiscard]] bool KrDataReverse(__KrData *data);
[[nodiscard]] bool KrDataPad(__KrData *data, unsigned char byte, uint32_t count);

[[nodiscard]] bool KrDataInitialize();
void KrDataFinalize();
