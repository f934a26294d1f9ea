// What scripts ask of the clipboard and of drag and drop: the kind of the
// clipboard's contents, the objects a drag goes from and to, and where a
// drop goes in a field. Each takes the context first and answers whether
// it succeeded; results are new references owned by the caller.
#pragma once

#include <cstdint>

#include "foundation/foundation.h"

class KrExecContext;

// The kind of the clipboard's contents as a name ("objects", "files",
// "text", "image", "private" or "empty"); a clipboard that cannot
// be reached answers the empty name with "unable to access clipboard" in
// the result.
bool KrPasteboardEvalClipboard(KrExecContext &context, __KrName *&r_kind);
// The long id of the object a drag started from, and of the object under
// it; empty when there is none.
bool KrPasteboardEvalDragSource(KrExecContext &context, __KrString *&r_object);
bool KrPasteboardEvalDragDestination(KrExecContext &context, __KrString *&r_object);
// The insertion point of a drop into a field as a chunk ("char 5 to 4 of
// field 1" for a drop after the fourth character), empty when no field is
// the drop's.
bool KrPasteboardEvalDropChunk(KrExecContext &context, __KrString *&r_chunk);
