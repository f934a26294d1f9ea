// The open-process table's storage.
#include "engine/runtime/system-processes.h"

#include <new>

#include "engine/runtime/stream.h"

KrOpenProcess *KrOpenProcesses = nullptr;
uint16_t KrOpenProcessCount = 0;
__KrString *KrShellCommand = nullptr;
bool KrShellDone = false;

namespace {

uint16_t g_capacity = 0;

void CloseStreams(KrOpenProcess &entry) {
  if (entry.read_stream != nullptr) entry.read_stream->close();
  if (entry.write_stream != nullptr && entry.write_stream != entry.read_stream) entry.write_stream->close();
  entry.read_stream = nullptr;
  entry.write_stream = nullptr;
}

}  // namespace

bool KrOpenProcessesAppend(const KrOpenProcess &entry) {
  if (KrOpenProcessCount == UINT16_MAX) return false;
  if (KrOpenProcessCount == g_capacity) {
    uint32_t capacity = g_capacity == 0 ? 4 : uint32_t(g_capacity) * 2;
    if (capacity > UINT16_MAX) capacity = UINT16_MAX;
    auto *grown = new (std::nothrow) KrOpenProcess[capacity];
    if (grown == nullptr) return false;
    for (uint16_t i = 0; i < KrOpenProcessCount; ++i) grown[i] = KrOpenProcesses[i];
    delete[] KrOpenProcesses;
    KrOpenProcesses = grown;
    g_capacity = uint16_t(capacity);
  }
  KrOpenProcesses[KrOpenProcessCount++] = entry;
  return true;
}

void KrOpenProcessesRemove(uint16_t index) {
  if (index >= KrOpenProcessCount) return;
  CloseStreams(KrOpenProcesses[index]);
  KrValueRelease(KrOpenProcesses[index].name);
  for (uint16_t i = index + 1; i < KrOpenProcessCount; ++i) KrOpenProcesses[i - 1] = KrOpenProcesses[i];
  --KrOpenProcessCount;
}

bool KrOpenProcessOutputDrained(const KrOpenProcess &entry) {
  return entry.read_stream == nullptr || entry.read_stream->tell() >= entry.read_stream->getFileSize();
}

void KrOpenProcessesClear() {
  while (KrOpenProcessCount != 0) KrOpenProcessesRemove(KrOpenProcessCount - 1);
  delete[] KrOpenProcesses;
  KrOpenProcesses = nullptr;
  g_capacity = 0;
}
