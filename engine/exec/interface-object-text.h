// The text roots of text chunks: the text of the object a chunk names,
// marked whole or over the range a chunk function names in a field; and the
// install of what chunks ask of objects (their properties, custom
// properties, text and the objects counted inside them).
#pragma once

#include "engine/script/chunk.h"

// Audio clips, video clips, images, buttons and fields give their text
// property marked whole; any other object gives the empty text and error
// 94. False with the status at error when the text cannot be read.
bool KrInterfaceEvalTextOfObject(KrExecContext &context, const KrChunkObjectRef &object, KrTextMark &r_mark);
// The same to mark for a property or a put: any other object gives the
// empty text without an error.
bool KrInterfaceMarkObjectText(KrExecContext &context, const KrChunkObjectRef &object, KrTextMark &r_mark);
// Buttons and fields give their text marked whole; others the empty text.
bool KrInterfaceEvalTextOfButtonOrField(KrExecContext &context, const KrChunkObjectRef &object, KrTextMark &r_mark);
// A field's text over the range the chunk function (its keyword id) names:
// the drop position an empty range at the drop index; the click, the
// pointer, the last find and the selection ranges the field keeps (empty
// at the start while it keeps none); any other function the whole text. An
// object other than a field gives the empty text.
bool KrInterfaceEvalTextOfFunctionObject(KrExecContext &context, const KrChunkObjectRef &object, uint32_t function,
                                         KrTextMark &r_mark);

// Installs KrTheChunkObjectHooks; called once at start-up.
void KrInterfaceInstallChunkObjectHooks();
