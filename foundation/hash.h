// Hash functions shared by values, names, strings and arrays.
#pragma once

#include "foundation/base.h"

// Declares the functions that reduce a value to a 32-bit hash: scalars go in by value, while byte,
// native-character and UTF-16 buffers go in either as pointer and count or as one span, and the
// stream forms take a 32-bit seed as well.
uint32_t KrHashBool(bool value);
uint32_t KrHashInteger(int32_t value);
uint32_t KrHashUInteger(uint32_t value);
uint32_t KrHashSize(int64_t value);
uint32_t KrHashUSize(uint64_t value);
uint32_t KrHashInt64(int64_t value);
uint32_t KrHashUInt64(uint64_t value);
uint32_t KrHashPointer(const void *pointer);
uint32_t KrHashDouble(double value);

uint32_t KrHashBytes(const void *bytes, size_t count);
uint32_t KrHashBytesStream(uint32_t seed, const void *bytes, size_t count);
uint32_t KrHashChars(const char16_t *chars, size_t count);
uint32_t KrHashNativeChars(const unsigned char *chars, size_t count);

uint32_t KrHashBytes(KrSpan<const unsigned char> bytes);
uint32_t KrHashBytesStream(uint32_t seed, KrSpan<const unsigned char> bytes);
uint32_t KrHashNativeChars(KrSpan<const unsigned char> chars);
uint32_t KrHashChars(KrSpan<const char16_t> chars);
