// The tool in effect in a stack and the cursor its window shows: each tool
// has its cursor, the browse tool the link cursor over a link and the
// I-beam over a field's text, and the busy cursor and the one a script chose
// win over them all.

#include "engine/objects/object-classes.h"
#include "engine/runtime/mode-hooks.h"

namespace {

// Tools by number.
enum : uint32_t {
  kToolBrush = 2,
  kToolBucket = 3,
  kToolDropper = 6,
  kToolEraser = 7,
  kToolPencil = 15,
  kToolBrowser = 23,
  kToolSpray = 25,
  kToolLast = 26,
};

struct ToolCursor {
  uint32_t tool;
  uint32_t cursor;
};
// The tools with a cursor of their own; the other tools but browse show
// the cross.
const ToolCursor kToolCursors[] = {
    {kToolBrush, kKrCursorBrush},     {kToolBucket, kKrCursorBucket}, {kToolDropper, kKrCursorDropper},
    {kToolEraser, kKrCursorEraser},   {kKrToolHelp, kKrCursorHelp},   {kToolPencil, kKrCursorPencil},
    {kKrToolPointer, kKrCursorArrow}, {kToolSpray, kKrCursorSpray},
};

KrCursor *BrowseCursor(bool text) {
  if (KrLinkHoverCount > 0) return KrCursors[kKrCursorLink];
  if (text) return KrCursors[kKrCursorIBeam];
  return KrDefaultCursor != nullptr ? KrDefaultCursor : KrCursors[kKrCursorBrowse];
}

}  // namespace

// Only a top-level editable stack edits: any other mode browses.
uint32_t KrStack::getTool(KrObject *object) {
  const uint32_t tool = KrCurrentTool;
  if (tool == kKrToolHelp) return tool;
  if (m_mode != kKrStackModeTopLevel) return kKrToolBrowse;
  if (tool == kKrToolPointer && (object == nullptr || !object->isSelectable(false))) return kKrToolBrowse;
  return tool;
}

KrCursor *KrStack::getToolCursor() {
  // A magnifier in front shows the engine's tool as it is.
  const bool magnified = m_controls != nullptr && m_controls->getType() == kKrObjectTypeMagnifier;
  const uint32_t tool = magnified ? uint32_t(KrCurrentTool) : getTool(this);
  if (tool == kKrToolBrowse || tool == kToolBrowser || tool < kToolBrush || tool > kToolLast)
    return BrowseCursor(m_text_cursor_requests > 0);
  for (const ToolCursor &entry : kToolCursors)
    if (entry.tool == tool) return KrCursors[entry.cursor];
  return KrCursors[kKrCursorCross];
}

// The windows here are local: a stack without one shows nothing.
void KrStack::setCursor(KrCursor *cursor, bool force) {
  if (m_window == nullptr) return;
  KrCursor *shown = KrBusyCursorOn != 0        ? KrCursors[kKrCursorBusy]
                    : KrScriptCursor != nullptr ? KrScriptCursor
                                                : cursor;
  if (!force && shown == m_cursor) return;
  m_cursor = shown;
  KrModeSetStackCursor(this, m_window, shown);
}

void KrStack::resetCursor(bool force) { setCursor(getToolCursor(), force); }

void KrStack::beginLinkHover() {
  KrLinkHoverCount += 1;
  if (isOpen()) resetCursor(true);
}

void KrStack::endLinkHover() {
  if (KrLinkHoverCount > 0) KrLinkHoverCount -= 1;
  if (isOpen()) resetCursor(true);
}

void KrStack::pushTextCursor() {
  m_text_cursor_requests += 1;
  if (isOpen()) resetCursor(false);
}

void KrStack::refreshCursor() {
  if (m_text_cursor_requests > 0) m_text_cursor_requests -= 1;
  if (isOpen()) resetCursor(false);
}

void KrStack::clearStandardCursor() {
  for (KrCursor *cursor : KrCursors)
    if (cursor != nullptr && cursor == m_cursor) m_cursor = nullptr;
}
