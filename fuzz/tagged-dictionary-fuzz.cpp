// The tagged dictionary's "QDCT" blob: the input read as a blob (with its
// length and checksum words set to match what follows when the first byte is
// odd, so that the entries are reached), and what it held written and read
// back to the same entries.
#include <cstring>
#include <vector>

#include "engine/runtime/containers.h"
#include "engine/runtime/tagged-dictionary.h"
#include "fuzz/fuzz-support.h"

namespace {

void PutBigEndian(uint8_t *bytes, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

uint32_t CountEntries(KrDictionary dictionary) {
  uint32_t count = 0;
  for (KrDictionaryEntry *entry = dictionary; entry != nullptr; entry = entry->next) ++count;
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const KrFuzzInput input(data, size);
  if (input.size > UINT32_MAX) return 0;
  std::vector<uint8_t> blob(input.data, input.data + input.size);
  if ((input.choice & 1) != 0 && blob.size() >= 12) {
    PutBigEndian(&blob[4], static_cast<uint32_t>(blob.size()));
    PutBigEndian(&blob[8], KrDictionaryChecksum(blob.data() + 12, static_cast<uint32_t>(blob.size() - 12)));
  }
  KrDictionary dictionary;
  KrDictionaryInit(dictionary);
  if (KrDictionaryUnpickle(dictionary, blob.data(), static_cast<uint32_t>(blob.size()))) {
    void *written;
    uint32_t written_size;
    KrDictionaryPickle(dictionary, written, written_size);
    if (written == nullptr) __builtin_trap();
    KrDictionary again;
    KrDictionaryInit(again);
    if (!KrDictionaryUnpickle(again, written, written_size)) __builtin_trap();
    if (CountEntries(again) != CountEntries(dictionary)) __builtin_trap();
    for (KrDictionaryEntry *entry = dictionary; entry != nullptr; entry = entry->next) {
      KrCStringView bytes;
      if (!KrDictionaryGet(again, entry->tag, bytes) || bytes.length != entry->length ||
          (bytes.length > 0 && std::memcmp(bytes.data, entry->data, bytes.length) != 0))
        __builtin_trap();
    }
    KrDictionaryClear(again);
    KrRawArrayFree(written);
  }
  KrDictionaryClear(dictionary);
  return 0;
}
