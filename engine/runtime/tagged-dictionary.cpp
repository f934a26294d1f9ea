// The tagged dictionary and its "QDCT" blob form.
#include "engine/runtime/tagged-dictionary.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr uint32_t kHeaderSize = 12;
constexpr unsigned char kMagic[4] = {'Q', 'D', 'C', 'T'};

uint32_t ReadBig(const unsigned char *at) {
  return uint32_t{at[0]} << 24 | uint32_t{at[1]} << 16 | uint32_t{at[2]} << 8 | at[3];
}

void WriteBig(unsigned char *at, uint32_t value) {
  at[0] = static_cast<unsigned char>(value >> 24);
  at[1] = static_cast<unsigned char>(value >> 16);
  at[2] = static_cast<unsigned char>(value >> 8);
  at[3] = static_cast<unsigned char>(value);
}

uint64_t Padded(uint64_t length) { return (length + 3) & ~uint64_t{3}; }

}  // namespace

void KrDictionaryInit(KrDictionary &r_dictionary) { r_dictionary = nullptr; }

void KrDictionaryClear(KrDictionary &x_dictionary) {
  while (x_dictionary != nullptr) {
    KrDictionaryEntry *entry = x_dictionary;
    x_dictionary = entry->next;
    std::free(entry->data);
    delete entry;
  }
}

KrDictionaryEntry *KrDictionaryFindEntry(KrDictionary dictionary, uint32_t tag) {
  for (KrDictionaryEntry *entry = dictionary; entry != nullptr; entry = entry->next)
    if (entry->tag == tag) return entry;
  return nullptr;
}

bool KrDictionarySet(KrDictionary &x_dictionary, uint32_t tag, KrCStringView bytes) {
  void *data = KrMemoryClone(bytes.data, bytes.length);
  if (data == nullptr) return false;
  KrDictionaryEntry *entry = KrDictionaryFindEntry(x_dictionary, tag);
  if (entry == nullptr) {
    entry = new (std::nothrow) KrDictionaryEntry{x_dictionary, tag, nullptr, 0};
    if (entry == nullptr) {
      std::free(data);
      return false;
    }
    x_dictionary = entry;
  }
  std::free(entry->data);
  entry->data = data;
  entry->length = bytes.length;
  return true;
}

bool KrDictionaryGet(KrDictionary dictionary, uint32_t tag, KrCStringView &r_bytes) {
  KrDictionaryEntry *entry = KrDictionaryFindEntry(dictionary, tag);
  if (entry == nullptr) return false;
  r_bytes = KrCStringView(static_cast<const char *>(entry->data), entry->length);
  return true;
}

bool KrDictionaryUnpickle(KrDictionary &x_dictionary, const void *blob, uint32_t size) {
  const unsigned char *bytes = static_cast<const unsigned char *>(blob);
  if (size < kHeaderSize || std::memcmp(bytes, kMagic, 4) != 0 || ReadBig(bytes + 4) != size) return false;
  if (KrDictionaryChecksum(bytes + kHeaderSize, size - kHeaderSize) != ReadBig(bytes + 8)) return false;
  for (uint32_t at = kHeaderSize; at < size;) {
    uint32_t remaining = size - at;
    if (remaining < 8) return false;
    uint32_t tag = ReadBig(bytes + at);
    uint32_t length = ReadBig(bytes + at + 4);
    if (8 + Padded(length) > remaining) return false;
    if (!KrDictionarySet(x_dictionary, tag, KrCStringView(reinterpret_cast<const char *>(bytes + at + 8), length)))
      return false;
    at += static_cast<uint32_t>(8 + Padded(length));
  }
  return true;
}

void KrDictionaryPickle(KrDictionary dictionary, void *&r_blob, uint32_t &r_size) {
  r_blob = nullptr;
  r_size = 0;
  uint64_t size = kHeaderSize;
  for (KrDictionaryEntry *entry = dictionary; entry != nullptr; entry = entry->next) size += 8 + Padded(entry->length);
  if (size > UINT32_MAX) return;
  unsigned char *blob = static_cast<unsigned char *>(KrRawArrayAllocate(static_cast<uint32_t>(size), 1));
  if (blob == nullptr) return;
  std::memcpy(blob, kMagic, 4);
  WriteBig(blob + 4, static_cast<uint32_t>(size));
  unsigned char *at = blob + kHeaderSize;
  for (KrDictionaryEntry *entry = dictionary; entry != nullptr; entry = entry->next) {
    WriteBig(at, entry->tag);
    WriteBig(at + 4, entry->length);
    if (entry->length != 0) std::memcpy(at + 8, entry->data, entry->length);
    std::memset(at + 8 + entry->length, 0, Padded(entry->length) - entry->length);
    at += 8 + Padded(entry->length);
  }
  WriteBig(blob + 8, KrDictionaryChecksum(blob + kHeaderSize, static_cast<uint32_t>(size) - kHeaderSize));
  r_blob = blob;
  r_size = static_cast<uint32_t>(size);
}

uint32_t KrDictionaryChecksum(const void *bytes, uint32_t length) {
  constexpr uint32_t kModulus = 65521;
  constexpr uint32_t kReduceAbove = 0xFFFFFF00;
  const unsigned char *at = static_cast<const unsigned char *>(bytes);
  uint32_t a = 1;
  uint32_t b = 0;
  for (uint32_t i = 0; i < length; ++i) {
    a += at[i];
    b += a;
    if (a > kReduceAbove) a %= kModulus;
    if (b > kReduceAbove) b %= kModulus;
  }
  return (b % kModulus) << 16 | (a % kModulus);
}
