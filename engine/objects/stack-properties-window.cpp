// What the stack's window properties do to the stack and its window: full
// screen and its mode, iconic, the window shape, mouse events, cantModify,
// the window's id and display, the document file, and the stack's own
// visibility, blend level, colours and text attributes.
#include "engine/objects/dispatch.h"
#include "engine/objects/redraw-hooks.h"
#include "engine/objects/stack.h"
#include "engine/runtime/display.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/path.h"
#include "engine/script/exec-context.h"
#include "engine/script/exec-errors.h"
#include "foundation/string.h"

namespace {

// The decorations a window shape leaves: noshadow, and the shape itself.
constexpr int16_t kNoShadow = 0x80;
constexpr int16_t kWindowShape = 0x20;

}  // namespace

void KrStack::setFullscreenProp(KrExecContext &, bool on) {
  if (on == isFullScreen()) return;
  const bool ideal = usesIdealLayout();
  if (on)
    m_pre_fullscreen_rect = m_rectangle;
  else
    m_rectangle = m_pre_fullscreen_rect;
  setStackFlag(on, kKrStackFlagsFullscreen);
  setFullscreen(on);
  if (isOpen() && usesIdealLayout() != ideal) applyIdealLayoutChange();
}

void KrStack::setFullscreenModeProp(KrExecContext &, uint32_t mode) {
  const bool ideal = usesIdealLayout();
  setFullscreenModeValue(mode);
  if (isOpen() && usesIdealLayout() != ideal) applyIdealLayoutChange();
}

void KrStack::setIconicProp(KrExecContext &, bool iconic) {
  if (iconic == isIconic()) return;
  if (!isOpen() || m_window == nullptr) {
    setIconic(iconic);
    return;
  }
  KrTheScreen->syncWindow(m_window, this);
  if (iconic)
    KrTheScreen->iconifyWindow(m_window);
  else
    KrTheScreen->uniconifyWindow(m_window);
  setIconic(iconic);
}

void KrStack::setStartUpIconicProp(KrExecContext &, bool value) {
  if (changeFlag(value, kKrStackFlagStartUpIconic) && isOpen() && m_window != nullptr)
    KrTheScreen->syncWindow(m_window, this);
}

void KrStack::setIgnoreMouseEventsProp(KrExecContext &, bool value) {
  const bool changed = ((m_stack_flags & kKrStackFlagsIgnoreMouseEvents) != 0) != value;
  setStackFlag(value, kKrStackFlagsIgnoreMouseEvents);
  if (changed && isOpen() && m_window != nullptr) KrTheScreen->syncWindow(m_window, this);
}

// A shape is an image's mask: the window then has no frame of its own.
void KrStack::setWindowShapeProp(KrExecContext &, uint32_t id) {
  m_window_shape_id = id;
  if (id != 0) {
    const bool had = getFlag(kKrStackFlagDecorations);
    setFlag(true, kKrStackFlagDecorations);
    m_decorations = int16_t((had ? m_decorations & kNoShadow : 0) | kWindowShape);
    if (m_window_mask != nullptr && findImageById(id) != nullptr) {
      updateWindowShape();
      return;
    }
  } else {
    m_decorations = int16_t(m_decorations & ~kWindowShape);
    setFlag(false, kKrStackFlagDecorations);
  }
  if (!isOpen()) return;
  reopenWindow();
  if (m_window_mask != nullptr) updateControlLayers();
}

// The stack is put back when it refuses to change; otherwise an open
// top-level stack follows with its mode, its title and cursor, and comes
// to the front of its kind.
void KrStack::setCantModifyProp(KrExecContext &context, bool value) {
  if (!changeFlag(value, kKrStackFlagCantModify) || !isOpen()) return;
  if (!isUnlocked()) {
    changeFlag(!value, kKrStackFlagCantModify);
    context.throwError(kKrExecErrorStackCantModify);
    return;
  }
  if (m_mode == kKrStackModeTopLevel || m_mode == kKrStackModeTopLevelLocked) {
    const bool refused = KrTheDispatcher != nullptr && !KrTheDispatcher->isEditingAllowed(true);
    m_mode = value || refused ? kKrStackModeTopLevelLocked : kKrStackModeTopLevel;
  }
  stopEditingBackground();
  invalidateTitle();
  resetCursor(true);
  KrOpenStacks.top(this);
}

uint32_t KrStack::getWindowIdProp() const {
  return m_window != nullptr ? KrTheScreen->windowToId(m_window) : 0;
}

uint32_t KrStack::getScreenProp() const {
  const KrDisplayInfo *display =
      KrTheScreen->getNearestDisplay({m_rectangle.x, m_rectangle.y, m_rectangle.width, m_rectangle.height});
  return display != nullptr ? display->index + 1 : 0;
}

KrStack *KrStack::findStackByWindowId(uint32_t id) {
  if (id == 0) return nullptr;
  if (m_window != nullptr && KrTheScreen->windowToId(m_window) == id) return this;
  KrStack *substack = m_substacks;
  if (substack != nullptr) {
    do {
      if (substack->m_window != nullptr && KrTheScreen->windowToId(substack->m_window) == id) return substack;
      substack = static_cast<KrStack *>(substack->nextNode());
    } while (substack != m_substacks);
  }
  return nullptr;
}

void KrStack::setDocumentFilenameProp(KrExecContext &context, __KrString *path) {
  KrAutoValue<__KrString> stored;
  if (path == nullptr || KrStringIsEmpty(path)) {
    stored.reset(KrValueRetain(kKrEmptyString));
  } else if (!KrPathResolve(path, stored.out())) {
    KrErrorReset();
    context.throwError(kKrExecErrorStackDocumentFilename);
    return;
  }
  KrValueAssign(m_document_filename, stored.get());
}

void KrStack::setVisibleProp(KrExecContext &context, uint32_t part, bool visible) {
  KrObject::setVisibleProp(context, part, visible);
  if (!isOpen() || getExtraFlag(kKrStackStateClosing) || m_window == nullptr) return;
  const bool shown = getFlag(kKrObjectFlagVisible);
  if (shown) {
    invalidateTitle();
    showWindow(getMode() >= kKrStackModePulldown);
  } else {
    KrTheScreen->closeWindow(m_window);
  }
  KrTheScreen->flush();
  if (shown) updateWindowShape();
}

// The window takes the new opacity at the next update.
void KrStack::setBlendLevelProp(KrExecContext &context, uint32_t level) {
  m_window_opacity = m_blend_level;
  KrObject::setBlendLevelProp(context, level);
  KrRedrawScheduleUpdate(this);
}

#define KR_DEFINE_STACK_REDRAWING_SETTER(name, type)  \
  void KrStack::name(KrExecContext &context, type value) { \
    KrObject::name(context, value);                         \
    KrRedrawAllStacks();                                      \
  }
KR_CARD_COLOR_SETTERS(KR_DEFINE_STACK_REDRAWING_SETTER)
KR_DEFINE_STACK_REDRAWING_SETTER(setTextHeightProp, uint32_t)
KR_DEFINE_STACK_REDRAWING_SETTER(setTextSizeProp, uint32_t)
KR_DEFINE_STACK_REDRAWING_SETTER(setTextStyleProp, uint16_t)
KR_DEFINE_STACK_REDRAWING_SETTER(setThemeProp, uint32_t)
#undef KR_DEFINE_STACK_REDRAWING_SETTER

// A font that could not be set changes nothing to redraw.
void KrStack::setTextFontProp(KrExecContext &context, __KrString *font) {
  KrObject::setTextFontProp(context, font);
  const KrExecStatus status = context.getStatus();
  if (status != kKrExecStatusError && status != kKrExecStatusNotHandled) KrRedrawAllStacks();
}
