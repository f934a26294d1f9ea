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
[[nodiscard]] bool KrStreamCreate(const KrStreamCallbacks *callbacks, size_t state_size, __KrStream *&r_stream);
const KrStreamCallbacks *KrStreamGetCallbacks(__KrStream *stream);
void *KrStreamGetState(__KrStream *stream);

// Memory streams. An input stream borrows its bytes: the creator keeps them
// alive for the stream's life. Finishing an output stream hands its buffer
// (freed with KrMemoryDeallocate) to the caller and leaves the stream empty.
[[nodiscard]] bool KrMemoryInputStreamCreate(const void *bytes, size_t length, __KrStream *&r_stream);
[[nodiscard]] bool KrMemoryOutputStreamCreate(__KrStream *&r_stream);
[[nodiscard]] bool KrMemoryOutputStreamFinish(__KrStream *stream, void *&r_bytes, size_t &r_length);

// Capabilities: whether the matching operation is present.
[[nodiscard]] bool KrStreamIsReadable(__KrStream *stream);
[[nodiscard]] bool KrStreamIsWritable(__KrStream *stream);
[[nodiscard]] bool KrStreamIsMarkable(__KrStream *stream);
[[nodiscard]] bool KrStreamIsSeekable(__KrStream *stream);

// Plain operations; each fails with no error pending when the stream lacks it.
[[nodiscard]] bool KrStreamIsFinished(__KrStream *stream, bool &r_finished);
[[nodiscard]] bool KrStreamGetAvailableForRead(__KrStream *stream, uint64_t &r_count);
[[nodiscard]] bool KrStreamRead(__KrStream *stream, void *r_buffer, uint64_t count);
[[nodiscard]] bool KrStreamGetAvailableForWrite(__KrStream *stream, uint64_t &r_count);
[[nodiscard]] bool KrStreamWrite(__KrStream *stream, const void *bytes, uint64_t count);
[[nodiscard]] bool KrStreamMark(__KrStream *stream);
[[nodiscard]] bool KrStreamReset(__KrStream *stream);
[[nodiscard]] bool KrStreamTell(__KrStream *stream, uint64_t &r_position);
[[nodiscard]] bool KrStreamSeek(__KrStream *stream, uint64_t position);
// Uses tell and seek when the stream has no skip of its own.
[[nodiscard]] bool KrStreamSkip(__KrStream *stream, uint64_t count);

// Fixed-width quantities, most significant byte first; a double travels as
// the u64 of its bits.
[[nodiscard]] bool KrStreamReadUInt8(__KrStream *stream, uint8_t &r_value);
[[nodiscard]] bool KrStreamReadInt8(__KrStream *stream, int8_t &r_value);
[[nodiscard]] bool KrStreamReadUInt16(__KrStream *stream, uint16_t &r_value);
[[nodiscard]] bool KrStreamReadInt16(__KrStream *stream, int16_t &r_value);
[[nodiscard]] bool KrStreamReadUInt32(__KrStream *stream, uint32_t &r_value);
[[nodiscard]] bool KrStreamReadInt32(__KrStream *stream, int32_t &r_value);
[[nodiscard]] bool KrStreamReadUInt64(__KrStream *stream, uint64_t &r_value);
[[nodiscard]] bool KrStreamReadInt64(__KrStream *stream, int64_t &r_value);
[[nodiscard]] bool KrStreamReadDouble(__KrStream *stream, double &r_value);
[[nodiscard]] bool KrStreamWriteUInt8(__KrStream *stream, uint8_t value);
[[nodiscard]] bool KrStreamWriteInt8(__KrStream *stream, int8_t value);
[[nodiscard]] bool KrStreamWriteUInt16(__KrStream *stream, uint16_t value);
[[nodiscard]] bool KrStreamWriteInt16(__KrStream *stream, int16_t value);
[[nodiscard]] bool KrStreamWriteUInt32(__KrStream *stream, uint32_t value);
[[nodiscard]] bool KrStreamWriteInt32(__KrStream *stream, int32_t value);
[[nodiscard]] bool KrStreamWriteUInt64(__KrStream *stream, uint64_t value);
[[nodiscard]] bool KrStreamWriteInt64(__KrStream *stream, int64_t value);
[[nodiscard]] bool KrStreamWriteDouble(__KrStream *stream, double value);

// Values in the fixed formats of these readers (there are no writers).
// Strings are a u32 byte count and native 8-bit text; sets a u32 limb count
// and 32-bit limbs least significant byte first; arrays a u32 entry count and
// pairs of a key string and a tagged value.
[[nodiscard]] bool KrStreamReadBoolean(__KrStream *stream, __KrValue *&r_value);
[[nodiscard]] bool KrStreamReadNumber(__KrStream *stream, __KrNumber *&r_number);
[[nodiscard]] bool KrStreamReadString(__KrStream *stream, __KrString *&r_string);
[[nodiscard]] bool KrStreamReadName(__KrStream *stream, __KrName *&r_name);
[[nodiscard]] bool KrStreamReadSet(__KrStream *stream, __KrSet *&r_set);
[[nodiscard]] bool KrStreamReadArray(__KrStream *stream, __KrArray *&r_array);
// One tag byte: 0 null, 1 true, 2 false, 3 a 32-bit integer, 4 a string, 5 a
// name, 6 a set; any other tag fails with no error pending.
[[nodiscard]] bool KrStreamReadValue(__KrStream *stream, __KrValue *&r_value);

// Component life, called from KrInitialize and KrFinalize.
[[nodiscard]] bool KrStreamInitialize();
void KrStreamFinalize();
