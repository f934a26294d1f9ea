// The small system operations: memory and number tests, the screen's kind,
// the selected button of a radio family, the open menu button, events with
// other programs (which this platform has not), the alternate script
// languages, compacting a stack, importing EPS files and HyperCard stacks,
// and the legacy global properties that keep a value or answer a fixed one.
#pragma once

#include <cstdint>

#include "engine/script/exec-context.h"
#include "foundation/foundation.h"

class KrObject;

bool KrEngineEvalHeapSpace(KrExecContext &context, int32_t &r_bytes);
bool KrEngineEvalStackSpace(KrExecContext &context, int32_t &r_bytes);
// Whether a block of that many bytes can be had now; it is freed at once.
bool KrEngineEvalHasMemory(KrExecContext &context, double bytes, bool &r_result);
// Whether the whole text reads as a number.
bool KrEngineEvalIsNumber(KrExecContext &context, __KrString *text, bool &r_result);

// The display's visual class ("TrueColor", ...) and its vendor.
bool KrInterfaceEvalScreenType(KrExecContext &context, __KrName *&r_type);
bool KrInterfaceEvalScreenVendor(KrExecContext &context, __KrName *&r_vendor);
// "card button N" or "bkgnd button N" of the hilited button of the family,
// on the current card of the default stack, or of the object (a stack's
// current card, or a card); empty when none is hilited. A family that is no
// integer raises 526, an object that is none of these 527.
bool KrInterfaceEvalSelectedButton(KrExecContext &context, __KrValue *family, bool background,
                                   __KrString *&r_text);
bool KrInterfaceEvalSelectedButtonOf(KrExecContext &context, __KrValue *family, bool background, KrObject *object,
                                     __KrString *&r_text);
// The name of the button whose menu is open, else empty.
bool KrInterfaceEvalMenuButton(KrExecContext &context, __KrString *&r_name);
bool KrInterfaceEvalMenus(KrExecContext &context, __KrString *&r_menus);
void KrInterfaceExecLockColormap(KrExecContext &context);
void KrInterfaceExecUnlockColormap(KrExecContext &context);

// Events with other programs go through the platform's event services;
// without them each leaves "not supported" as the result, and the requests
// put empty into it. An event id given to send must be 8 characters long
// (529); sending needs the process category.
void KrEngineExecSendToProgram(KrExecContext &context, __KrString *message, __KrString *program,
                               __KrString *event_id, bool with_reply);
void KrEngineExecReply(KrExecContext &context, __KrString *text, __KrString *keyword);
void KrEngineExecReplyError(KrExecContext &context, __KrString *text);
void KrEngineExecRequestAppleEvent(KrExecContext &context, uint16_t kind, __KrString *data);
void KrEngineExecRequestFromProgram(KrExecContext &context, __KrString *expression, __KrString *program);

// The platform's script languages, one a line; empty while secure mode
// takes away the alternate languages.
bool KrEngineEvalAlternateLanguages(KrExecContext &context, __KrString *&r_languages);
// A do form the script core could not offer: execution error 702.
void KrEngineExecDoAsUnsupported(KrExecContext &context, __KrString *script);

// The object must be found (110) and be a stack (111); stacks keep no free
// space in memory, so there is nothing more to do.
void KrInterfaceExecCompactStack(KrExecContext &context, KrObject *object);
// Imports need the disk (679); an EPS import into a stack that cannot be
// changed raises 264, a file that cannot be opened 262, one that cannot be
// read 263. A HyperCard stack that imports opens in its own mode.
void KrInterfaceExecImportEps(KrExecContext &context, __KrString *path);
void KrInterfaceExecImportHyperCardStack(KrExecContext &context, __KrString *path);

// The legacy settings kept for older stacks.
extern int32_t KrQivRuntimeBehaviour;
extern uint8_t KrScreenNoPixmaps;
extern uint8_t KrScreenVcSharedMemory;
extern uint8_t KrLockColormap;
extern __KrString *KrHcImportStat;
extern __KrString *KrVcPlayer;

// Fixed answers: bufferMode "millions", colormap "fixed", multiEffect false,
// editMenus true, and empty for the global stackFiles and the text and print
// text properties; setting any of them does nothing.
void KrEngineGetBufferMode(KrExecContext &context, __KrString *&r_value);
void KrEngineGetColormap(KrExecContext &context, __KrString *&r_value);
void KrEngineGetMultiEffect(KrExecContext &context, bool &r_value);
void KrEngineGetEditMenus(KrExecContext &context, bool &r_value);
// The global menubar: the long name of the menu bar group in force, else
// empty; setting it does nothing.
void KrEngineGetMenubar(KrExecContext &context, __KrString *&r_value);
void KrEngineGetEmptyText(KrExecContext &context, __KrString *&r_value);
void KrEngineSetIgnoredText(KrExecContext &context, __KrString *value);
void KrEngineSetIgnoredBoolean(KrExecContext &context, bool value);
// Setting userModify makes it true, whatever the value.
void KrEngineGetUserModify(KrExecContext &context, bool &r_value);
void KrEngineSetUserModify(KrExecContext &context, bool value);
