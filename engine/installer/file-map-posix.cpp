// Read-only file mapping on POSIX systems: the descriptor is closed once the
// mapping exists, which keeps the pages readable until the unmap.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/installer/file-map.h"
#include "foundation/memory.h"

struct KrFileMapping {
  void *view;
  size_t length;
};

bool KrFileMapReadOnly(const char *path, KrFileMapping *&r_mapping, const uint8_t *&r_data, uint32_t &r_size) {
  int descriptor = open(path, O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return false;
  struct stat status;
  void *view = MAP_FAILED;
  bool fits = fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && status.st_size <= 0xFFFFFFFF;
  if (fits && status.st_size > 0) view = mmap(nullptr, status.st_size, PROT_READ, MAP_PRIVATE, descriptor, 0);
  close(descriptor);
  if (!fits || (status.st_size > 0 && view == MAP_FAILED)) return false;
  KrFileMapping *mapping;
  if (!KrMemoryNew(mapping)) {
    if (view != MAP_FAILED) munmap(view, status.st_size);
    return false;
  }
  mapping->view = view == MAP_FAILED ? nullptr : view;
  mapping->length = status.st_size;
  r_mapping = mapping;
  r_data = static_cast<const uint8_t *>(mapping->view);
  r_size = static_cast<uint32_t>(status.st_size);
  return true;
}

void KrFileUnmap(KrFileMapping *mapping) {
  if (mapping == nullptr) return;
  if (mapping->view != nullptr) munmap(mapping->view, mapping->length);
  KrMemoryDelete(mapping);
}
