// The interface operations behind the general commands choose, domenu,
// edit, find, mark and unmark, reset, resolve and sort: each takes the
// running context first and leaves its outcome in the context's status,
// its failures as numbered execution errors or a text in the result.
#pragma once

#include <cstdint>

#include "foundation/foundation.h"

class KrButton;
class KrCard;
class KrChunk;
class KrExecContext;
class KrExpression;
class KrObject;
class KrStack;

// The find modes of keyword table 9.
enum KrFindMode : uint16_t {
  kKrFindModeNormal = 1,
  kKrFindModeWhole = 2,
  kKrFindModeWords = 3,
  kKrFindModeCharacters = 4,
  kKrFindModeString = 5,
};

// The words of the reset command (keyword table 22): the cursors, the paint
// settings, the printer, and the template objects from audio clip to video
// clip.
enum KrResetTarget : uint32_t {
  kKrResetCursors = 1,
  kKrResetPaint = 2,
  kKrResetPrinting = 3,
  kKrResetTemplateAudioClip = 4,
  kKrResetTemplateButton = 5,
  kKrResetTemplateCard = 6,
  kKrResetTemplateEps = 7,
  kKrResetTemplateField = 8,
  kKrResetTemplateGraphic = 9,
  kKrResetTemplateGroup = 10,
  kKrResetTemplateImage = 11,
  kKrResetTemplatePlayer = 12,
  kKrResetTemplateScrollbar = 13,
  kKrResetTemplateStack = 14,
  kKrResetTemplateVideoClip = 15,
};

// Makes the tool current: by the tool id, or by the name when the id is 0;
// an unknown tool is error 61. The name is released in every case.
void KrInterfaceExecChooseTool(KrExecContext &context, __KrString *name, uint32_t tool_id);

// Runs the script of one of the built-in menu items (compared caselessly)
// in the context's object; any other item sets the result to
// "doMenu \"<item>\" not implemented".
void KrInterfaceExecDoMenu(KrExecContext &context, __KrString *item);

// Sends the object "editScript" with its long id, and the position when
// there is one, with messages unlocked while it goes.
void KrInterfaceExecEditScript(KrExecContext &context, KrObject *object, __KrString *position);

// An empty text takes the box off the last found text and sets the result
// to "not found"; any other is looked for by the default stack, in every
// field or the one the chunk names.
void KrInterfaceExecFind(KrExecContext &context, uint32_t mode, __KrString *text, KrChunk *field);

// Marking the default stack's cards: one card, every card, the cards where
// the condition is true (evaluated with each card current, nothing
// recorded; a failure leaves that card as it was), or the cards on which a
// find would succeed.
void KrInterfaceExecMarkCard(KrExecContext &context, KrCard *card);
void KrInterfaceExecUnmarkCard(KrExecContext &context, KrCard *card);
void KrInterfaceExecMarkAllCards(KrExecContext &context);
void KrInterfaceExecUnmarkAllCards(KrExecContext &context);
void KrInterfaceExecMarkCardsWhere(KrExecContext &context, KrExpression *condition);
void KrInterfaceExecUnmarkCardsWhere(KrExecContext &context, KrExpression *condition);
void KrInterfaceExecMarkCardsByFinding(KrExecContext &context, uint32_t mode, __KrString *text, KrChunk *field);
void KrInterfaceExecUnmarkCardsByFinding(KrExecContext &context, uint32_t mode, __KrString *text, KrChunk *field);

// The paint settings back to their defaults; forgets the image last
// painted in.
void KrInterfaceExecResetPaint(KrExecContext &context);
// The template object of the class (kKrResetTemplateAudioClip to
// kKrResetTemplateVideoClip) replaced by a new default object; none when
// one cannot be made.
void KrInterfaceExecResetTemplate(KrExecContext &context, uint32_t which);
// The template object of the class, made on first use; null for another
// id, or when it cannot be made.
KrObject *KrInterfaceGetTemplate(uint32_t which);
// The button new buttons and menus start from, made on first use; null
// when it cannot be made.
KrButton *KrTemplateButton();
// Deletes the template objects, at shutdown.
void KrInterfaceDeleteTemplates();

// "it" becomes the long id of the image of the id or name as seen from the
// object, or empty when there is none.
void KrInterfaceExecResolveImageById(KrExecContext &context, KrObject *object, uint32_t id);
void KrInterfaceExecResolveImageByName(KrExecContext &context, KrObject *object, __KrString *name);
