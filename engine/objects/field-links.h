// Links in fields: the run of link-styled text the mouse went down on,
// shown pressed while the pointer stays over it, and "linkClicked" sent
// when the button comes up there.
#pragma once

#include <cstdint>

#include "engine/runtime/geometry.h"

class KrBlock;
class KrField;

// The pressed link run: its first and last block, its range in the
// field's text and its rectangle in window coordinates. The blocks are
// only compared, never followed: a handler may have changed the text
// since the press, and the run is found again before it is used.
extern KrBlock *KrLinkFirstBlock;
extern KrBlock *KrLinkLastBlock;
extern int32_t KrLinkStart;
extern int32_t KrLinkEnd;
extern KrRectangle KrLinkRect;

// Looks for a link run under the press; when there is one, remembers it,
// shows it pressed and answers true.
bool KrFieldPressLinkAtClick(KrField *field);
// Whether the point is inside the pressed run's rectangle.
bool KrFieldPointOnPressedLink(KrField *field, int16_t x, int16_t y);
// The pointer moved from inside the run's rectangle (or not) to (x, y):
// on crossing its edge the run is shown pressed or not again.
void KrFieldTrackPressedLink(KrField *field, bool was_inside, int16_t x, int16_t y);
// The release over the field: a run still shown pressed is shown visited
// and its link text (the blocks' link text, else the run's own text) sent
// with "linkClicked". Answers true when a handler took the message; the
// press is forgotten in every case.
bool KrFieldReleasePressedLink(KrField *field);
// The press forgotten; a run still shown pressed is shown plain again.
void KrFieldForgetPressedLink(KrField *field);
