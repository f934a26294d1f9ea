// Streams: values through which bytes are read or written in sequence. Each
// stream carries a table of operations and its implementation's own state;
// typed reads and writes on top of byte transfer are big-endian.
#pragma once

#include "foundation/value.h"

struct __KrStream : __KrCustomValue {};

// The operations of one kind of stream; any entry may be absent. Each answers
// a success flag and, on failure, leaves an error pending when it has one.
struct KrStreamCallbacks {
  bool (*destroy)(__KrStream *stream);
  bool (*is_finished)(__KrStream *stream, bool &r_finished);
  bool (*get_available_for_read)(__KrStream *stream, uint64_t &r_count);
  bool (*read)(__KrStream *stream, void *r_buffer, uint64_t count);
  bool (*get_available_for_write)(__KrStream *stream, uint64_t &r_count);
  bool (*write)(__KrStream *stream, const void *bytes, uint64_t count);
  bool (*skip)(__KrStream *stream, uint64_t count);
  bool (*mark)(__KrStream *stream);
  bool (*reset)(__KrStream *stream);
  bool (*tell)(__KrStream *stream, uint64_t &r_position);
  bool (*seek)(__KrStream *stream, uint64_t position);
};

extern __KrTypeInfo *kKrStreamTypeInfo;
__KrTypeInfo *KrStreamTypeInfo();

// Creation and access. The state follows the callbacks reference in the
// payload, zero-filled, for the implementation to fill.
bool KrStreamCreate(const KrStreamCallbacks *callbacks, size_t state_size, __KrStream *&r_stream);
const KrStreamCallbacks *KrStreamGetCallbacks(__KrStream *stream);
void *KrStreamGetState(__KrStream *stream);

// Memory streams. An input stream borrows its bytes: the creator keeps them
// alive for the stream's life. Finishing an output stream hands its buffer
// (freed with KrMemoryDeallocate) to the caller and leaves the stream empty.
bool KrMemoryInputStreamCreate(const void *bytes, size_t length, __KrStream *&r_stream);
bool KrMemoryOutputStreamCreate(__KrStream *&r_stream);
bool KrMemoryOutputStreamFinish(__KrStream *stream, void *&r_bytes, size_t &r_length);

// Capabilities: whether the matching operation is present.
bool KrStreamIsReadable(__KrStream *stream);
bool KrStreamIsWritable(__KrStream *stream);
bool KrStreamIsMarkable(__KrStream *stream);
bool KrStreamIsSeekable(__KrStream *stream);

// Plain operations; each fails with no error pending when the stream lacks it.
bool KrStreamIsFinished(__KrStream *stream, bool &r_finished);
bool KrStreamGetAvailableForRead(__KrStream *stream, uint64_t &r_count);
bool KrStreamRead(__KrStream *stream, void *r_buffer, uint64_t count);
bool KrStreamGetAvailableForWrite(__KrStream *stream, uint64_t &r_count);
bool KrStreamWrite(__KrStream *stream, const void *bytes, uint64_t count);
bool KrStreamMark(__KrStream *stream);
bool KrStreamReset(__KrStream *stream);
bool KrStreamTell(__KrStream *stream, uint64_t &r_position);
bool KrStreamSeek(__KrStream *stream, uint64_t position);
// Uses tell and seek when the stream has no skip of its own.
bool KrStreamSkip(__KrStream *stream, uint64_t count);

// Fixed-width quantities, most significant byte first; a double travels as
// the u64 of its bits.
bool KrStreamReadUInt8(__KrStream *stream, uint8_t &r_value);
bool KrStreamReadInt8(__KrStream *stream, int8_t &r_value);
bool KrStreamReadUInt16(__KrStream *stream, uint16_t &r_value);
bool KrStreamReadInt16(__KrStream *stream, int16_t &r_value);
bool KrStreamReadUInt32(__KrStream *stream, uint32_t &r_value);
bool KrStreamReadInt32(__KrStream *stream, int32_t &r_value);
bool KrStreamReadUInt64(__KrStream *stream, uint64_t &r_value);
bool KrStreamReadInt64(__KrStream *stream, int64_t &r_value);
bool KrStreamReadDouble(__KrStream *stream, double &r_value);
bool KrStreamWriteUInt8(__KrStream *stream, uint8_t value);
bool KrStreamWriteInt8(__KrStream *stream, int8_t value);
bool KrStreamWriteUInt16(__KrStream *stream, uint16_t value);
bool KrStreamWriteInt16(__KrStream *stream, int16_t value);
bool KrStreamWriteUInt32(__KrStream *stream, uint32_t value);
bool KrStreamWriteInt32(__KrStream *stream, int32_t value);
bool KrStreamWriteUInt64(__KrStream *stream, uint64_t value);
bool KrStreamWriteInt64(__KrStream *stream, int64_t value);
bool KrStreamWriteDouble(__KrStream *stream, double value);

// Values in the fixed formats of these readers (there are no writers).
// Strings are a u32 byte count and native 8-bit text; sets a u32 limb count
// and 32-bit limbs least significant byte first; arrays a u32 entry count and
// pairs of a key string and a tagged value.
bool KrStreamReadBoolean(__KrStream *stream, __KrValue *&r_value);
bool KrStreamReadNumber(__KrStream *stream, __KrNumber *&r_number);
bool KrStreamReadString(__KrStream *stream, __KrString *&r_string);
bool KrStreamReadName(__KrStream *stream, __KrName *&r_name);
bool KrStreamReadSet(__KrStream *stream, __KrSet *&r_set);
bool KrStreamReadArray(__KrStream *stream, __KrArray *&r_array);
// One tag byte: 0 null, 1 true, 2 false, 3 a 32-bit integer, 4 a string, 5 a
// name, 6 a set; any other tag fails with no error pending.
bool KrStreamReadValue(__KrStream *stream, __KrValue *&r_value);

// Component life, called from KrInitialize and KrFinalize.
bool KrStreamInitialize();
void KrStreamFinalize();
