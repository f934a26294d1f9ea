// The registry of hook tables and service pointers, the start-up check that
// names every empty slot, and the stop of a call through one.
#include "engine/runtime/wiring.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Constant-initialised, so registrations from any translation unit's static
// initialisation find it ready.
const KrWiringTable *s_tables = nullptr;

bool IsEmpty(const KrWiringTable &table, uint32_t index) {
  uintptr_t slot;
  std::memcpy(&slot, static_cast<const char *>(table.slots) + index * sizeof(slot), sizeof(slot));
  return slot == 0;
}

void Report(FILE *stream, const KrWiringTable &table, uint32_t index) {
  if (table.members == nullptr)
    std::fprintf(stream, "%s is not installed\n", table.name);
  else
    std::fprintf(stream, "%s.%s is not installed\n", table.name, table.members[index]);
}

// Ends the process at once with the code of an abort, but without raising
// the signal: under wine that would start the debugger, which waits for
// ever without a console.
[[noreturn]] void Stop() {
  std::fflush(stderr);
  std::_Exit(134);
}

}  // namespace

KrWiringRegistration::KrWiringRegistration(KrWiringTable &x_table) {
  x_table.next = s_tables;
  s_tables = &x_table;
}

const KrWiringTable *KrWiringTables() { return s_tables; }

bool KrWiringCheck(FILE *stream) {
  std::vector<const KrWiringTable *> tables;
  for (const KrWiringTable *table = s_tables; table != nullptr; table = table->next) tables.push_back(table);
  std::sort(tables.begin(), tables.end(),
            [](const KrWiringTable *a, const KrWiringTable *b) { return std::strcmp(a->name, b->name) < 0; });
  bool complete = true;
  for (const KrWiringTable *table : tables) {
    for (uint32_t index = 0; index < table->count; ++index) {
      if (!IsEmpty(*table, index)) continue;
      Report(stream, *table, index);
      complete = false;
    }
  }
  return complete;
}

bool KrWiringCheckAtStartUp() {
  if (KrWiringCheck(stderr)) return true;
  std::fflush(stderr);
#ifdef NDEBUG
  return true;
#else
  return false;
#endif
}

void KrWiringCopySlots(void *x_to, const void *from, const void *which, size_t size, void *r_kept) {
  for (size_t offset = 0; offset + sizeof(uintptr_t) <= size; offset += sizeof(uintptr_t)) {
    uintptr_t slot;
    std::memcpy(&slot, static_cast<const char *>(which) + offset, sizeof(slot));
    if (slot == 0) continue;
    char *to = static_cast<char *>(x_to) + offset;
    if (r_kept != nullptr) std::memcpy(static_cast<char *>(r_kept) + offset, to, sizeof(slot));
    std::memcpy(to, static_cast<const char *>(from) + offset, sizeof(slot));
  }
}

void KrWiringMissing(const void *slot) {
  const uintptr_t address = reinterpret_cast<uintptr_t>(slot);
  for (const KrWiringTable *table = s_tables; table != nullptr; table = table->next) {
    const uintptr_t begin = reinterpret_cast<uintptr_t>(table->slots);
    if (address < begin || address >= begin + table->count * sizeof(void *)) continue;
    Report(stderr, *table, uint32_t((address - begin) / sizeof(void *)));
    Stop();
  }
  std::fputs("a hook that no table registered is not installed\n", stderr);
  Stop();
}
