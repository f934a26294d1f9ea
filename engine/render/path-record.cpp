// The path record itself: one allocation holding the header, the command
// bytes and the points, shared by reference count, and the cached records the
// shape builders rebuild in place.
#include <cassert>
#include <cstring>

#include "engine/render/path-record.h"
#include "foundation/memory.h"

namespace {

// Room for the commands and the end byte, rounded up so that the points after
// them stay aligned.
size_t CommandRoom(uint32_t command_count) { return (size_t(command_count) + 1 + 3) & ~size_t(3); }

// The empty path lives as long as the program and is never freed: its own
// reference keeps the count above 0.
struct EmptyPath {
  KrPath path;
  alignas(int32_t) uint8_t storage[4];
};
EmptyPath s_empty = {{1, s_empty.storage, reinterpret_cast<int32_t *>(s_empty.storage + 4)}, {0, 0, 0, 0}};

}  // namespace

void KrPathRetain(KrPath *path) {
  if (path != nullptr) ++path->references;
}

void KrPathRelease(KrPath *path) {
  if (path == nullptr) return;
  assert(path->references > 0);
  if (--path->references > 0) return;
  assert(path != &s_empty.path);
  KrMemoryDeallocate(path);
}

bool KrPathCreateWithCapacity(uint32_t command_count, uint32_t point_count, KrPath *&r_path) {
  const size_t room = CommandRoom(command_count);
  void *block;
  if (!KrMemoryAllocate(sizeof(KrPath) + room + size_t(point_count) * 2 * sizeof(int32_t), block)) return false;
  KrPath *path = static_cast<KrPath *>(block);
  path->references = 1;
  path->commands = reinterpret_cast<uint8_t *>(path + 1);
  path->points = reinterpret_cast<int32_t *>(path->commands + room);
  path->commands[0] = kKrPathCommandEnd;
  r_path = path;
  return true;
}

bool KrPathCreateWithCopy(const uint8_t *commands, uint32_t command_count, const int32_t *points,
                          uint32_t point_count, KrPath *&r_path) {
  KrPath *path;
  if (!KrPathCreateWithCapacity(command_count, point_count, path)) return false;
  if (command_count != 0) std::memcpy(path->commands, commands, command_count);
  path->commands[command_count] = kKrPathCommandEnd;
  if (point_count != 0) std::memcpy(path->points, points, size_t(point_count) * 2 * sizeof(int32_t));
  r_path = path;
  return true;
}

KrPath *KrPathGetEmpty() {
  KrPathRetain(&s_empty.path);
  return &s_empty.path;
}

void KrPathCountElements(const KrPath *path, uint32_t &r_command_count, uint32_t &r_point_count) {
  static const uint8_t kPointsOf[] = {0, 1, 1, 3, 2, 0};
  uint32_t commands = 0, points = 0;
  for (; path->commands[commands] != kKrPathCommandEnd; ++commands) {
    const uint8_t command = path->commands[commands];
    if (command < sizeof kPointsOf) points += kPointsOf[command];
  }
  r_command_count = commands + 1;
  r_point_count = points;
}

bool KrPathCacheAcquire(KrPath *&x_slot, uint32_t command_count, uint32_t point_count, KrPath *&r_path) {
  if (x_slot != nullptr && x_slot->references >= 2) {
    KrPathRelease(x_slot);
    x_slot = nullptr;
  }
  if (x_slot == nullptr && !KrPathCreateWithCapacity(command_count, point_count, x_slot)) return false;
  KrPathRetain(x_slot);
  r_path = x_slot;
  return true;
}
