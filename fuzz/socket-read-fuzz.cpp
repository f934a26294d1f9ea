// A peer's bytes arriving at a script socket in pieces, against the reads a
// script may ask for: counts, delimiters (the end-of-file character among
// them) and the end of the stream. The first byte picks the read, the next
// the delimiter's length and the size of the pieces; the rest is the
// delimiter and then the stream. Each completed read takes bytes from the
// front of the buffer, ends with its delimiter unless the stream ended, and
// all that was taken and left gives back the stream.
#include <algorithm>
#include <string>

#include "engine/exec/net-sockets.h"
#include "fuzz/fuzz-support.h"

namespace {

const KrFuzzFoundation s_started;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  KrFuzzInput input(data, size);
  if (input.size < 1) return 0;
  const uint8_t shape = input.data[0];
  const size_t delimiter_length = std::min<size_t>(shape & 7, input.size - 1);
  const size_t piece = 1 + (shape >> 3);
  const std::string delimiter(reinterpret_cast<const char *>(input.data + 1), delimiter_length);
  const uint8_t *stream = input.data + 1 + delimiter_length;
  const size_t stream_size = input.size - 1 - delimiter_length;

  KrSocket socket;
  // An open socket that nothing closes: the handle is never given to the
  // system.
  socket.handle = 1;
  std::string taken;
  size_t offered = 0;
  for (bool ended = false; !ended;) {
    const size_t count = std::min(piece, stream_size - offered);
    socket.input.insert(socket.input.end(), stream + offered, stream + offered + count);
    offered += count;
    if (offered == stream_size) {
      ended = true;
      socket.handle = 0;
    }
    for (;;) {
      KrSocketReadRequest *request = new KrSocketReadRequest;
      const uint32_t mode = input.choice % 3;
      request->size = mode == 0 ? input.choice / 3 : 0;
      request->has_delimiter = mode != 0;
      if (mode == 1) request->delimiter = delimiter;
      if (mode == 2) request->delimiter = "\x04";
      socket.pending_reads.push_back(request);
      bool eof = false;
      const bool complete = socket.isReadComplete(eof);
      socket.pending_reads.pop_front();
      const uint32_t got = request->size;
      const bool empty_delimiter = request->has_delimiter && request->delimiter.empty();
      delete request;
      if (!complete) break;
      if (got > socket.input.size() || (eof && socket.handle != 0)) __builtin_trap();
      const std::string piece_taken(socket.input.begin(), socket.input.begin() + got);
      if (mode == 1 && !eof && !empty_delimiter &&
          (piece_taken.size() < delimiter.size() ||
           piece_taken.compare(piece_taken.size() - delimiter.size(), delimiter.size(), delimiter) != 0))
        __builtin_trap();
      taken += piece_taken;
      socket.input.erase(socket.input.begin(), socket.input.begin() + got);
      if (got == 0 && (eof || empty_delimiter)) break;
    }
  }
  // A line cut off by the end may lose its one carriage return.
  const std::string whole(reinterpret_cast<const char *>(stream), stream_size);
  const std::string rest(socket.input.begin(), socket.input.end());
  if (taken + rest != whole && taken + rest + "\r" != whole) __builtin_trap();
  KrFuzzDropError();
  return 0;
}
