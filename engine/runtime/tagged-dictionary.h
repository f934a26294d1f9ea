// A small map from four-character tags to byte blocks, and its checksummed
// "QDCT" blob: "QDCT", the blob's length and the checksum of what follows (all
// big-endian words), then per entry its tag, its length and its bytes padded
// with zeros to a multiple of 4.
#pragma once

#include <cstdint>

#include "engine/runtime/cstring.h"

struct KrDictionaryEntry {
  KrDictionaryEntry *next;
  uint32_t tag;
  void *data;  // C heap
  uint32_t length;
};

// The head of the entry list, newest tag first; null is the empty dictionary.
using KrDictionary = KrDictionaryEntry *;

void KrDictionaryInit(KrDictionary &r_dictionary);
void KrDictionaryClear(KrDictionary &x_dictionary);
// Stores a copy of the bytes under the tag; false when memory runs out, with
// the dictionary as it was.
bool KrDictionarySet(KrDictionary &x_dictionary, uint32_t tag, KrCStringView bytes);
// A view of the bytes the dictionary holds under the tag.
bool KrDictionaryGet(KrDictionary dictionary, uint32_t tag, KrCStringView &r_bytes);
KrDictionaryEntry *KrDictionaryFindEntry(KrDictionary dictionary, uint32_t tag);

// Adds the blob's entries, a tag met again replacing the bytes stored under
// it. False for a blob that is short, mistagged, of the wrong length or
// checksum, or whose entries overrun it; entries read before then stay.
bool KrDictionaryUnpickle(KrDictionary &x_dictionary, const void *blob, uint32_t size);
// Writes the blob (array-allocated, released with KrRawArrayFree); a null blob
// and size 0 when memory runs out or the blob would pass 4 GiB.
void KrDictionaryPickle(KrDictionary dictionary, void *&r_blob, uint32_t &r_size);
// Adler-32 for bodies up to 5,803 bytes; its sums are reduced only near 2^32,
// so longer bodies may differ from Adler-32.
uint32_t KrDictionaryChecksum(const void *bytes, uint32_t length);
