// The open-process table's storage.
#include "engine/runtime/system-processes.h"

#include <new>

#include "engine/runtime/stream.h"

KrProcessEntry *KrProcesses = nullptr;
uint16_t KrProcessCount = 0;
__KrString *KrShellCommand = nullptr;
bool KrShellDone = false;

namespace {

uint16_t g_capacity = 0;

void CloseStreams(KrProcessEntry &entry) {
  if (entry.read_stream != nullptr) entry.read_stream->close();
  if (entry.write_stream != nullptr && entry.write_stream != entry.read_stream) entry.write_stream->close();
  entry.read_stream = nullptr;
  entry.write_stream = nullptr;
}

}  // namespace

bool KrOpenProcessesAppend(const KrProcessEntry &entry) {
  if (KrProcessCount == UINT16_MAX) return false;
  if (KrProcessCount == g_capacity) {
    uint32_t capacity = g_capacity == 0 ? 4 : uint32_t(g_capacity) * 2;
    if (capacity > UINT16_MAX) capacity = UINT16_MAX;
    auto *grown = new (std::nothrow) KrProcessEntry[capacity];
    if (grown == nullptr) return false;
    for (uint16_t i = 0; i < KrProcessCount; ++i) grown[i] = KrProcesses[i];
    delete[] KrProcesses;
    KrProcesses = grown;
    g_capacity = uint16_t(capacity);
  }
  KrProcesses[KrProcessCount++] = entry;
  return true;
}

void KrOpenProcessesRemove(uint16_t index) {
  if (index >= KrProcessCount) return;
  CloseStreams(KrProcesses[index]);
  KrValueRelease(KrProcesses[index].name);
  for (uint16_t i = index + 1; i < KrProcessCount; ++i) KrProcesses[i - 1] = KrProcesses[i];
  --KrProcessCount;
}

bool KrOpenProcessOutputDrained(const KrProcessEntry &entry) {
  return entry.read_stream == nullptr || entry.read_stream->tell() >= entry.read_stream->getFileSize();
}

void KrOpenProcessesClear() {
  while (KrProcessCount != 0) KrOpenProcessesRemove(KrProcessCount - 1);
  delete[] KrProcesses;
  KrProcesses = nullptr;
  g_capacity = 0;
}
