// Reading the elevation helper's command line and its input record.
#include "engine/runtime/elevation-message.h"

#include <cstring>
#include <string>

namespace {

constexpr size_t kTerminatorSize = 6;
constexpr uint64_t kFirstStep = 65536;

}  // namespace

bool KrElevationParseThreadId(const char *command_line, uint32_t &r_thread_id) {
  if (command_line == nullptr || std::strlen(command_line) <= kKrElevationHelperPrefixLength) return false;
  const char *digits = command_line + kKrElevationHelperPrefixLength;
  if (std::strlen(digits) > 8) return false;
  uint32_t id = 0;
  for (const char *p = digits; *p != 0; ++p) {
    const char c = *p;
    uint32_t digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<uint32_t>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<uint32_t>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<uint32_t>(c - 'A' + 10);
    } else {
      return false;
    }
    id = (id << 4) | digit;
  }
  r_thread_id = id;
  return true;
}

char16_t *KrElevationReadRecordPart(const KrElevationRecordSource &source, uint32_t limit, uint32_t &r_size) {
  uint32_t size = 0;
  if (!source.read(source.context, &size, 4) || size > limit) return nullptr;
  char *block = nullptr;
  uint64_t read = 0;
  do {
    uint64_t step = read * 2 > kFirstStep ? read * 2 : kFirstStep;
    if (step > size) step = size;
    void *grown = source.resize(source.context, block, step + kTerminatorSize);
    if (grown == nullptr) {
      if (block != nullptr) source.release(source.context, block);
      return nullptr;
    }
    block = static_cast<char *>(grown);
    if (step > read && !source.read(source.context, block + read, static_cast<uint32_t>(step - read))) {
      source.release(source.context, block);
      return nullptr;
    }
    read = step;
  } while (read < size);
  std::memset(block + size, 0, kTerminatorSize);
  r_size = size;
  return reinterpret_cast<char16_t *>(block);
}

namespace {

// The units of a part: whole code units, the last of them zero.
bool EndsInZeroUnit(const char16_t *units, uint32_t size) {
  return size != 0 && size % 2 == 0 && units[size / 2 - 1] == 0;
}

bool CommandLineIsWellFormed(const char16_t *units, uint32_t size) {
  return EndsInZeroUnit(units, size) && size >= 4 && std::char_traits<char16_t>::length(units) == size / 2 - 1;
}

bool EnvironmentIsWellFormed(const char16_t *units, uint32_t size) {
  if (!EndsInZeroUnit(units, size)) return false;
  const uint32_t count = size / 2;
  uint32_t next = 0;
  // Each string ends in a zero before the closing one.
  while (units[next] != 0) next += static_cast<uint32_t>(std::char_traits<char16_t>::length(units + next)) + 1;
  return next == count - 1;
}

}  // namespace

bool KrElevationReadRecord(const KrElevationRecordSource &source, KrElevationRecord &r_record) {
  uint32_t command_size = 0, environment_size = 0;
  char16_t *command_line = KrElevationReadRecordPart(source, kKrElevationCommandLineLimit, command_size);
  if (command_line == nullptr) return false;
  char16_t *environment = nullptr;
  if (CommandLineIsWellFormed(command_line, command_size))
    environment = KrElevationReadRecordPart(source, kKrElevationEnvironmentLimit, environment_size);
  if (environment == nullptr || !EnvironmentIsWellFormed(environment, environment_size)) {
    source.release(source.context, command_line);
    if (environment != nullptr) source.release(source.context, environment);
    return false;
  }
  r_record = {command_line, environment};
  return true;
}
