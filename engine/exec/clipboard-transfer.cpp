// The Windows forms of file lists, HTML and bitmaps on the clipboard, and
// their readers. DROPFILES, the "HTML Format" header and bitmap headers come
// from any program, so every offset and count is checked against the bytes
// there are before anything is read or allocated.
#include "engine/exec/clipboard-transfer.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/images/image-bitmap.h"
#include "engine/runtime/system-interface.h"
#include "engine/win32/bitmap-conversions.h"

namespace {

// Assembles the value byte by byte, low byte first, so the bytes need no alignment. There is no
// bounds check here: callers make sure four bytes are present.
uint32_t ReadU32(const uint8_t *bytes) {
  return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

void PutU32(uint8_t *bytes, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) *bytes++ = uint8_t(value >> shift);
}

void PutU16(uint8_t *bytes, uint16_t value) {
  bytes[0] = uint8_t(value);
  bytes[1] = uint8_t(value >> 8);
}

// Answers null both for a count beyond 32 bits and when the data cannot be created, so the
// encoders can return its result directly.
__KrData *MakeData(const void *bytes, size_t count) {
  __KrData *made = nullptr;
  if (count > UINT32_MAX || !KrDataCreateWithBytes(bytes, uint32_t(count), made)) return nullptr;
  return made;
}

constexpr uint32_t kDropFilesSize = 20;
constexpr uint32_t kBmpFileHeaderSize = 14;

}  // namespace

// Lays out a 20-byte header, then the paths as UTF-16LE with each newline turned into a NUL. Text
// of 3 units such as "a", newline, "b" gives 20 + (3 + 2) * 2 = 30 bytes.
__KrData *KrClipboardEncodeFileList(__KrString *text) {
  if (text == nullptr) return nullptr;
  const uint32_t length = KrStringGetLength(text);
  // The zero fill supplies the two closing NULs, and the header fields not written below stay
  // zero.
  std::string block(kDropFilesSize + (size_t(length) + 2) * 2, '\0');
  auto *bytes = reinterpret_cast<uint8_t *>(block.data());
  // The first field says where the list begins; the one at byte 16 marks it as wide characters.
  // KrClipboardDecodeFileList reads the same two.
  PutU32(bytes, kDropFilesSize);
  PutU32(bytes + 16, 1);
  const char16_t *chars = KrStringGetCharPtr(text);
  for (uint32_t index = 0; index < length; ++index) {
    const char16_t unit = chars[index] == u'\n' ? u'\0' : chars[index];
    PutU16(bytes + kDropFilesSize + index * 2, unit);
  }
  return MakeData(block.data(), block.size());
}

__KrString *KrClipboardDecodeFileList(__KrData *data, KrSystemInterface &system) {
  if (data == nullptr) return nullptr;
  const uint32_t size = KrDataGetLength(data);
  const uint8_t *bytes = KrDataGetBytePtr(data);
  // Must come before the reads below, which reach byte 19 of the header.
  if (size < kDropFilesSize) return nullptr;
  const uint32_t offset = ReadU32(bytes);
  const bool wide = ReadU32(bytes + 16) != 0;
  const uint32_t unit_size = wide ? 2 : 1;
  if (offset > size) return nullptr;
  // The list ends at the second of two NULs in a row; a list that runs off
  // the end of the data is malformed.
  const uint32_t available = (size - offset) / unit_size;
  // The index counts units, not bytes, and must stay below available; an odd last byte of a wide
  // list is left out of that count.
  auto unit_at = [&](uint32_t index) -> uint16_t {
    const uint8_t *at = bytes + offset + size_t(index) * unit_size;
    return wide ? uint16_t(at[0] | at[1] << 8) : at[0];
  };
  uint32_t count = 0;
  bool after_nul = false;
  // Stops with count at the second NUL, so the first one stays in the list. For "a", NUL, "b",
  // NUL, NUL it stops at 4.
  for (;; ++count) {
    if (count >= available) return nullptr;
    const bool nul = unit_at(count) == 0;
    if (nul && after_nul) break;
    after_nul = nul;
  }
  __KrString *decoded = nullptr;
  if (!KrStringCreateWithBytes(bytes + offset, count * unit_size, wide ? kKrStringEncodingUTF16LE : kKrStringEncodingNative,
                               false, decoded))
    return nullptr;
  KrAutoValue<__KrString> list(decoded);
  const uint32_t length = KrStringGetLength(list.get());
  const char16_t *chars = KrStringGetCharPtr(list.get());
  std::u16string joined;
  uint32_t start = 0;
  // Runs one past the last unit so that a path with no NUL after it is still closed off.
  for (uint32_t index = 0; index <= length; ++index) {
    if (index < length && chars[index] != u'\0') continue;
    // Empty entries add nothing, which also covers the end of the list right after its last NUL.
    if (index > start) {
      __KrString *native = nullptr;
      __KrString *path = nullptr;
      if (!KrStringCreateWithChars(chars + start, index - start, native)) return nullptr;
      const bool converted = system.pathFromNative(native, path);
      KrValueRelease(native);
      // One path that cannot be converted fails the whole list instead of shortening it.
      if (!converted) return nullptr;
      if (!joined.empty()) joined += u'\n';
      joined.append(KrStringGetCharPtr(path), KrStringGetLength(path));
      KrValueRelease(path);
    }
    start = index + 1;
  }
  __KrString *paths = nullptr;
  if (!KrStringCreateWithChars(joined.data(), uint32_t(joined.size()), paths)) return nullptr;
  return paths;
}

namespace {

constexpr char kHtmlPrefix[] = "<html><body><!--StartFragment -->";
constexpr char kHtmlSuffix[] = "<!--EndFragment --></body></html>";
// The exact length of the header text with its four ten-digit offsets. Any change to the format
// string has to change this too, or every offset written is off.
constexpr uint32_t kHtmlHeaderSize = 105;
constexpr uint32_t kHtmlAffixSize = sizeof kHtmlPrefix - 1;
static_assert(sizeof kHtmlPrefix - 1 == 33 && sizeof kHtmlSuffix - 1 == 33);

// A header value as an unsigned number: digits only, within 32 bits.
bool ParseOffset(const uint8_t *chars, uint32_t count, uint32_t &r_value) {
  if (count == 0) return false;
  uint64_t value = 0;
  for (uint32_t index = 0; index < count; ++index) {
    if (chars[index] < '0' || chars[index] > '9') return false;
    value = value * 10 + uint32_t(chars[index] - '0');
    // Checked at each digit, so the 64-bit value cannot wrap however long the run of digits.
    if (value > UINT32_MAX) return false;
  }
  r_value = uint32_t(value);
  return true;
}

// Only the key is folded to lower case, so the name must be passed in lower case.
bool KeyIs(const uint8_t *key, uint32_t count, const char *name) {
  if (strlen(name) != count) return false;
  for (uint32_t index = 0; index < count; ++index) {
    uint8_t unit = key[index];
    if (unit >= 'A' && unit <= 'Z') unit = uint8_t(unit - 'A' + 'a');
    if (unit != uint8_t(name[index])) return false;
  }
  return true;
}

}  // namespace

// Offsets count from the start of the header. For 10 bytes of HTML: StartHTML 105, StartFragment
// 138, EndFragment 148, EndHTML 181.
__KrData *KrClipboardEncodeHtml(__KrData *html) {
  if (html == nullptr) return nullptr;
  const uint32_t length = KrDataGetLength(html);
  // Leaves room for the header and both affixes, so none of the sums below can wrap.
  if (length > UINT32_MAX - kHtmlHeaderSize - 2 * kHtmlAffixSize) return nullptr;
  char header[kHtmlHeaderSize + 1];
  snprintf(header, sizeof header,
           "Version:0.9\r\nStartHTML:%010u\r\nEndHTML:%010u\r\nStartFragment:%010u\r\nEndFragment:%010u\r\n",
           kHtmlHeaderSize, length + kHtmlHeaderSize + 2 * kHtmlAffixSize, kHtmlHeaderSize + kHtmlAffixSize,
           length + kHtmlHeaderSize + kHtmlAffixSize);
  std::string form(header, kHtmlHeaderSize);
  form += kHtmlPrefix;
  form.append(reinterpret_cast<const char *>(KrDataGetBytePtr(html)), length);
  form += kHtmlSuffix;
  return MakeData(form.data(), form.size());
}

// Reads "key:value" lines until one has no colon or a '<' comes before it, then cuts out StartHTML
// to EndHTML. The fragment offsets are ignored, so a form from KrClipboardEncodeHtml comes back
// with its prefix and suffix.
__KrData *KrClipboardDecodeHtml(__KrData *data) {
  if (data == nullptr) return nullptr;
  const uint32_t size = KrDataGetLength(data);
  const uint8_t *bytes = KrDataGetBytePtr(data);
  uint32_t start = 0, end = 0;
  bool has_start = false, has_end = false;
  uint32_t at = 0;
  while (at < size) {
    const uint32_t key = at;
    while (at < size && bytes[at] != ':' && bytes[at] != '\n' && bytes[at] != '\r' && bytes[at] != '<') ++at;
    if (at == size || bytes[at] != ':') break;
    const uint32_t key_count = at - key;
    const uint32_t value = ++at;
    while (at < size && bytes[at] != '\r' && bytes[at] != '\n') ++at;
    if (at == size) break;
    const uint32_t value_count = at - value;
    // CR LF counts as one line end; a leftover LF would look like a line without a colon and stop
    // the scan.
    if (bytes[at] == '\r' && at + 1 < size && bytes[at + 1] == '\n') ++at;
    ++at;
    uint32_t number = 0;
    const bool parsed = ParseOffset(bytes + value, value_count, number);
    // Unknown keys and values that are not plain numbers, such as -1, are passed over; a repeated
    // key takes its last valid value.
    if (KeyIs(bytes + key, key_count, "starthtml") && parsed) {
      start = number;
      has_start = true;
    } else if (KeyIs(bytes + key, key_count, "endhtml") && parsed) {
      end = number;
      has_end = true;
    }
  }
  // Without both offsets the answer is empty data, not null.
  if (!has_start || !has_end) return KrValueRetain(kKrEmptyData);
  // The end is clamped first and the start to it, so the length below cannot go negative: offsets
  // 120 and 150 in 100 bytes both become 100.
  if (end > size) end = size;
  if (start > end) start = end;
  return MakeData(bytes + start, end - start);
}

// Drops the 14-byte file header without checking its contents; a file with nothing after it gives
// empty data.
__KrData *KrClipboardEncodeBmp(__KrData *file) {
  if (file == nullptr) return nullptr;
  const uint32_t size = KrDataGetLength(file);
  if (size <= kBmpFileHeaderSize) return KrValueRetain(kKrEmptyData);
  return MakeData(KrDataGetBytePtr(file) + kBmpFileHeaderSize, size - kBmpFileHeaderSize);
}

// Puts a file header back in front of the bitmap, working out the pixel offset it needs. An 8-bit
// image with a 40-byte header and no colour count gives 14 + 40 + 1024 = 1078.
__KrData *KrClipboardDecodeBmp(__KrData *dib) {
  if (dib == nullptr) return nullptr;
  const uint32_t size = KrDataGetLength(dib);
  const uint8_t *bytes = KrDataGetBytePtr(dib);
  // Four bytes are needed to read the header size, and the upper limit keeps the file size written
  // below within 32 bits.
  if (size < 4 || size > UINT32_MAX - kBmpFileHeaderSize) return nullptr;
  // Where the pixels start: after the header, the masks that follow a
  // BITMAPINFOHEADER with bit fields, and the colour table.
  const uint32_t header = ReadU32(bytes);
  // Kept in 64 bits because the header size and colour count come from the data and could wrap a
  // 32-bit sum.
  uint64_t offset = uint64_t(kBmpFileHeaderSize) + header;
  if (header == 12) {
    if (size < 12) return nullptr;
    const uint16_t bits = uint16_t(bytes[10] | bytes[11] << 8);
    // This header's colours take three bytes each: 4 bits give 3 << 4 = 48 bytes. The depth test
    // also keeps the shift small.
    if (bits <= 8) offset += 3u << bits;
  } else if (header == 40 || header == 52 || header == 56 || header == 108 || header == 124) {
    if (size < 40) return nullptr;
    const uint16_t bits = uint16_t(bytes[14] | bytes[15] << 8);
    const uint32_t compression = ReadU32(bytes + 16);
    const uint32_t used = ReadU32(bytes + 32);
    // Only the 40-byte header has its masks after it, three or four of four bytes each; the longer
    // ones hold them inside and add nothing.
    if (header == 40 && compression == 3) offset += 12;
    if (header == 40 && compression == 6) offset += 16;
    // A stated colour count wins at any depth; zero means a full table, and only up to 8 bits.
    if (used != 0) offset += uint64_t(used) * 4;
    else if (bits <= 8) offset += 4u << bits;
  } else {
    return nullptr;
  }
  // Both sides include the file header. An offset exactly at the end passes.
  if (offset > uint64_t(size) + kBmpFileHeaderSize) return nullptr;
  std::string file(kBmpFileHeaderSize, '\0');
  auto *head = reinterpret_cast<uint8_t *>(file.data());
  head[0] = 'B';
  head[1] = 'M';
  PutU32(head + 2, size + kBmpFileHeaderSize);
  PutU32(head + 10, uint32_t(offset));
  file.append(reinterpret_cast<const char *>(bytes), size);
  return MakeData(file.data(), file.size());
}

// Null when the conversion fails or the data cannot be made; the caller cannot tell which.
__KrData *KrClipboardMakeDibV5(const KrImageBitmap &bitmap) {
  std::vector<uint8_t> dib;
  if (!KrBitmapDIBV5Bytes(&bitmap, dib)) return nullptr;
  return MakeData(dib.data(), dib.size());
}
