// What the name table needs of text: a borrowed view of either storage, and the
// caseless hash and comparisons over it, so that lookups never build a string.
#pragma once

#include "foundation/base.h"
#include "foundation/name.h"
#include "foundation/string.h"

// Native bytes or UTF-16 units, not owned.
struct KrNameText {
  const void *chars;
  uint32_t length;
  bool native;
};

KrNameText KrNameTextOfString(__KrString *string);

// Caseless non-literal hash: FNV-1a over the UTF-16 units of the text after
// simple case folding and NFC of each cluster. Equal caseless texts hash alike.
uint32_t KrNameTextHashCaseless(const KrNameText &text);
[[nodiscard]] bool KrNameTextIsEqualCaseless(const KrNameText &text, const KrNameText &other);
// The same UTF-16 units, whatever the storage of either side.
[[nodiscard]] bool KrNameTextIsEqualExact(const KrNameText &text, const KrNameText &other);

// What arrays need to hold integer keys beside names: whether a name's text
// is an index's decimal text, and which index. A name knows it has no such
// text without reading the text.
[[nodiscard]] bool KrNameGetIndex(__KrName *name, int32_t &r_index);
// The hash an array places a name key by: the index of an index's text,
// else the name's caseless hash.
uint32_t KrNameGetKeyHash(__KrName *name);

// The name table's size, for tests of its growth.
uint32_t KrNameTableGetBucketCount();
uint32_t KrNameTableGetGroupCount();

// Builds the folding tables of the native code page; needs ICU.
[[nodiscard]] bool KrNameFoldInitialize();
