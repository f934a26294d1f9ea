// Data: immutable or mutable runs of bytes. A mutable value shares the bytes of
// its immutable copies until it is changed (copy on write).
#pragma once

#include "foundation/value.h"

extern __KrData *kKrEmptyData;

// Creation; every result is immutable unless said otherwise.
bool KrDataCreateWithBytes(const void *bytes, uint32_t count, __KrData *&r_data);
// Takes over a buffer from KrMemoryAllocate on success; on failure it stays
// the caller's.
bool KrDataCreateWithBytesAndRelease(void *buffer, uint32_t count, __KrData *&r_data);
bool KrDataCreateWithData(__KrData *&r_data, __KrData *first, __KrData *second);
// The string's native characters, '?' standing for what has no native form.
bool KrDataConvertStringToData(__KrString *string, __KrData *&r_data);
// A mutable value of length zero bytes, for the caller to fill.
bool KrDataCreateMutable(uint32_t length, __KrData *&r_data);

// Reading; none fails.
bool KrDataIsEmpty(__KrData *data);
uint32_t KrDataGetLength(__KrData *data);
bool KrDataIsMutable(__KrData *data);
unsigned char *KrDataGetBytePtr(__KrData *data);
unsigned char KrDataGetByteAtIndex(__KrData *data, uint32_t index);

// Comparison and search.
bool KrDataIsEqualTo(__KrData *data, __KrData *other);
int32_t KrDataCompareTo(__KrData *data, __KrData *other);
bool KrDataContains(__KrData *data, __KrData *bytes);
bool KrDataBeginsWith(__KrData *data, __KrData *bytes);
bool KrDataEndsWith(__KrData *data, __KrData *bytes);
// Positions count from the start of the clamped range; a first-index search
// that finds nothing sets r_offset to 0.
bool KrDataFirstIndexOf(__KrData *data, __KrData *bytes, KrRange range, uint32_t &r_offset);
bool KrDataLastIndexOf(__KrData *data, __KrData *bytes, KrRange range, uint32_t &r_offset);

// Copies. The and-release forms consume the caller's reference on success.
bool KrDataCopy(__KrData *data, __KrData *&r_copy);
bool KrDataCopyAndRelease(__KrData *data, __KrData *&r_copy);
bool KrDataMutableCopy(__KrData *data, __KrData *&r_copy);
bool KrDataMutableCopyAndRelease(__KrData *data, __KrData *&r_copy);
bool KrDataCopyRange(__KrData *data, KrRange range, __KrData *&r_copy);
bool KrDataCopyRangeAndRelease(__KrData *data, KrRange range, __KrData *&r_copy);

// Mutation of a mutable value. On failure the value keeps its content.
bool KrDataAppend(__KrData *data, __KrData *other);
bool KrDataAppendBytes(__KrData *data, const void *bytes, uint32_t count);
bool KrDataAppendByte(__KrData *data, unsigned char byte);
bool KrDataPrepend(__KrData *data, __KrData *other);
bool KrDataPrependBytes(__KrData *data, const void *bytes, uint32_t count);
bool KrDataPrependByte(__KrData *data, unsigned char byte);
bool KrDataInsert(__KrData *data, uint32_t index, __KrData *other);
bool KrDataInsertBytes(__KrData *data, uint32_t index, const void *bytes, uint32_t count);
bool KrDataRemove(__KrData *data, KrRange range);
bool KrDataReplace(__KrData *data, KrRange range, __KrData *other);
bool KrDataReplaceBytes(__KrData *data, KrRange range, const void *bytes, uint32_t count);
bool KrDataReverse(__KrData *data);
bool KrDataPad(__KrData *data, unsigned char byte, uint32_t count);

bool KrDataInitialize();
void KrDataFinalize();
