// sort-lines [-n] INPUT OUTPUT: sorts the lines of a UTF-8 text file as the
// sort command sorts a container's lines, as exact text or with -n
// numerically, and writes them out, so that a whole sort can be timed as a
// process beside the system's sort. Exits 1, saying why, at the first
// failure.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/script/exec-context.h"
#include "engine/script/keyword-table.h"
#include "engine/script/sort.h"
#include "foundation/foundation.h"
#include "foundation/memory.h"

namespace {

bool ReadFile(const char *path, std::vector<char> &r_bytes) {
  FILE *file = std::fopen(path, "rb");
  if (file == nullptr) return false;
  char buffer[1 << 16];
  for (size_t count; (count = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
    r_bytes.insert(r_bytes.end(), buffer, buffer + count);
  const bool read = std::ferror(file) == 0;
  std::fclose(file);
  return read;
}

bool WriteFile(const char *path, const char *bytes, size_t count) {
  FILE *file = std::fopen(path, "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes, 1, count, file) == count;
  return std::fclose(file) == 0 && written;
}

bool Sort(const char *input, const char *output, uint32_t sort_type) {
  std::vector<char> bytes;
  if (!ReadFile(input, bytes)) return false;
  KrAutoValue<__KrString> text, sorted;
  if (!KrStringCreateWithBytes(bytes.data(), static_cast<uint32_t>(bytes.size()), kKrStringEncodingUTF8, false,
                               text.out()))
    return false;
  KrExecContext context(nullptr, nullptr, nullptr);
  context.setStringOptions(kKrStringOptionCompareExact);
  if (!KrInterfaceSortText(context, text.get(), kKrChunkLine, false, sort_type, nullptr, sorted.out())) return false;
  char *out = nullptr;
  uint32_t count = 0;
  if (!KrStringConvertToUTF8(sorted.get(), out, count)) return false;
  const bool written = WriteFile(output, out, count);
  KrMemoryDeallocate(out);
  return written;
}

}  // namespace

int main(int argc, char **argv) {
  const bool numeric = argc == 4 && std::strcmp(argv[1], "-n") == 0;
  if (argc != 3 && !numeric) {
    std::fprintf(stderr, "usage: sort-lines [-n] INPUT OUTPUT\n");
    return 1;
  }
  if (!KrInitialize()) return 1;
  const bool sorted = Sort(argv[argc - 2], argv[argc - 1], numeric ? kKrSortTypeNumeric : kKrSortTypeText);
  KrFinalize();
  if (!sorted) std::fprintf(stderr, "sort-lines: cannot sort %s into %s\n", argv[argc - 2], argv[argc - 1]);
  return sorted ? 0 : 1;
}
