// Uuids: sixteen random bytes marked as version 4, or the MD5 or SHA-1 of a
// namespace uuid and a name marked as version 3 or 5, in the field layout of
// RFC 4122 and its lower-case text form.
#include "engine/exec/engine-uuid.h"

#include <cstdio>
#include <cstring>

#include "engine/script/exec-errors.h"
#include "foundation/data.h"
#include "foundation/digest.h"
#include "foundation/error.h"
#include "foundation/memory.h"
#include "foundation/string.h"
#include "foundation/system.h"

namespace {

// The integer fields hold host-order values, not wire bytes. The sizes add up to 4+2+2+1+1+6 = 16
// with no padding, which RandomUuid relies on when it fills the struct with one copy.
struct Uuid {
  uint32_t time_low;
  uint16_t time_mid;
  uint16_t time_hi_and_version;
  uint8_t clock_seq_hi_and_reserved;
  uint8_t clock_seq_low;
  uint8_t node[6];
};

// 32 hexadecimal digits and 4 hyphens, without a terminator.
constexpr uint32_t kUuidTextLength = 36;

// Resets the foundation error before throwing the script error; the constant false lets callers
// fail in a single return statement.
bool Raise(KrExecContext &context, uint16_t code) {
  KrErrorReset();
  context.throwError(code);
  return false;
}

// The version comes already shifted into the top four bits: 0x4000 turns a field of 0xabcd into
// 0x4bcd. The other field keeps its low six bits under the variant bits 10, so 0xff becomes 0xbf.
void Mark(Uuid &uuid, uint16_t version) {
  uuid.time_hi_and_version = static_cast<uint16_t>((uuid.time_hi_and_version & 0x0fff) | version);
  uuid.clock_seq_hi_and_reserved = static_cast<uint8_t>((uuid.clock_seq_hi_and_reserved & 0x3f) | 0x80);
}

// The sixteen bytes in network order: each multi-byte field big-endian.
void ToBytes(const Uuid &uuid, unsigned char r_bytes[16]) {
  for (int i = 0; i < 4; ++i) r_bytes[i] = static_cast<unsigned char>(uuid.time_low >> (24 - 8 * i));
  r_bytes[4] = static_cast<unsigned char>(uuid.time_mid >> 8);
  r_bytes[5] = static_cast<unsigned char>(uuid.time_mid);
  r_bytes[6] = static_cast<unsigned char>(uuid.time_hi_and_version >> 8);
  r_bytes[7] = static_cast<unsigned char>(uuid.time_hi_and_version);
  r_bytes[8] = uuid.clock_seq_hi_and_reserved;
  r_bytes[9] = uuid.clock_seq_low;
  std::memcpy(r_bytes + 10, uuid.node, 6);
}

// The inverse of ToBytes, built with shifts so that the host's byte order does not matter. The
// first byte is widened to unsigned before its shift by 24, as a promoted int would overflow from
// 0x80 up.
Uuid FromBytes(const unsigned char bytes[16]) {
  Uuid uuid;
  uuid.time_low = uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
  uuid.time_mid = static_cast<uint16_t>(bytes[4] << 8 | bytes[5]);
  uuid.time_hi_and_version = static_cast<uint16_t>(bytes[6] << 8 | bytes[7]);
  uuid.clock_seq_hi_and_reserved = bytes[8];
  uuid.clock_seq_low = bytes[9];
  std::memcpy(uuid.node, bytes + 10, 6);
  return uuid;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Exactly 36 characters with the hyphens at 8, 13, 18 and 23 and hexadecimal
// digits of either case elsewhere; the digits read in order are the uuid's
// sixteen bytes in network order.
bool ParseText(const char *text, uint32_t length, unsigned char r_bytes[16]) {
  // This check comes first because the loop below indexes the text without further bounds tests.
  if (length != kUuidTextLength) return false;
  int byte = 0;
  for (uint32_t at = 0; at < length;) {
    if (at == 8 || at == 13 || at == 18 || at == 23) {
      if (text[at++] != '-') return false;
      continue;
    }
    // The groups have 8, 4, 4, 4 and 12 digits, all even, so a pair never straddles a hyphen
    // position, at + 1 stays below 36, and exactly sixteen bytes are written.
    int high = HexDigit(text[at]), low = HexDigit(text[at + 1]);
    if (high < 0 || low < 0) return false;
    r_bytes[byte++] = static_cast<unsigned char>(high << 4 | low);
    at += 2;
  }
  return true;
}

bool RandomUuid(KrExecContext &context, Uuid &r_uuid) {
  KrAutoValue<__KrData> random;
  // A short result counts as failure too, since the copy below reads all sixteen bytes.
  if (!KrSRandomData(sizeof r_uuid, random.out()) || KrDataGetLength(random.get()) < sizeof r_uuid)
    return Raise(context, kKrExecErrorUuidRandom);
  // Random bits need no byte-order conversion; Mark then works on field values, so ToBytes still
  // puts the version in the high half of byte 6.
  std::memcpy(&r_uuid, KrDataGetBytePtr(random.get()), sizeof r_uuid);
  Mark(r_uuid, 0x4000);
  return true;
}

bool NameUuid(KrExecContext &context, KrUuidKind kind, __KrString *namespace_id, __KrString *name, Uuid &r_uuid) {
  char *chars;
  uint32_t count;
  if (namespace_id == nullptr) return Raise(context, kKrExecErrorUuidNamespaceForm);
  if (!KrStringConvertToNative(namespace_id, chars, count)) return Raise(context, kKrExecErrorUuidNamespaceForm);
  unsigned char space[16];
  bool parsed = ParseText(chars, count, space);
  // Freed before the result is tested, so both outcomes release it and chars can be reused for the
  // name.
  KrMemoryDeallocate(chars);
  if (!parsed) return Raise(context, kKrExecErrorUuidNamespaceForm);

  if (name == nullptr) name = kKrEmptyString;
  if (!KrStringConvertToNative(name, chars, count)) {
    return context.dropErrorAndFail();
  }
  // Sized for the longer digest: SHA-1 gives 20 bytes and MD5 16, and FromBytes reads just the
  // first 16.
  unsigned char digest[kKrSha1DigestSize];
  if (kind == kKrUuidKindMd5) {
    KrMd5Context md5;
    KrMd5Init(md5);
    KrMd5Update(md5, space, sizeof space);
    KrMd5Update(md5, chars, count);
    KrMd5Final(md5, digest);
  } else {
    KrSha1Context sha1;
    KrSha1Init(sha1);
    // The namespace is hashed as its sixteen parsed bytes, not its text, so the case of its digits
    // does not change the uuid.
    KrSha1Update(sha1, space, sizeof space);
    KrSha1Update(sha1, chars, count);
    KrSha1Final(sha1, digest);
  }
  KrMemoryDeallocate(chars);
  r_uuid = FromBytes(digest);
  Mark(r_uuid, kind == kKrUuidKindMd5 ? 0x3000 : 0x5000);
  return true;
}

}  // namespace

bool KrEngineEvalUuid(KrExecContext &context, KrUuidKind kind, __KrString *namespace_id, __KrString *name,
                      __KrString *&r_uuid) {
  Uuid uuid;
  if (!(kind == kKrUuidKindRandom ? RandomUuid(context, uuid) : NameUuid(context, kind, namespace_id, name, uuid)))
    return false;
  unsigned char bytes[16];
  ToBytes(uuid, bytes);
  char text[kUuidTextLength + 1];
  // Printed from the network-order bytes; the buffer's extra character takes the terminator, which
  // the string's length leaves out.
  std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", bytes[0],
                bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
                bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
  if (KrStringCreateWithNativeChars(text, kUuidTextLength, r_uuid)) return true;
  return context.dropErrorAndFail();
}
