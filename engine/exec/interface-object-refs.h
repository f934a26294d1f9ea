// The object references of the chunk evaluator: each step of walking a
// reference such as field "Name" of card 3 of stack "Main" from the outside
// in. Each operation takes the reference found so far (where it applies)
// and a key (an ordinal code, an id or a name), and fills the out reference
// {object, part id} or raises the error of its level, leaving the out
// reference empty: 92 roots, 91 stacks, 89 clips and controls, 88 cards,
// 87 backgrounds and groups. A found card's part id is its own id, a found
// stack's 0; a control found inside a card or group keeps the part id of
// the reference it was found in.
#pragma once

#include <cstdint>

#include "engine/script/chunk.h"
#include "foundation/foundation.h"

class KrExecContext;
class KrStack;

// Roots named by functions: the object, or error 92 when there is none or
// its object was deleted.
void KrInterfaceEvalSelectedObject(KrExecContext &context, KrChunkObjectRef &r_ref);
void KrInterfaceEvalTopStackAsObject(KrExecContext &context, KrChunkObjectRef &r_ref);
void KrInterfaceEvalClickStackAsObject(KrExecContext &context, KrChunkObjectRef &r_ref);
void KrInterfaceEvalMouseStackAsObject(KrExecContext &context, KrChunkObjectRef &r_ref);
void KrInterfaceEvalClickFieldAsObject(KrExecContext &context, KrChunkObjectRef &r_ref);
void KrInterfaceEvalSelectedFieldAsObject(KrExecContext &context, KrChunkObjectRef &r_ref);
void KrInterfaceEvalSelectedImageAsObject(KrExecContext &context, KrChunkObjectRef &r_ref);
void KrInterfaceEvalFoundFieldAsObject(KrExecContext &context, KrChunkObjectRef &r_ref);
void KrInterfaceEvalDropFieldAsObject(KrExecContext &context, KrChunkObjectRef &r_ref);
void KrInterfaceEvalDragSourceAsObject(KrExecContext &context, KrChunkObjectRef &r_ref);
void KrInterfaceEvalDragDestinationAsObject(KrExecContext &context, KrChunkObjectRef &r_ref);
// The control under the mouse on the mouse stack's current card.
void KrInterfaceEvalMouseControlAsObject(KrExecContext &context, KrChunkObjectRef &r_ref);
// The focused control of the default stack's current card, else the card.
void KrInterfaceEvalFocusedObjectAsObject(KrExecContext &context, KrChunkObjectRef &r_ref);

// The roots of the engine: the object whose menu is open, the target, the
// object that raised the last reported error, and the template object of a chunk source kind (7 button to 18 stack); the
// owner of an object (its parent with the same part, none for a main
// stack). Error 92 when there is none.
void KrEngineEvalMenuObject(KrExecContext &context, KrChunkObjectRef &r_ref);
void KrEngineEvalTargetObject(KrExecContext &context, KrChunkObjectRef &r_ref);
void KrEngineEvalErrorObject(KrExecContext &context, KrChunkObjectRef &r_ref);
void KrEngineEvalTemplateObject(KrExecContext &context, uint32_t source_kind, KrChunkObjectRef &r_ref);
void KrEngineEvalOwnerOfObject(KrExecContext &context, const KrChunkObjectRef &ref, KrChunkObjectRef &r_ref);

// Stacks (error 91): the default stack; one loaded from stack file text;
// by name or alt id from a stack (its family, then every stack); a
// substack by name (a number is the substack of that position) or by alt
// id within the stack's own family.
void KrInterfaceEvalDefaultStack(KrExecContext &context, KrChunkObjectRef &r_ref);
void KrInterfaceEvalStackFromText(KrExecContext &context, __KrString *text, KrChunkObjectRef &r_ref);
void KrInterfaceEvalStackByName(KrExecContext &context, const KrChunkObjectRef &ref, __KrName *name,
                                KrChunkObjectRef &r_ref);
void KrInterfaceEvalStackByAltId(KrExecContext &context, const KrChunkObjectRef &ref, uint32_t id,
                                 KrChunkObjectRef &r_ref);
void KrInterfaceEvalSubstackByName(KrExecContext &context, const KrChunkObjectRef &ref, __KrName *name,
                                   KrChunkObjectRef &r_ref);
void KrInterfaceEvalSubstackById(KrExecContext &context, const KrChunkObjectRef &ref, uint32_t id,
                                 KrChunkObjectRef &r_ref);

// Whether the text holds a whole stack file or script-only stack; and the
// stack read from its native bytes by the stack reader, or null.
bool KrInterfaceIsStackFileText(__KrString *text);
KrStack *KrInterfaceMakeStackFromText(__KrString *text);

// Audio clips (43) and video clips (44) of the reference's stack (error
// 89): by ordinal code, by id (then any stack's clip of that id), by name
// (then the clip being played of that name).
void KrInterfaceEvalAudioClipByOrdinal(KrExecContext &context, const KrChunkObjectRef &ref, uint32_t ordinal,
                                       KrChunkObjectRef &r_ref);
void KrInterfaceEvalAudioClipById(KrExecContext &context, const KrChunkObjectRef &ref, uint32_t id,
                                  KrChunkObjectRef &r_ref);
void KrInterfaceEvalAudioClipByName(KrExecContext &context, const KrChunkObjectRef &ref, __KrString *name,
                                    KrChunkObjectRef &r_ref);
void KrInterfaceEvalVideoClipByOrdinal(KrExecContext &context, const KrChunkObjectRef &ref, uint32_t ordinal,
                                       KrChunkObjectRef &r_ref);
void KrInterfaceEvalVideoClipById(KrExecContext &context, const KrChunkObjectRef &ref, uint32_t id,
                                  KrChunkObjectRef &r_ref);
void KrInterfaceEvalVideoClipByName(KrExecContext &context, const KrChunkObjectRef &ref, __KrString *name,
                                    KrChunkObjectRef &r_ref);

// Backgrounds of the reference's stack (error 87). The filter variants,
// for a reference that goes on to a card, set the stack's background
// filter to the background found and answer the stack; finding none they
// leave the out reference empty without an error.
void KrInterfaceEvalBackgroundByOrdinal(KrExecContext &context, const KrChunkObjectRef &ref, uint32_t ordinal,
                                        KrChunkObjectRef &r_ref);
void KrInterfaceEvalBackgroundById(KrExecContext &context, const KrChunkObjectRef &ref, uint32_t id,
                                   KrChunkObjectRef &r_ref);
void KrInterfaceEvalBackgroundByName(KrExecContext &context, const KrChunkObjectRef &ref, __KrString *name,
                                     KrChunkObjectRef &r_ref);
void KrInterfaceEvalBackgroundFilterByOrdinal(KrExecContext &context, const KrChunkObjectRef &ref, uint32_t ordinal,
                                              KrChunkObjectRef &r_ref);
void KrInterfaceEvalBackgroundFilterById(KrExecContext &context, const KrChunkObjectRef &ref, uint32_t id,
                                         KrChunkObjectRef &r_ref);
void KrInterfaceEvalBackgroundFilterByName(KrExecContext &context, const KrChunkObjectRef &ref, __KrString *name,
                                           KrChunkObjectRef &r_ref);

// Cards of the reference's stack (error 88); the marked flag shows the
// search marked cards only, the stack's own mode back afterwards. "recent"
// is the previous card of the recent-card list; the name "window" (exactly
// so) is the current card. The filtered variants search within the
// background filter and clear it afterwards.
void KrInterfaceEvalCardByOrdinal(KrExecContext &context, const KrChunkObjectRef &ref, uint32_t ordinal, bool marked,
                                  KrChunkObjectRef &r_ref);
void KrInterfaceEvalCardById(KrExecContext &context, const KrChunkObjectRef &ref, uint32_t id, bool marked,
                             KrChunkObjectRef &r_ref);
void KrInterfaceEvalCardByName(KrExecContext &context, const KrChunkObjectRef &ref, __KrString *name, bool marked,
                               KrChunkObjectRef &r_ref);
void KrInterfaceEvalFilteredCardByOrdinal(KrExecContext &context, const KrChunkObjectRef &ref, uint32_t ordinal,
                                          bool marked, KrChunkObjectRef &r_ref);
void KrInterfaceEvalFilteredCardById(KrExecContext &context, const KrChunkObjectRef &ref, uint32_t id, bool marked,
                                     KrChunkObjectRef &r_ref);
void KrInterfaceEvalFilteredCardByName(KrExecContext &context, const KrChunkObjectRef &ref, __KrString *name,
                                       bool marked, KrChunkObjectRef &r_ref);
// The object when it is a card or a group, else the current card of its
// stack (error 88 when there is none).
void KrInterfaceEvalCardOfObject(KrExecContext &context, const KrChunkObjectRef &ref, KrChunkObjectRef &r_ref);

// Groups (error 87) on a card, with a restriction (45 backgrounds, 46 the
// card, 0 either), or inside a group. By id, not found on the card, the
// group of that id anywhere in the card's stack with part id 0.
void KrInterfaceEvalGroupOfCardByOrdinal(KrExecContext &context, const KrChunkObjectRef &ref, uint32_t ordinal,
                                         uint32_t restriction, KrChunkObjectRef &r_ref);
void KrInterfaceEvalGroupOfCardById(KrExecContext &context, const KrChunkObjectRef &ref, uint32_t id,
                                    uint32_t restriction, KrChunkObjectRef &r_ref);
void KrInterfaceEvalGroupOfCardByName(KrExecContext &context, const KrChunkObjectRef &ref, __KrString *name,
                                      uint32_t restriction, KrChunkObjectRef &r_ref);
void KrInterfaceEvalGroupOfCardOrStackById(KrExecContext &context, const KrChunkObjectRef &ref, uint32_t id,
                                           uint32_t restriction, KrChunkObjectRef &r_ref);
void KrInterfaceEvalGroupOfGroupByOrdinal(KrExecContext &context, const KrChunkObjectRef &ref, uint32_t ordinal,
                                          KrChunkObjectRef &r_ref);
void KrInterfaceEvalGroupOfGroupById(KrExecContext &context, const KrChunkObjectRef &ref, uint32_t id,
                                     KrChunkObjectRef &r_ref);
void KrInterfaceEvalGroupOfGroupByName(KrExecContext &context, const KrChunkObjectRef &ref, __KrString *name,
                                       KrChunkObjectRef &r_ref);
// The group being edited as a menu bar, else the default menu bar group.
void KrInterfaceEvalMenubar(KrExecContext &context, KrChunkObjectRef &r_ref);

// Controls of a type (49 any control, or a kind from 50 to 60; error 89),
// as the groups.
void KrInterfaceEvalControlOfCardByOrdinal(KrExecContext &context, const KrChunkObjectRef &ref, uint32_t type,
                                           uint32_t ordinal, uint32_t restriction, KrChunkObjectRef &r_ref);
void KrInterfaceEvalControlOfCardById(KrExecContext &context, const KrChunkObjectRef &ref, uint32_t type,
                                      uint32_t id, uint32_t restriction, KrChunkObjectRef &r_ref);
void KrInterfaceEvalControlOfCardByName(KrExecContext &context, const KrChunkObjectRef &ref, uint32_t type,
                                        __KrString *name, uint32_t restriction, KrChunkObjectRef &r_ref);
void KrInterfaceEvalControlOfCardOrStackById(KrExecContext &context, const KrChunkObjectRef &ref, uint32_t type,
                                             uint32_t id, uint32_t restriction, KrChunkObjectRef &r_ref);
void KrInterfaceEvalControlOfGroupByOrdinal(KrExecContext &context, const KrChunkObjectRef &ref, uint32_t type,
                                            uint32_t ordinal, KrChunkObjectRef &r_ref);
void KrInterfaceEvalControlOfGroupById(KrExecContext &context, const KrChunkObjectRef &ref, uint32_t type,
                                       uint32_t id, KrChunkObjectRef &r_ref);
void KrInterfaceEvalControlOfGroupByName(KrExecContext &context, const KrChunkObjectRef &ref, uint32_t type,
                                         __KrString *name, KrChunkObjectRef &r_ref);

// Steps between levels: the object when it is a stack, else its stack;
// and, for the card search, a group's stack with the background filter set
// to the group, a card's stack (part id 0), any other object as it is.
void KrInterfaceEvalStackOfObject(KrExecContext &context, const KrChunkObjectRef &ref, KrChunkObjectRef &r_ref);
void KrInterfaceEvalCardContextOfObject(KrExecContext &context, const KrChunkObjectRef &ref,
                                        KrChunkObjectRef &r_ref);

// Installs the walk of chunk references into the script core.
void KrInterfaceObjectRefsInstall();
