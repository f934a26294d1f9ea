// What scripts read and write of the clipboard and the drag board: the data
// properties in their three flavours (converted, full and raw), with and
// without a key, their keys, and the kind of the clipboard's contents.
// Each takes the context first and reports through it: an error number,
// or a text in the result.
#pragma once

#include <cstdint>

#include "engine/exec/clipboard.h"

class KrExecContext;

// How a data property reads its keys: converted forms the engine makes
// from what is there, the full list of forms as stored, or the platform's
// own format names.
enum KrClipboardDataFlavour : uint32_t {
  kKrClipboardDataConverted = 0,
  kKrClipboardDataFull = 1,
  kKrClipboardDataRaw = 2,
};

// A key as a kind, caselessly; none for a key of no kind. In the converted
// flavour "rtf" and "html" are the RTF and HTML made from styled text.
KrClipboardDataKind KrClipboardDataKindFromKey(__KrName *key, KrClipboardDataFlavour flavour);
// A kind's key: "rtf" and "html" for 5 and 6 in the converted flavour,
// "rtftext" and "htmltext" otherwise; empty for none.
const char *KrClipboardDataKindKey(KrClipboardDataKind kind, KrClipboardDataFlavour flavour);

// The data properties by their property id (clipboardData, dragData,
// fullClipboardData, fullDragData, rawClipboardData, rawDragData), at the
// key or (null) without one. A read answers a new value, empty data when
// it fails with a result text.
void KrClipboardGetDataProperty(KrExecContext &context, uint16_t property, __KrName *key, __KrValue *&r_value);
void KrClipboardSetDataProperty(KrExecContext &context, uint16_t property, __KrName *key, __KrValue *value);
// The property's keys, one a line, and whether the key is among them.
bool KrClipboardEvalDataKeys(KrExecContext &context, uint16_t property, __KrString *&r_keys);
bool KrClipboardEvalIsAmongDataKeys(KrExecContext &context, uint16_t property, __KrName *key, bool &r_result);

// The kind of the system clipboard's contents by its converted key
// ("text", "image", ...), "empty" for nothing; a clipboard that cannot be
// reached answers the empty name with "unable to access clipboard".
bool KrClipboardEvalContentKind(KrExecContext &context, __KrName *&r_kind);
