// The interface operations that edit for scripts: replacing text in a
// field, undo, putting text into buttons, images, clips and fields, ending
// a move, resetting the cursors, and the requests passed to widgets. Each
// takes the running context first and reports failure by an execution
// error number or the context's status.
#pragma once

#include <cstdint>

#include "engine/script/chunk.h"
#include "foundation/foundation.h"

class KrExecContext;
class KrObject;
class KrObjectRangeRef;

// Every occurrence of the pattern inside the range of the field's text
// (the range's own text when it holds one), under the context's case and
// form sensitivity, replaced by the replacement in the field, one after the
// other. Fields keep no styles of their own, so replacing styles changes
// nothing more.
void KrInterfaceExecReplaceInField(KrExecContext &context, __KrString *pattern, __KrString *replacement,
                                   const KrObjectRangeRef &range, bool replacing_styles);

// Undoes every change of the undo list, which then redoes them.
void KrInterfaceExecUndo(KrExecContext &context);

// Putting into the text of an object, as a put into a chunk does: into the
// whole object sets its "text" ("unicodetext" for the UTF-16 form of a
// field); otherwise the run of the range ("into"), or the empty run at its
// finish ("after") or start ("before"), is replaced by the value. A field's
// edits go through the field, which keeps its styles; the delimiters a put
// beyond the end of the text needs (the range's padding) go in first. A
// field whose text cannot be changed is error 85.
void KrInterfaceExecPutIntoObject(KrExecContext &context, __KrString *value, KrChunkPutMode preposition,
                                  const KrObjectRangeRef &range);
void KrInterfaceExecPutValueIntoObject(KrExecContext &context, __KrValue *value, KrChunkPutMode preposition,
                                       const KrObjectRangeRef &range);
void KrInterfaceExecPutIntoField(KrExecContext &context, __KrString *value, KrChunkPutMode preposition,
                                 const KrObjectRangeRef &range);
// The data is UTF-16 in the host's byte order; an odd length fails.
void KrInterfaceExecPutUnicodeIntoField(KrExecContext &context, __KrData *value, KrChunkPutMode preposition,
                                        const KrObjectRangeRef &range);

// Makes a put into a chunk of an object reach the operations above;
// called once at start-up.
void KrInterfaceInstallObjectPut();

// Ends a move of the object where the object is now.
void KrInterfaceExecStopMovingObject(KrExecContext &context, KrObject *object);

// The screen's cursors, reloaded as the build's mode does it.
void KrInterfaceExecResetCursors(KrExecContext &context);

// The widget hears "OnLaunchUrl" with the URL, or "OnDo" with the script.
void KrInterfaceExecLaunchUrlInWidget(KrExecContext &context, __KrString *url, KrObject *widget);
void KrInterfaceExecDoInWidget(KrExecContext &context, __KrString *script, KrObject *widget);
