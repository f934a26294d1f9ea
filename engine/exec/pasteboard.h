// The clipboard side of copy, cut and paste, over the engine's system
// clipboard (clipboard.h): the pickle of the objects copied or cut, the PNG
// bytes of the pixels copied or cut from an image being painted, or the
// styled text of a field's selection or of a run of its text, which paste
// reads back, taking RTF, HTML or plain text into a field where no styled
// text is held. What the clipboard did not take leaves "unable to write to
// clipboard" in the result, and cut then deletes nothing.
#pragma once

#include <cstdint>

#include "engine/exec/interface-objects.h"

class KrExecContext;

// Makes the engine's system clipboard the one the selection copies to and
// pastes from; releasing flushes and releases the engine's clipboards.
void KrPasteboardInstall();
void KrPasteboardRelease();

// The active field's selected text, else the active image's selection,
// else the selected objects; with nothing to copy nothing changes, and the
// command fails only when the selection's copy recorded an error.
void KrPasteboardExecCopySelection(KrExecContext &context);
void KrPasteboardExecCutSelection(KrExecContext &context);
// A run of a field's text, on the card the range names when that card is
// shown; the text of anything but a field is not written.
void KrPasteboardExecCopyText(KrExecContext &context, const KrObjectRangeRef &range);
void KrPasteboardExecCutText(KrExecContext &context, const KrObjectRangeRef &range);
void KrPasteboardExecCopyOrCutText(KrExecContext &context, const KrObjectRangeRef &range, bool cut);
// The objects as one clipboard entry (a single image also as its file
// data); cut deletes them once it is written.
void KrPasteboardExecCopyObjects(KrExecContext &context, const KrObjectPartRef *objects, uint32_t count);
void KrPasteboardExecCutObjects(KrExecContext &context, const KrObjectPartRef *objects, uint32_t count);
// Into the field being edited, the image being painted, or as objects; it
// becomes the long id of the last object pasted, and a paste of nothing
// leaves "can't paste (empty clipboard or locked destination)".
void KrPasteboardExecPaste(KrExecContext &context);

// lock and unlock clipboard: each lock the script holds (counted in
// KrClipboardScriptLocks) is a lock of the system clipboard, so its changes
// reach the platform at the last unlock; unlocking lowers the count, never
// below zero, and the end of a handler undoes the locks it left.
void KrPasteboardExecLockClipboard(KrExecContext &context);
void KrPasteboardExecUnlockClipboard(KrExecContext &context);
// Undoes one script lock of the system clipboard; false when the push of
// its changes failed.
bool KrPasteboardUnlockScriptLock();
