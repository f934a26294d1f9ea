// The stored form of a variable's value inside stack files: a tag byte (2
// empty, 3 text or data, 4 number, 5 array) and its body. Encoding other
// kinds, or texts and data past 65534 bytes, fails; decoding fails on any
// other tag and changes nothing then. The encoded bytes are the caller's
// (KrMemoryDeallocate).
#pragma once

#include <cstdint>

class KrVariable;

bool KrVariableEncodeValue(KrVariable *variable, void *&r_bytes, uint32_t &r_length);
bool KrVariableDecodeValue(KrVariable *variable, const void *bytes, uint32_t length);
