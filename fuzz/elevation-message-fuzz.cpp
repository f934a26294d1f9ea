// The elevation helper's message reader: the input's first byte picks the
// command line (the rest after the helper's prefix, or alone) or the record
// (read from the rest as from the input pipe, and checked).
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/runtime/elevation-message.h"
#include "fuzz/fuzz-support.h"

namespace {

struct Pipe {
  const uint8_t *bytes;
  size_t left;

  static bool Read(void *context, void *bytes, uint32_t count) {
    Pipe &pipe = *static_cast<Pipe *>(context);
    if (pipe.left < count) return false;
    std::memcpy(bytes, pipe.bytes, count);
    pipe.bytes += count;
    pipe.left -= count;
    return true;
  }
  static void *Resize(void *, void *block, size_t size) { return std::realloc(block, size); }
  static void Release(void *, void *block) { std::free(block); }
};

void ReadRecord(const KrFuzzInput &input) {
  Pipe pipe = {input.data, input.size};
  const KrElevationRecordSource source = {&pipe, Pipe::Read, Pipe::Resize, Pipe::Release};
  KrElevationRecord record;
  if (!KrElevationReadRecord(source, record)) return;
  // A taken record holds texts that end inside their blocks and an
  // environment closed by an empty string.
  const size_t length = std::char_traits<char16_t>::length(record.command_line);
  if (length == 0 || length >= kKrElevationCommandLineLimit / 2) __builtin_trap();
  const char16_t *next = record.environment;
  while (*next != 0) next += std::char_traits<char16_t>::length(next) + 1;
  std::free(record.command_line);
  std::free(record.environment);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const KrFuzzInput input(data, size);
  if ((input.choice & 1) != 0) {
    ReadRecord(input);
    return 0;
  }
  std::string line((input.choice & 2) != 0 ? "" : kKrElevationHelperPrefix);
  line.append(reinterpret_cast<const char *>(input.data), input.size);
  uint32_t id;
  if (KrElevationParseThreadId(line.c_str(), id) && std::strlen(line.c_str()) > kKrElevationHelperPrefixLength + 8)
    __builtin_trap();
  return 0;
}
