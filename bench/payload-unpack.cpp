// payload-unpack ARCHIVE FOLDER: extracts every member of a payload archive
// into the folder through the payload reader, as the installer does, so that
// a whole extraction can be timed as a process beside unzip. Members whose
// names end in "/" are folders; the folders on a member's path are made as
// needed. Exits 1, saying why, at the first failure.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/installer/file-map.h"
#include "engine/installer/payload-archive.h"
#include "foundation/foundation.h"

namespace {

bool CollectName(void *context, __KrString *name) {
  static_cast<std::vector<__KrString *> *>(context)->push_back(KrValueRetain(name));
  return true;
}

bool WriteChunk(void *context, const uint8_t *bytes, uint32_t length, uint32_t, uint32_t) {
  const int file = *static_cast<int *>(context);
  while (length > 0) {
    const ssize_t written = write(file, bytes, length);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    length -= static_cast<uint32_t>(written);
  }
  return true;
}

// Makes each folder of the path up to its last slash, remembering those
// made so that each is made once however the members are ordered.
bool MakeFolders(const std::string &path, std::unordered_set<std::string> &x_made) {
  const size_t end = path.rfind('/');
  if (end == std::string::npos || x_made.count(path.substr(0, end)) != 0) return true;
  for (size_t slash = path.find('/', 1); slash != std::string::npos && slash <= end; slash = path.find('/', slash + 1)) {
    const std::string folder = path.substr(0, slash);
    if (x_made.count(folder) != 0) continue;
    if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) return false;
    x_made.insert(folder);
  }
  return true;
}

bool Unpack(KrPayloadArchive *archive, const char *folder_path) {
  std::vector<__KrString *> names;
  __KrString *folder = nullptr;
  bool unpacked = KrPayloadArchiveForEachName(archive, CollectName, &names) &&
                  KrStringCreateWithCString(folder_path, folder);
  std::unordered_set<std::string> made;
  for (size_t i = 0; unpacked && i < names.size(); ++i) {
    __KrString *joined = nullptr;
    char *bytes = nullptr;
    unpacked = KrPayloadMemberPathJoin(folder, names[i], joined) && KrStringConvertToUTF8String(joined, bytes);
    const std::string path = unpacked ? bytes : "";
    KrMemoryDeallocate(bytes);
    KrValueRelease(joined);
    if (!unpacked) break;
    if (path.back() == '/') {
      unpacked = MakeFolders(path, made);
      continue;
    }
    int file = -1;
    unpacked = MakeFolders(path, made) && (file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)) >= 0;
    if (unpacked) unpacked = KrPayloadArchiveExtract(archive, names[i], WriteChunk, &file);
    if (file >= 0 && close(file) != 0) unpacked = false;
    if (!unpacked) std::fprintf(stderr, "payload-unpack: %s failed (reason %u)\n", path.c_str(), KrPayloadArchiveGetError());
  }
  for (__KrString *name : names) KrValueRelease(name);
  KrValueRelease(folder);
  return unpacked;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: payload-unpack ARCHIVE FOLDER\n");
    return 2;
  }
  if (!KrInitialize()) return 1;
  KrFileMapping *mapping = nullptr;
  const uint8_t *data;
  uint32_t size;
  KrPayloadArchive *archive = nullptr;
  bool unpacked = KrFileMapReadOnly(argv[1], mapping, data, size) && KrPayloadArchiveOpen(data, size, archive) &&
                  Unpack(archive, argv[2]);
  if (archive == nullptr) std::fprintf(stderr, "payload-unpack: %s does not open\n", argv[1]);
  KrPayloadArchiveClose(archive);
  KrFileUnmap(mapping);
  KrFinalize();
  return unpacked ? 0 : 1;
}
