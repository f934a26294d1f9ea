// The cursors the screen shows and what it can show. A cursor is the
// screen's own record: only the screen that made one reads or frees it, so
// the engine holds it by this empty base.
#pragma once

#include <cstdint>

class KrCursor {
 protected:
  KrCursor() = default;
};

// Set by the screen when it rebuilds the standard cursors: the largest
// cursor edge in pixels, whether cursors may be in colour with alpha, and
// whether the system takes only old-style cursors or alpha cursors. Cursors
// made from images are scaled and reduced to fit them.
extern uint32_t KrCursorSize;
extern bool KrColorCursors;
extern bool KrOldCursors;
extern bool KrAlphaCursors;
