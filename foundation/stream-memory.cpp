// Memory streams: a read-only stream over borrowed bytes, and a write-only
// stream into a buffer that grows in 64 KiB steps so that long runs of small
// writes cost few reallocations.
#include "foundation/stream.h"

#include <cstdlib>
#include <cstring>

namespace {

struct InputState {
  const unsigned char *bytes;
  uint64_t length;
  uint64_t position;
  uint64_t mark;
};

struct OutputState {
  unsigned char *buffer;
  uint64_t written;
  uint64_t capacity;
};

constexpr uint64_t kOutputGrowth = 65536;
constexpr uint64_t kLargestPosition = INT64_MAX;

InputState &Input(__KrStream *stream) { return *static_cast<InputState *>(KrStreamGetState(stream)); }
OutputState &Output(__KrStream *stream) { return *static_cast<OutputState *>(KrStreamGetState(stream)); }

// A position sought past the end leaves nothing to read.
uint64_t Remaining(const InputState &state) {
  return state.position < state.length ? state.length - state.position : 0;
}

bool InputDestroy(__KrStream *) { return true; }

bool InputIsFinished(__KrStream *stream, bool &r_finished) {
  const InputState &state = Input(stream);
  // A position sought past the end is as finished as the end itself.
  r_finished = state.position >= state.length;
  return true;
}

bool InputGetAvailableForRead(__KrStream *stream, uint64_t &r_count) {
  r_count = Remaining(Input(stream));
  return true;
}

bool InputRead(__KrStream *stream, void *r_buffer, uint64_t count) {
  InputState &state = Input(stream);
  if (count > Remaining(state)) return false;
  if (count != 0) std::memcpy(r_buffer, state.bytes + state.position, count);
  state.position += count;
  return true;
}

bool InputSkip(__KrStream *stream, uint64_t count) {
  InputState &state = Input(stream);
  if (count > Remaining(state)) return false;
  state.position += count;
  return true;
}

bool InputMark(__KrStream *stream) {
  InputState &state = Input(stream);
  state.mark = state.position;
  return true;
}

bool InputReset(__KrStream *stream) {
  InputState &state = Input(stream);
  state.position = state.mark;
  return true;
}

bool InputTell(__KrStream *stream, uint64_t &r_position) {
  const InputState &state = Input(stream);
  if (state.position > kLargestPosition) return false;
  r_position = state.position;
  return true;
}

bool InputSeek(__KrStream *stream, uint64_t position) {
  if (position > kLargestPosition) return false;
  Input(stream).position = position;
  return true;
}

const KrStreamCallbacks kInputCallbacks = {
    InputDestroy, InputIsFinished, InputGetAvailableForRead, InputRead, nullptr, nullptr,
    InputSkip,    InputMark,       InputReset,               InputTell, InputSeek,
};

bool OutputDestroy(__KrStream *stream) {
  std::free(Output(stream).buffer);
  return true;
}

bool OutputIsFinished(__KrStream *, bool &r_finished) {
  r_finished = false;
  return true;
}

bool OutputGetAvailableForWrite(__KrStream *, uint64_t &r_count) {
  r_count = UINT64_MAX;
  return true;
}

bool OutputWrite(__KrStream *stream, const void *bytes, uint64_t count) {
  OutputState &state = Output(stream);
  if (count > state.capacity - state.written) {
    // Past this the size needed plus the next step up would wrap around.
    if (count > UINT64_MAX - kOutputGrowth - state.written) return false;
    uint64_t capacity = (state.written + count + kOutputGrowth) & ~(kOutputGrowth - 1);
    void *grown = std::realloc(state.buffer, capacity);
    if (grown == nullptr) return false;
    state.buffer = static_cast<unsigned char *>(grown);
    state.capacity = capacity;
  }
  if (count != 0) std::memcpy(state.buffer + state.written, bytes, count);
  state.written += count;
  return true;
}

const KrStreamCallbacks kOutputCallbacks = {
    OutputDestroy, OutputIsFinished, nullptr, nullptr, OutputGetAvailableForWrite, OutputWrite,
    nullptr,       nullptr,          nullptr, nullptr, nullptr,
};

}  // namespace

bool KrMemoryInputStreamCreate(const void *bytes, size_t length, __KrStream *&r_stream) {
  __KrStream *stream;
  if (!KrStreamCreate(&kInputCallbacks, sizeof(InputState), stream)) return false;
  InputState &state = Input(stream);
  state.bytes = static_cast<const unsigned char *>(bytes);
  state.length = length;
  r_stream = stream;
  return true;
}

bool KrMemoryOutputStreamCreate(__KrStream *&r_stream) {
  return KrStreamCreate(&kOutputCallbacks, sizeof(OutputState), r_stream);
}

bool KrMemoryOutputStreamFinish(__KrStream *stream, void *&r_bytes, size_t &r_length) {
  // Any other stream's state is not ours to hand out.
  if (KrStreamGetCallbacks(stream) != &kOutputCallbacks) return false;
  OutputState &state = Output(stream);
  unsigned char *buffer = state.buffer;
  // Only a write of at least one byte makes a buffer. A failed shrink keeps
  // the larger buffer, which holds the same bytes.
  if (buffer != nullptr) {
    if (void *shrunk = std::realloc(buffer, state.written)) buffer = static_cast<unsigned char *>(shrunk);
  }
  r_bytes = buffer;
  r_length = state.written;
  state = OutputState{};
  return true;
}
