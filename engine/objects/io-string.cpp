// The text primitives: legacy counted bytes (native, UTF-8, UTF-16 big-endian)
// and the versioned form with its compact length.
#include <cstring>

#include "engine/objects/io.h"
#include "engine/objects/object.h"
#include "engine/runtime/mode-hooks.h"
#include "foundation/memory.h"
#include "foundation/name.h"
#include "foundation/string.h"

namespace {

// Widens a count of one, two or four bytes to 32 bits. Any other length_kind consumes nothing and
// gives a count of zero with success, so the caller sees an empty string rather than an error.
KrIOStatus ReadCount(uint32_t &r_count, KrStream *stream, uint32_t length_kind) {
  r_count = 0;
  switch (length_kind) {
    case 1: {
      uint8_t count;
      KrIOStatus status = KrIOReadUInt8(count, stream);
      r_count = count;
      return status;
    }
    case 2: {
      uint16_t count;
      KrIOStatus status = KrIOReadUInt16(count, stream);
      r_count = count;
      return status;
    }
    case 4:
      return KrIOReadUInt32(r_count, stream);
    default:
      return kKrIOStatusSuccess;
  }
}

// Bytes owned by the foundation's allocator, freed unless taken.
struct OwnedBytes {
  char *bytes = nullptr;
  uint32_t length = 0;
  // Also runs with null, after take() or when a read gave no bytes.
  ~OwnedBytes() { KrMemoryDeallocate(bytes); }
  char *take() {
    char *taken = bytes;
    bytes = nullptr;
    return taken;
  }
};

// Both branches give the caller a reference to release: the shared empty string, retained, or a
// new string. Zero length is settled first because the bytes may then be null. The buffer stays
// with x_bytes.
KrIOStatus MakeString(OwnedBytes &x_bytes, KrStringEncoding encoding, __KrString *&r_string) {
  if (x_bytes.length == 0) {
    r_string = KrValueRetain(kKrEmptyString);
    return kKrIOStatusSuccess;
  }
  return KrStringCreateWithBytes(x_bytes.bytes, x_bytes.length, encoding, false, r_string) ? kKrIOStatusSuccess
                                                                                          : kKrIOStatusError;
}

// A null string skips the conversion and goes out as a zero count, just as empty text does. The
// conversion comes before any write, so text that cannot be converted leaves the stream untouched.
KrIOStatus WriteEncoded(__KrString *string, KrStringEncoding encoding, KrStream *stream, uint32_t length_kind) {
  unsigned char *bytes = nullptr;
  uint32_t length = 0;
  if (string != nullptr && !KrStringConvertToBytes(string, encoding, false, bytes, length)) return kKrIOStatusError;
  KrIOStatus status =
      KrIOWriteLegacyString(KrCStringView(reinterpret_cast<const char *>(bytes), length), stream, length_kind, true);
  KrMemoryDeallocate(bytes);
  return status;
}

// Consumes the caller's reference to the string whether or not the name is made, so a caller must
// not release it again.
KrIOStatus NameFromString(__KrString *string, __KrName *&r_name) {
  bool made = KrNameCreate(string, r_name);
  KrValueRelease(string);
  return made ? kKrIOStatusSuccess : kKrIOStatusError;
}

}  // namespace

KrIOStatus KrIOReadLegacyString(char *&r_bytes, uint32_t &r_length, KrStream *stream, uint32_t length_kind,
                                bool terminated, bool translate) {
  uint32_t count;
  KrIOStatus status = ReadCount(count, stream, length_kind);
  if (status != kKrIOStatusSuccess) return status;
  // A zero count has no terminator behind it; returning here also keeps the subtraction of one
  // below from wrapping.
  if (count == 0) {
    r_bytes = nullptr;
    r_length = 0;
    return kKrIOStatusSuccess;
  }
  OwnedBytes buffer;
  void *block;
  // The stored terminator is read into the buffer's last byte too.
  status = KrIOReadCounted(count, stream, block);
  if (status != kKrIOStatusSuccess) return status;
  buffer.bytes = static_cast<char *>(block);
  // A terminated count is one more than the text: "abc" is stored with count 4, giving length 3
  // and the zero at bytes[3]. A count of 1 gives length 0 with a one-byte buffer that still has to
  // be freed.
  buffer.length = terminated ? count - 1 : count;
  // Whatever byte the file holds there, the text ends at its length.
  if (terminated) buffer.bytes[buffer.length] = '\0';
  // The table works byte by byte, so the UTF-8 and UTF-16 readers pass translate as false; it
  // would corrupt their text.
  if (KrReadingMacCharset && translate) KrCharsetMacToNative(buffer.bytes, buffer.length);
  r_length = buffer.length;
  r_bytes = buffer.take();
  return kKrIOStatusSuccess;
}

KrIOStatus KrIOWriteLegacyString(KrCStringView bytes, KrStream *stream, uint32_t length_kind, bool terminated) {
  uint32_t extra = terminated ? 1 : 0;
  // Empty text is a zero count alone, without a terminator, which is what the reader's early
  // return expects. Otherwise the count includes the terminator.
  uint32_t field = bytes.length == 0 ? 0 : bytes.length + extra;
  KrIOStatus status;
  switch (length_kind) {
    case 1:
      // Text too long for the count is cut, not refused: 300 bytes with a terminator make 301,
      // clamped to 255, so 254 bytes of text and the zero follow. The cut ignores character
      // boundaries, so a caller that needs whole characters must shorten the text first.
      if (field > 255) field = 255;
      status = KrIOWriteUInt8(static_cast<uint8_t>(field), stream);
      break;
    case 2:
      if (field > 65535) field = 65535;
      status = KrIOWriteUInt16(static_cast<uint16_t>(field), stream);
      break;
    case 4:
      status = KrIOWriteUInt32(field, stream);
      break;
    default:
      // Matches ReadCount: for any other length_kind neither count nor text is written, and the
      // call succeeds.
      return kKrIOStatusSuccess;
  }
  if (status != kKrIOStatusSuccess || field == 0) return status;
  // Uses the field and not bytes.length, because the clamp may have shortened the text.
  status = KrIOWriteBytes(bytes.data, 1, field - extra, stream);
  if (status != kKrIOStatusSuccess || !terminated) return status;
  return KrIOWriteUInt8(0, stream);
}

// The length is dropped, so a zero byte inside the text ends it for the caller. r_text is set only
// on success.
KrIOStatus KrIOReadCString(char *&r_text, KrStream *stream, uint32_t length_kind) {
  uint32_t length;
  return KrIOReadLegacyString(r_text, length, stream, length_kind, true, true);
}

KrIOStatus KrIOWriteCString(const char *text, KrStream *stream, uint32_t length_kind) {
  return KrIOWriteLegacyString(KrCStringView(text), stream, length_kind, true);
}

KrIOStatus KrIOSkipCString(KrStream *stream, uint32_t length_kind) {
  // Starts as null because a failed read leaves it unset, and it is freed on either outcome.
  char *text = nullptr;
  KrIOStatus status = KrIOReadCString(text, stream, length_kind);
  KrMemoryDeallocate(text);
  return status;
}

KrIOStatus KrIOReadLegacyStringUTF8(__KrString *&r_string, KrStream *stream, uint32_t length_kind) {
  OwnedBytes bytes;
  KrIOStatus status = KrIOReadLegacyString(bytes.bytes, bytes.length, stream, length_kind, true, false);
  if (status != kKrIOStatusSuccess) return status;
  // The text ends at its first zero byte.
  uint32_t length = 0;
  while (length < bytes.length && bytes.bytes[length] != '\0') ++length;
  // Only the length shrinks; the whole buffer is still freed. Text that starts with a zero byte
  // becomes the empty string.
  bytes.length = length;
  return MakeString(bytes, kKrStringEncodingUTF8, r_string);
}

// The first character is enough to decide, since the writer cuts at the first zero: a text
// starting with zero would be written as empty, while "a", zero, "b" is written as "a".
bool KrIOLegacyStringUTF8HoldsText(__KrString *string) {
  return string != nullptr && KrStringGetLength(string) != 0 && KrStringGetCharAtIndex(string, 0) != 0;
}

// The bytes written stop where a reader stops, so that the text reads back
// as it was written.
KrIOStatus KrIOWriteLegacyStringUTF8(__KrString *string, KrStream *stream, uint32_t length_kind) {
  unsigned char *bytes = nullptr;
  uint32_t length = 0;
  if (string != nullptr && !KrStringConvertToBytes(string, kKrStringEncodingUTF8, false, bytes, length))
    return kKrIOStatusError;
  if (const void *zero = length != 0 ? std::memchr(bytes, 0, length) : nullptr)
    length = static_cast<uint32_t>(static_cast<const unsigned char *>(zero) - bytes);
  // Leaves one unit of the count for the terminator, so that KrIOWriteLegacyString has nothing to
  // clamp and cannot split a character. For a four-byte count the room is the length itself and
  // nothing is cut.
  const uint32_t room = length_kind == 1 ? 254 : length_kind == 2 ? 65534 : length;
  if (length > room) {
    // bytes[length] is the first byte dropped; while it is a continuation byte, the cut lies
    // inside a character. With room 254 and a two-byte character at offsets 253 and 254, length
    // steps back to 253, where the lead byte stops the loop and the whole character is dropped.
    length = room;
    while (length > 0 && (bytes[length] & 0xC0) == 0x80) --length;
  }
  KrIOStatus status =
      KrIOWriteLegacyString(KrCStringView(reinterpret_cast<const char *>(bytes), length), stream, length_kind, true);
  KrMemoryDeallocate(bytes);
  return status;
}

KrIOStatus KrIOReadLegacyStringEncoded(__KrString *&r_string, KrStream *stream, bool unicode, uint32_t length_kind) {
  OwnedBytes bytes;
  KrIOStatus status = KrIOReadLegacyString(bytes.bytes, bytes.length, stream, length_kind, true, !unicode);
  if (status != kKrIOStatusSuccess) return status;
  // A stray odd byte cannot be a UTF-16 unit.
  if (unicode) bytes.length &= ~1u;
  return MakeString(bytes, unicode ? kKrStringEncodingUTF16BE : kKrStringEncodingNative, r_string);
}

KrIOStatus KrIOWriteLegacyStringEncoded(__KrString *string, KrStream *stream, bool unicode, uint32_t length_kind) {
  return WriteEncoded(string, unicode ? kKrStringEncodingUTF16BE : kKrStringEncodingNative, stream, length_kind);
}

KrIOStatus KrIOReadLegacyName(__KrName *&r_name, KrStream *stream, bool unicode, uint32_t length_kind) {
  __KrString *string;
  KrIOStatus status = KrIOReadLegacyStringEncoded(string, stream, unicode, length_kind);
  if (status != kKrIOStatusSuccess) return status;
  return NameFromString(string, r_name);
}

KrIOStatus KrIOWriteLegacyName(__KrName *name, KrStream *stream, bool unicode, uint32_t length_kind) {
  return KrIOWriteLegacyStringEncoded(KrNameGetString(name), stream, unicode, length_kind);
}

// With unicode, length_kind is ignored and a failure of either step comes back as
// kKrIOStatusError. The legacy branch passes on the status it got.
KrIOStatus KrIOReadString(__KrString *&r_string, KrStream *stream, bool unicode, uint32_t length_kind) {
  if (!unicode) return KrIOReadLegacyStringEncoded(r_string, stream, false, length_kind);
  uint32_t length;
  if (KrIOReadCompactUInt32(length, stream) != kKrIOStatusSuccess) return kKrIOStatusError;
  return KrModeStreamReadString(r_string, length, stream) == kKrIOStatusSuccess ? kKrIOStatusSuccess
                                                                                : kKrIOStatusError;
}

// The compact form has no terminator and no cut: zero bytes inside the text are counted and
// written like the rest. The length is in UTF-8 bytes, not characters.
KrIOStatus KrIOWriteString(__KrString *string, KrStream *stream, bool unicode, uint32_t length_kind) {
  if (!unicode) return KrIOWriteLegacyStringEncoded(string, stream, false, length_kind);
  char *bytes = nullptr;
  uint32_t length = 0;
  if (string != nullptr && !KrStringConvertToUTF8(string, bytes, length)) return kKrIOStatusError;
  KrIOStatus status = KrIOWriteCompactUInt32(length, stream);
  if (status == kKrIOStatusSuccess && length > 0) status = KrIOWriteBytes(bytes, 1, length, stream);
  KrMemoryDeallocate(bytes);
  return status;
}

// The reference from KrIOReadString passes to NameFromString, which releases it.
KrIOStatus KrIOReadName(__KrName *&r_name, KrStream *stream, bool unicode, uint32_t length_kind) {
  __KrString *string;
  KrIOStatus status = KrIOReadString(string, stream, unicode, length_kind);
  if (status != kKrIOStatusSuccess) return status;
  return NameFromString(string, r_name);
}

KrIOStatus KrIOWriteName(__KrName *name, KrStream *stream, bool unicode, uint32_t length_kind) {
  return KrIOWriteString(KrNameGetString(name), stream, unicode, length_kind);
}

KrIOStatus KrIOWriteVersionedText(__KrString *text, KrStream *stream, uint32_t version, bool unicode_font) {
  // The empty string is only borrowed for the write, so there is nothing to release.
  text = text != nullptr ? text : kKrEmptyString;
  // From this version on the text is UTF-8 whatever the font, so unicode_font counts only below;
  // the 2 likewise matters only to the legacy form.
  if (version >= kKrFileVersionUnicode) return KrIOWriteString(text, stream, true, 2);
  return KrIOWriteLegacyStringEncoded(text, stream, unicode_font, 2);
}

KrIOStatus KrIOReadVersionedText(__KrString *&x_text, KrStream *stream, uint32_t version, bool unicode_font) {
  __KrString *text = nullptr;
  KR_TRY(version >= kKrFileVersionUnicode ? KrIOReadString(text, stream, true, 2)
                                          : KrIOReadLegacyStringEncoded(text, stream, unicode_font, 2));
  // The old text is released only after the new one has been read, so a failed read leaves the
  // holder's text in place.
  KrValueRelease(x_text);
  x_text = text;
  return kKrIOStatusSuccess;
}
