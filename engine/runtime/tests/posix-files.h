// Files and pipes over POSIX descriptors for tests that read and write real
// files through the engine's streams, standing in for the platform's handles.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

#include "engine/runtime/stream.h"
#include "engine/runtime/system.h"
#include "foundation/string.h"

// A descriptor as a file handle; `piece` caps each read, as a platform may
// deliver less than was asked.
class KrPosixHandle : public KrFileHandle {
 public:
  KrPosixHandle(int descriptor, bool pipe, uint32_t piece = UINT32_MAX)
      : descriptor_(descriptor), pipe_(pipe), piece_(piece) {}

  bool read(void *buffer, uint32_t count, uint32_t &r_count) override {
    // Asks for at most piece_ bytes. With a piece of 3, a request for 8 takes three calls giving
    // 3, 3 and 2, so a caller that wants them all must loop. At the end of a file the call still
    // succeeds, with r_count 0.
    ssize_t got = ::read(descriptor_, buffer, std::min(count, piece_));
    if (got < 0) return false;
    r_count = uint32_t(got);
    return true;
  }
  bool write(const void *buffer, uint32_t count, uint32_t &r_count) override {
    ssize_t put = ::write(descriptor_, buffer, count);
    if (put < 0) return false;
    r_count = uint32_t(put);
    return true;
  }
  bool seek(int64_t offset, int32_t origin) override {
    // An origin that is neither the start nor the end counts from the current position.
    int whence = origin == kKrStreamFromStart ? SEEK_SET : origin == kKrStreamFromEnd ? SEEK_END : SEEK_CUR;
    return lseek(descriptor_, offset, whence) != -1;
  }
  bool tell(uint64_t &r_position) override {
    off_t position = lseek(descriptor_, 0, SEEK_CUR);
    if (position < 0) return false;
    r_position = uint64_t(position);
    return true;
  }
  // Succeeds for regular files only; a pipe has no size to report.
  bool getSize(uint64_t &r_size) override {
    struct stat status;
    if (fstat(descriptor_, &status) != 0 || !S_ISREG(status.st_mode)) return false;
    r_size = uint64_t(status.st_size);
    return true;
  }
  // Cuts the file at the descriptor's own position, so the caller has to seek there first. The
  // position does not move.
  bool truncate() override {
    off_t position = lseek(descriptor_, 0, SEEK_CUR);
    return position >= 0 && ftruncate(descriptor_, position) == 0;
  }
  // fsync fails on a pipe, so a pipe reports success without the call.
  bool flush() override { return pipe_ || fsync(descriptor_) == 0; }
  bool isPipe() override { return pipe_; }
  void *getNative() override { return reinterpret_cast<void *>(intptr_t{descriptor_}); }
  // Frees the handle as well: it must have come from new, and nothing may use it after this call.
  void close() override {
    ::close(descriptor_);
    delete this;
  }

 private:
  int descriptor_;
  bool pipe_;
  uint32_t piece_;
};

// A system object over POSIX files: paths are native as they stand, and
// every open is recorded.
class KrPosixSystem : public KrSystemInterface {
 public:
  bool pathToNative(__KrString *path, __KrString *&r_native) override { return Copy(path, r_native); }
  bool pathFromNative(__KrString *native, __KrString *&r_path) override { return Copy(native, r_path); }
  bool resolvePath(__KrString *path, __KrString *&r_resolved) override { return Copy(path, r_resolved); }
  KrStream *openFileOrDevice(__KrString *path, uint32_t mode, bool map) override {
    mapped = map;
    return Open(path, mode);
  }
  KrStream *openFileMapped(__KrString *path, uint32_t mode) override {
    mapped = true;
    return Open(path, mode);
  }
  KrStream *openFile(__KrString *path, uint32_t mode) override { return openFileOrDevice(path, mode, false); }

  // Whether the latest open asked for mapping. It is only a record, as both kinds of open give the
  // same descriptor stream.
  bool mapped = false;

 private:
  // Hands out a further reference to the same string, which the receiver has to release.
  static bool Copy(__KrString *from, __KrString *&r_to) {
    r_to = KrValueRetain(from);
    return true;
  }
  static KrStream *Open(__KrString *path, uint32_t mode) {
    // Indexed by the mode, which must be 0 to 4. Only the first entry lacks O_CREAT, so the others
    // create a missing file. None has O_APPEND, so whoever opens the stream must seek to the end
    // to append.
    static const int kFlags[] = {O_RDONLY, O_WRONLY | O_CREAT | O_TRUNC, O_RDWR | O_CREAT, O_WRONLY | O_CREAT,
                                 O_RDWR | O_CREAT | O_TRUNC};
    int descriptor = open(KrStringGetCString(path), kFlags[mode], 0600);
    return descriptor < 0 ? nullptr : KrFileStreamCreate(new KrPosixHandle(descriptor, false));
  }
};
