// The cursor a script chooses and the default cursor of the browse tool:
// ids 0 to 28 are the screen's standard cursors, larger ids images. Each
// choice of the busy cursor shows the next of its eight frames.
#include "engine/exec/interface-properties.h"
#include "engine/objects/object-classes.h"
#include "engine/runtime/interface.h"
#include "engine/script/exec-context.h"
#include "engine/script/exec-errors.h"

namespace {

constexpr uint32_t kLastStandardCursor = kKrStandardCursorCount - 1;
// The script constant arrow names no standard cursor: it is the screen's
// arrow when no image has its id.
constexpr uint32_t kArrowId = 29;
constexpr uint32_t kBusyId = 6;
constexpr uint32_t kFirstBusyFrame = 16;
constexpr uint32_t kBusyFrameCount = 8;

uint32_t s_cursor_id = 0;
uint32_t s_default_cursor_id = 0;
uint32_t s_busy_frame = 0;

// The cursor of an id beyond the standard ones; images make no cursor of
// their own yet, so only the arrow is found. False, with error 451, when
// nothing has the id.
bool FindImageCursor(KrExecContext &context, uint32_t id, KrCursor *&r_cursor) {
  r_cursor = nullptr;
  KrObject *object = context.getObject();
  if (object != nullptr && object->findImageById(id) != nullptr) return true;
  if (id == kArrowId) {
    r_cursor = KrCursors[kKrCursorArrow];
    return true;
  }
  context.throwError(kKrExecErrorCursorNotFound);
  return false;
}

// The stack under the mouse, else the default stack, shows the cursor.
void ResetCursor() {
  KrStack *stack = KrStackGetMouseStack();
  if (stack == nullptr) stack = KrDefaultStack.getObject();
  if (stack != nullptr) stack->resetCursor(true);
}

}  // namespace

void KrInterfaceGetCursor(KrExecContext &, uint32_t *&r_value) {
  if (KrScriptCursor == nullptr) {
    r_value = nullptr;
    return;
  }
  *r_value = s_cursor_id;
}

void KrInterfaceSetCursor(KrExecContext &context, const uint32_t *value) {
  uint32_t id = value != nullptr ? *value : 0;
  KrCursor *cursor = nullptr;
  if (id > kLastStandardCursor) {
    if (!FindImageCursor(context, id, cursor)) return;
  } else {
    if (id == kBusyId) {
      id = kFirstBusyFrame + s_busy_frame;
      s_busy_frame = (s_busy_frame + 1) % kBusyFrameCount;
    }
    cursor = KrCursors[id];
  }
  if (cursor == nullptr || context.hasError()) return;
  KrScriptCursor = cursor;
  s_cursor_id = id;
  ResetCursor();
}

void KrInterfaceGetDefaultCursor(KrExecContext &, uint32_t &r_value) { r_value = s_default_cursor_id; }

void KrInterfaceSetDefaultCursor(KrExecContext &context, uint32_t value) {
  KrCursor *cursor = nullptr;
  if (value > kLastStandardCursor) {
    if (!FindImageCursor(context, value, cursor)) return;
  } else {
    cursor = KrCursors[value];
  }
  if (cursor == nullptr || context.hasError()) return;
  KrDefaultCursor = cursor;
  s_default_cursor_id = value;
  ResetCursor();
}
