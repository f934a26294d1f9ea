// The stream value: a custom value whose payload is the operations table
// followed by the implementation's state, the stream typeinfo, and the plain
// operations that dispatch through the table.
#include "foundation/stream.h"

#include "foundation/error.h"
#include "foundation/hash.h"
#include "foundation/name.h"
#include "foundation/typeinfo.h"

// Set by KrStreamInitialize and cleared by KrStreamFinalize. KrStreamCreate builds on it, so
// streams are to be created only between the two.
__KrTypeInfo *kKrStreamTypeInfo = nullptr;

namespace {

// Sits at the start of the payload; the implementation's state starts kStateOffset bytes in.
struct StreamPayload {
  const KrStreamCallbacks *callbacks;
};

// Aligns the state for anything an implementation may keep in it.
constexpr size_t kStateAlignment = alignof(std::max_align_t);
// Rounds the header size up to the next multiple of the alignment, which must be a power of two
// for the mask to work. With an 8-byte pointer and alignment 16, (8 + 15) & ~15 gives 16.
constexpr size_t kStateOffset = (sizeof(StreamPayload) + kStateAlignment - 1) & ~(kStateAlignment - 1);

StreamPayload *PayloadOf(__KrStream *stream) { return static_cast<StreamPayload *>(KrCustomValuePayload(stream)); }

// An unchecked downcast: it relies on the custom callbacks below being registered for the stream
// typeinfo alone.
__KrStream *AsStream(__KrValue *value) { return static_cast<__KrStream *>(value); }

// Stands in for a missing table, so that such a stream has no operations.
const KrStreamCallbacks kNoCallbacks = {};

// Needs no null test, because KrStreamCreate puts kNoCallbacks where no table was given.
const KrStreamCallbacks &CallbacksOf(__KrStream *stream) { return *PayloadOf(stream)->callbacks; }

// Lets the implementation free what its state points to, such as a memory output stream's buffer.
// The state itself is part of the value's payload and must not be freed by destroy, whose result
// is dropped.
void DestroyStream(__KrValue *value) {
  __KrStream *stream = AsStream(value);
  const KrStreamCallbacks &callbacks = CallbacksOf(stream);
  if (callbacks.destroy != nullptr) callbacks.destroy(stream);
}

// A stream has no content to share, so its copy is the stream itself.
bool CopyStream(__KrValue *value, bool release, __KrValue *&r_copy) {
  // With release, the caller's reference becomes the copy's; without it, a new reference is taken.
  // Either way r_copy holds one reference of its own.
  r_copy = release ? value : KrValueRetain(value);
  return true;
}

// Equality is identity, which matches the pointer hash below: equal streams must hash alike.
bool IsEqualStream(__KrValue *value, __KrValue *other) { return value == other; }

uint32_t HashStream(__KrValue *value) { return KrHashPointer(value); }

bool DescribeStream(__KrValue *, __KrString *&) { return false; }

const KrValueCustomCallbacks kStreamCustomCallbacks = {
    kKrValueCustomFlagUnique, DestroyStream, CopyStream, IsEqualStream, HashStream, DescribeStream, nullptr, nullptr,
};

}  // namespace

__KrTypeInfo *KrStreamTypeInfo() { return kKrStreamTypeInfo; }

bool KrStreamCreate(const KrStreamCallbacks *callbacks, size_t state_size, __KrStream *&r_stream) {
  // The value core cannot report a payload size that wraps, so refuse it here.
  if (state_size > SIZE_MAX / 2) return KrErrorThrowOutOfMemory();
  __KrCustomValue *value;
  // The payload covers the padded header and the state: with an offset of 16, a state of 32 bytes
  // asks for 48.
  if (!KrValueCreateCustom(kKrStreamTypeInfo, kStateOffset + state_size, value)) return false;
  __KrStream *stream = static_cast<__KrStream *>(value);
  // The table is kept by reference, not copied, so it has to outlive the stream; the memory
  // streams use constants with static storage.
  PayloadOf(stream)->callbacks = callbacks != nullptr ? callbacks : &kNoCallbacks;
  r_stream = stream;
  return true;
}

// Gives back the very pointer passed at creation, or that of the empty table. Its address
// identifies the kind of stream, which is how KrMemoryOutputStreamFinish recognises its own.
const KrStreamCallbacks *KrStreamGetCallbacks(__KrStream *stream) { return PayloadOf(stream)->callbacks; }

void *KrStreamGetState(__KrStream *stream) {
  return reinterpret_cast<unsigned char *>(KrCustomValuePayload(stream)) + kStateOffset;
}

// These four look at a single entry each: markable says nothing about reset, and seekable nothing
// about tell.
bool KrStreamIsReadable(__KrStream *stream) { return CallbacksOf(stream).read != nullptr; }
bool KrStreamIsWritable(__KrStream *stream) { return CallbacksOf(stream).write != nullptr; }
bool KrStreamIsMarkable(__KrStream *stream) { return CallbacksOf(stream).mark != nullptr; }
bool KrStreamIsSeekable(__KrStream *stream) { return CallbacksOf(stream).seek != nullptr; }

// False means that the question could not be answered, not that the stream is unfinished; the
// answer is in r_finished, which stays untouched when the operation is absent. The dispatchers
// below follow the same pattern.
bool KrStreamIsFinished(__KrStream *stream, bool &r_finished) {
  const KrStreamCallbacks &callbacks = CallbacksOf(stream);
  return callbacks.is_finished != nullptr && callbacks.is_finished(stream, r_finished);
}

bool KrStreamGetAvailableForRead(__KrStream *stream, uint64_t &r_count) {
  const KrStreamCallbacks &callbacks = CallbacksOf(stream);
  return callbacks.get_available_for_read != nullptr && callbacks.get_available_for_read(stream, r_count);
}

bool KrStreamRead(__KrStream *stream, void *r_buffer, uint64_t count) {
  const KrStreamCallbacks &callbacks = CallbacksOf(stream);
  return callbacks.read != nullptr && callbacks.read(stream, r_buffer, count);
}

bool KrStreamGetAvailableForWrite(__KrStream *stream, uint64_t &r_count) {
  const KrStreamCallbacks &callbacks = CallbacksOf(stream);
  return callbacks.get_available_for_write != nullptr && callbacks.get_available_for_write(stream, r_count);
}

bool KrStreamWrite(__KrStream *stream, const void *bytes, uint64_t count) {
  const KrStreamCallbacks &callbacks = CallbacksOf(stream);
  return callbacks.write != nullptr && callbacks.write(stream, bytes, count);
}

bool KrStreamMark(__KrStream *stream) {
  const KrStreamCallbacks &callbacks = CallbacksOf(stream);
  return callbacks.mark != nullptr && callbacks.mark(stream);
}

bool KrStreamReset(__KrStream *stream) {
  const KrStreamCallbacks &callbacks = CallbacksOf(stream);
  return callbacks.reset != nullptr && callbacks.reset(stream);
}

bool KrStreamTell(__KrStream *stream, uint64_t &r_position) {
  const KrStreamCallbacks &callbacks = CallbacksOf(stream);
  return callbacks.tell != nullptr && callbacks.tell(stream, r_position);
}

bool KrStreamSeek(__KrStream *stream, uint64_t position) {
  const KrStreamCallbacks &callbacks = CallbacksOf(stream);
  return callbacks.seek != nullptr && callbacks.seek(stream, position);
}

bool KrStreamSkip(__KrStream *stream, uint64_t count) {
  const KrStreamCallbacks &callbacks = CallbacksOf(stream);
  if (callbacks.skip != nullptr) return callbacks.skip(stream, count);
  // The fallback needs both: tell for the starting point and seek for the move.
  if (callbacks.tell == nullptr || callbacks.seek == nullptr) return false;
  uint64_t position;
  if (!callbacks.tell(stream, position)) return false;
  // A target past the last position cannot be reached; wrapping would move back.
  if (count > UINT64_MAX - position) return false;
  // From position 10, skipping 5 seeks to 15. Whether a target past the end is accepted is up to
  // the stream's seek, whereas the memory input stream's own skip refuses one.
  return callbacks.seek(stream, position + count);
}

// Must succeed before the first KrStreamCreate, and itself needs names and kKrNullTypeInfo to be
// ready.
bool KrStreamInitialize() {
  __KrName *name;
  static const char kTypeName[] = "brindlex.lang.Stream";
  // The length leaves out the literal's terminating NUL.
  if (!KrNameCreateWithNativeChars(kTypeName, sizeof(kTypeName) - 1, name)) return false;
  // Drops this function's reference to the name on return, whether or not the typeinfo was
  // created.
  KrAutoValue<__KrName> held(name);
  return KrNamedCustomTypeInfoCreate(name, kKrNullTypeInfo, &kStreamCustomCallbacks, kKrStreamTypeInfo);
}

void KrStreamFinalize() {
  KrValueRelease(kKrStreamTypeInfo);
  // Cleared so that no dangling pointer remains after the release.
  kKrStreamTypeInfo = nullptr;
}
