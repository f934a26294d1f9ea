// The clipboard side of copy, cut and paste, over the engine's system
// clipboard (clipboard.h): the pickle of the objects copied or cut, the PNG
// bytes of the pixels copied or cut from an image being painted, or the
// styled text of a field's selection, which paste reads back, taking RTF,
// HTML or plain text into a field where no styled text is held. Writing a
// chunk of text to it leaves "unable to write to clipboard" in the result
// (and cut then deletes nothing).
#pragma once

#include <cstdint>

#include "engine/exec/interface-objects.h"

class KrExecContext;

// Makes the engine's system clipboard the one the selection copies to and
// pastes from; releasing flushes and releases the engine's clipboards.
void KrPasteboardInstall();
void KrPasteboardRelease();

// The active field's selected text, else the active image's selection,
// else the selected objects.
void KrPasteboardExecCopySelection(KrExecContext &context);
void KrPasteboardExecCutSelection(KrExecContext &context);
// A run of a field's text.
void KrPasteboardExecCopyText(KrExecContext &context, const KrObjectRangeRef &range);
void KrPasteboardExecCutText(KrExecContext &context, const KrObjectRangeRef &range);
// The objects as one clipboard entry; cut deletes them once it is written.
void KrPasteboardExecCopyObjects(KrExecContext &context, const KrObjectPartRef *objects, uint32_t count);
void KrPasteboardExecCutObjects(KrExecContext &context, const KrObjectPartRef *objects, uint32_t count);
// Into the field being edited, the image being painted, or as objects; it
// becomes the long id of the last object pasted.
void KrPasteboardExecPaste(KrExecContext &context);

// lock and unlock clipboard: while the count (KrScriptClipboardLocks) is
// above zero the clipboard's changes wait; unlocking lowers it, never below
// zero, and the end of a handler undoes the locks it left.
void KrPasteboardExecLockClipboard(KrExecContext &context);
void KrPasteboardExecUnlockClipboard(KrExecContext &context);
