// zip-extract ARCHIVE FOLDER: the least a Win32 program must do to install a
// ZIP archive, the floor that installer-bench holds the installer's headless
// install against under wine. Each member is inflated by zlib into memory
// and written with one CreateFileW, WriteFile and CloseHandle; the folders on
// a member's path are made once each. Nothing is staged, checked beyond its
// CRC-32 or flushed. Exits 1, saying why, at the first failure.
#include <windows.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

constexpr uint32_t kEndSignature = 0x06054B50;
constexpr uint32_t kCentralSignature = 0x02014B50;
constexpr uint32_t kLocalSignature = 0x04034B50;
constexpr uint32_t kEndSize = 22;
constexpr uint32_t kCentralSize = 46;
constexpr uint32_t kLocalSize = 30;

uint32_t Read16(const uint8_t *bytes) { return bytes[0] | uint32_t{bytes[1]} << 8; }
uint32_t Read32(const uint8_t *bytes) { return Read16(bytes) | Read16(bytes + 2) << 16; }

bool Fail(const char *what, const std::string &name) {
  std::fprintf(stderr, "zip-extract: %s: %s\n", name.c_str(), what);
  return false;
}

static_assert(sizeof(WCHAR) == sizeof(char16_t), "Windows wide text is UTF-16");

LPCWSTR Units(const std::u16string &text) { return reinterpret_cast<LPCWSTR>(text.c_str()); }

// UTF-8 to UTF-16, with the archive's slashes made Windows separators.
std::u16string Wide(const std::string &text) {
  const int count = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
  std::u16string wide(count, u'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), reinterpret_cast<LPWSTR>(wide.data()), count);
  for (char16_t &unit : wide)
    if (unit == u'/') unit = u'\\';
  return wide;
}

// A name that stays inside the folder: relative, no drive, no ".." and no
// separator of Windows' own.
bool NameStaysInside(const std::string &name) {
  if (name.empty() || name[0] == '/' || name.find_first_of("\\:") != std::string::npos) return false;
  for (size_t start = 0; start <= name.size();) {
    const size_t end = std::min(name.find('/', start), name.size());
    if (name.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}

// Makes each folder on the path up to its last separator, once however the
// members are ordered.
bool MakeFolders(const std::u16string &path, size_t top, std::unordered_set<std::u16string> &x_made) {
  const size_t end = path.rfind(u'\\');
  if (end == std::u16string::npos || end <= top || x_made.count(path.substr(0, end)) != 0) return true;
  for (size_t slash = path.find(u'\\', top + 1); slash != std::u16string::npos && slash <= end;
       slash = path.find(u'\\', slash + 1)) {
    const std::u16string folder = path.substr(0, slash);
    if (x_made.count(folder) != 0) continue;
    if (!CreateDirectoryW(Units(folder), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return false;
    x_made.insert(folder);
  }
  return true;
}

bool Inflate(const uint8_t *packed, uint32_t packed_size, std::vector<uint8_t> &x_bytes) {
  z_stream stream = {};
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return false;
  stream.next_in = const_cast<Bytef *>(packed);
  stream.avail_in = packed_size;
  stream.next_out = x_bytes.data();
  stream.avail_out = static_cast<uInt>(x_bytes.size());
  const int status = inflate(&stream, Z_FINISH);
  const bool whole = status == Z_STREAM_END && stream.avail_out == 0;
  inflateEnd(&stream);
  return whole;
}

bool WriteWhole(const std::u16string &path, const std::vector<uint8_t> &bytes) {
  HANDLE file = CreateFileW(Units(path), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr) && written == bytes.size();
  return CloseHandle(file) && ok;
}

// One member from its central entry: its data found through its local
// header, every offset checked against the archive's size.
bool ExtractMember(const uint8_t *zip, uint64_t size, const uint8_t *entry, const std::string &name,
                   const std::u16string &path) {
  const uint32_t method = Read16(entry + 10), crc = Read32(entry + 16);
  const uint32_t packed_size = Read32(entry + 20), unpacked_size = Read32(entry + 24);
  const uint64_t local = Read32(entry + 42);
  if (local + kLocalSize > size || Read32(zip + local) != kLocalSignature) return Fail("bad local header", name);
  const uint64_t data = local + kLocalSize + Read16(zip + local + 26) + Read16(zip + local + 28);
  if (data + packed_size > size) return Fail("data past the archive's end", name);
  // Deflate makes at most 1032 bytes of one, so no larger size is honest.
  if (method == 8 ? unpacked_size > (packed_size + uint64_t{1}) * 1032 : packed_size != unpacked_size)
    return Fail("sizes that its data cannot hold", name);
  std::vector<uint8_t> bytes(unpacked_size);
  if (method == 0)
    bytes.assign(zip + data, zip + data + packed_size);
  else if (method != 8 || !Inflate(zip + data, packed_size, bytes))
    return Fail("cannot be inflated", name);
  if (crc32(0, bytes.data(), static_cast<uInt>(bytes.size())) != crc) return Fail("CRC-32 mismatch", name);
  return WriteWhole(path, bytes) || Fail("cannot be written", name);
}

bool Extract(const uint8_t *zip, uint64_t size, const std::u16string &folder) {
  if (size < kEndSize) return Fail("no end record", "archive");
  uint64_t end = size - kEndSize;
  while (end > 0 && Read32(zip + end) != kEndSignature) --end;
  if (Read32(zip + end) != kEndSignature) return Fail("no end record", "archive");
  const uint32_t count = Read16(zip + end + 10);
  uint64_t at = Read32(zip + end + 16);
  std::unordered_set<std::u16string> made;
  for (uint32_t i = 0; i < count; ++i) {
    if (at + kCentralSize > size || Read32(zip + at) != kCentralSignature) return Fail("bad directory", "archive");
    const uint32_t name_length = Read16(zip + at + 28);
    const uint64_t next = at + kCentralSize + name_length + Read16(zip + at + 30) + Read16(zip + at + 32);
    if (next > size) return Fail("bad directory", "archive");
    const std::string name(reinterpret_cast<const char *>(zip + at + kCentralSize), name_length);
    if (!NameStaysInside(name)) return Fail("a name that leaves the folder", name);
    const std::u16string path = folder + u"\\" + Wide(name);
    if (!MakeFolders(path, folder.size(), made)) return Fail("its folder cannot be made", name);
    if (name.back() != '/' && !ExtractMember(zip, size, zip + at, name, path)) return false;
    at = next;
  }
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fputs("usage: zip-extract ARCHIVE FOLDER\n", stderr);
    return 1;
  }
  HANDLE file = CreateFileW(Units(Wide(argv[1])), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  LARGE_INTEGER size = {};
  if (file == INVALID_HANDLE_VALUE || !GetFileSizeEx(file, &size) || size.QuadPart == 0) {
    Fail("cannot be opened", argv[1]);
    return 1;
  }
  HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  const void *view = mapping != nullptr ? MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0) : nullptr;
  const bool extracted = view != nullptr
                             ? Extract(static_cast<const uint8_t *>(view), uint64_t(size.QuadPart), Wide(argv[2]))
                             : Fail("cannot be mapped", argv[1]);
  if (view != nullptr) UnmapViewOfFile(view);
  if (mapping != nullptr) CloseHandle(mapping);
  CloseHandle(file);
  return extracted ? 0 : 1;
}
