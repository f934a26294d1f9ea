// The object base class: construction, copying and destruction, the open and
// close counting, the flag words and the base virtual operations.
#include "engine/objects/object.h"

#include <new>
#include <type_traits>

#include "engine/objects/behaviour-registry.h"
#include "engine/objects/custom-property.h"
#include "engine/objects/group.h"
#include "engine/objects/native-layer.h"
#include "engine/objects/object-classes.h"
#include "engine/objects/script-lists.h"
#include "engine/runtime/display.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/net-sockets-hooks.h"
#include "engine/runtime/object-services.h"
#include "engine/runtime/predefined-names.h"
#include "engine/script/debug.h"
#include "engine/script/error-list.h"
#include "engine/script/exec-errors.h"
#include "engine/script/handler-list.h"
#include "foundation/memory.h"
#include "foundation/name.h"
#include "foundation/string.h"

// Holds the state and default behaviour that concrete objects inherit, along with the engine-wide
// handles for the default stack, message target, menu owner and drag. Open and close are counted:
// the first open acquires an id, font, patterns and native layer attachment, and the last close
// gives back all but the id. Outside code refers to an object through handles on its proxy, so
// removeReferences and the destructor clear the proxy, and code that sends a message checks a
// handle before going on. Changes to the compiled script or proxy also invalidate the message path
// cache. Many virtual operations here are deliberately neutral defaults.
KrObjectModelHooks KrTheObjectModelHooks = {};
KR_WIRING_TABLE(KrTheObjectModelHooks, KrObjectModelHooks);

// Each out parameter is set to null before the refusal, so setNativeLayer with a view returns
// false and keeps whatever layer the object had.
KrObjectModelHooks KrObjectsNoNativeLayers() {
  return {[](KrObject *, void *, KrNativeLayer *&r_layer) {
            r_layer = nullptr;
            return false;
          },
          [](KrObject *, void *&r_view) {
            r_view = nullptr;
            return false;
          },
          [](void *) {}};
}

// The fallback for objects without a parent: getStack answers it, and the copy constructor makes
// it the parent of a clone whose template has none.
KrObjectHandleOf<KrStack> KrDefaultStack;
KrObjectPartRef KrTarget;
// While this names an object, isDeletable refuses to let that object go.
KrObjectHandle KrMenuOwner;
KrObjectHandle KrDragObject;
KrObjectHandle KrDragSource;
KrObjectHandle KrDragTarget;
uint8_t KrObjectsChanged = 0;

namespace {

// The two halves of m_color_pattern_mask, kept apart so that one kind can be dropped without the
// other: 0x0305 with the colour bits cleared leaves 0x0300, patterns only.
constexpr uint16_t kColorBits = 0x00FF;
constexpr uint16_t kPatternBits = 0xFF00;

// The mask is converted to the word's own type and does not take part in deduction, so 32-bit and
// 8-bit words share this code. The answer compares whole words: setting 0x800 in 0x820 gives
// false, while clearing it leaves 0x20 and gives true. With a mask of several bits, one differing
// bit is enough for true.
template <typename T>
bool ChangeBits(T &x_word, bool set, std::type_identity_t<T> mask) {
  T old = x_word;
  x_word = set ? T(x_word | mask) : T(x_word & ~mask);
  return x_word != old;
}

// The structure owns a reference to its name, which must be released before the memory goes. The
// pointer is taken by reference and nulled, so a second call does nothing.
void FreeFontAttributes(KrObjectFontAttributes *&x_attributes) {
  if (x_attributes == nullptr) return;
  KrValueRelease(x_attributes->name);
  KrMemoryDelete(x_attributes);
  x_attributes = nullptr;
}

}  // namespace

// The name and the two strings start as retained shared empty values, so the destructor can
// release them without a check. The proxy is allocated without throwing and may therefore be null,
// a case clearProxy accepts.
KrObject::KrObject()
    : m_name(KrValueRetain(kKrEmptyName)),
      m_script(KrValueRetain(kKrEmptyString)),
      m_tooltip(KrValueRetain(kKrEmptyString)),
      m_proxy(new (std::nothrow) KrObjectProxy(this)) {
  attachDeletionPool();
}

// Members missing from the initialiser list keep their defaults, which is how the clone gets id 0,
// open count 0, no handler bits and no native layer. Of the internal flags only the script state
// bit is carried over, as the others describe the original's own situation. Each copied pointer to
// a counted value takes its own reference, since both objects release theirs.
KrObject::KrObject(const KrObject &other)
    : KrListNode(other),
      m_name(KrValueRetain(other.m_name)),
      m_flags(other.m_flags),
      m_rectangle(other.m_rectangle),
      m_script(KrValueRetain(other.m_script)),
      m_state(other.m_state & ~kKrObjectStateSelected),
      m_text_height(other.m_text_height),
      m_color_pattern_mask(other.m_color_pattern_mask),
      m_alt_id(other.m_alt_id),
      m_border_width(other.m_border_width),
      m_shadow_offset(other.m_shadow_offset),
      m_ink(other.m_ink),
      m_option_flags(other.m_option_flags),
      m_blend_level(other.m_blend_level),
      m_font_flags(other.m_font_flags),
      m_internal_flags(other.m_internal_flags & kKrObjectInternalScriptState),
      m_theme(other.m_theme),
      m_theme_class(other.m_theme_class),
      m_tooltip(KrValueRetain(other.m_tooltip)),
      m_proxy(new (std::nothrow) KrObjectProxy(this)) {
  // A template object has no parent; its clones belong to the default stack.
  m_parent.setObject(other.m_parent.isValid() ? other.getParent() : KrDefaultStack.getObject());
  // Out of memory the clone goes without what could not be copied, and the
  // error stays pending.
  if (!copyColors(other)) m_color_pattern_mask &= ~kColorBits;
  // The mask must not claim slots that have no entry in the arrays, because the position of an
  // entry is worked out from the set slots.
  if (!copyPatterns(other)) m_color_pattern_mask &= ~kPatternBits;
  // Only the three own-attribute bits go: flags of 0x47 become 0x40, so the unicode wish survives.
  if (!copyFontAttributes(other)) m_font_flags &= ~kKrObjectFontOwnAttributes;
  // The copy runs the same behaviours, with copies of their script locals of
  // its own made on first use.
  if (other.m_behaviour != nullptr) m_behaviour = other.m_behaviour->clone(this);
  // A failed clone leaves the object without sets rather than with a partial list.
  if (!KrCustomPropertySetCloneList(other.m_property_sets, m_property_sets)) m_property_sets = nullptr;
  attachDeletionPool();
}

// The derived part is already destroyed here, so virtual calls, close() among them, run KrObject's
// versions. Whatever a derived class does in its own close must be done before destruction gets
// this far. The loop closes as often as the object was opened, since only the last close releases
// anything.
KrObject::~KrObject() {
  // A call's shortcut may start its walk at this object.
  KrMessagePathCache::changed();
  while (m_open_count != 0) close();
  // An object that never opened (the root) may still hold a font.
  releaseFont();
  FreeFontAttributes(m_font_attributes);
  if (m_behaviour != nullptr) m_behaviour->release();
  m_behaviour = nullptr;
  KrObject *error_object = KrErrorObject.get();
  // The record is dropped when it names this object and also when its object is already gone.
  if (error_object == this || error_object == nullptr) KrErrorObject.clear();
  freeCompiledScript();
  freeColors();
  freePatterns();
  KrValueRelease(m_script);
  KrValueRelease(m_tooltip);
  KrCustomPropertySetFreeList(m_property_sets);
  if ((m_internal_flags & kKrObjectInternalBehaviourTarget) != 0) KrParentScriptUnbindObject(this);
  if (m_native_layer != nullptr) m_native_layer->destroy();
  // Does nothing if removeReferences has already cleared the proxy.
  clearProxy();
  detachDeletionPool();
  KrValueRelease(m_name);
}

// The names array may be missing while colours exist, so it is checked before its references are
// released. Pointers and count are reset together, as other code trusts the count to match the
// arrays.
void KrObject::freeColors() {
  if (m_color_names != nullptr) {
    for (uint16_t index = 0; index < m_color_count; ++index) KrValueRelease(m_color_names[index]);
  }
  KrMemoryDeleteArray(m_color_names);
  KrMemoryDeleteArray(m_colors);
  m_color_names = nullptr;
  m_colors = nullptr;
  m_color_count = 0;
}

void KrObject::freePatterns() {
  KrMemoryDeleteArray(m_patterns);
  m_patterns = nullptr;
  m_pattern_count = 0;
}

// Both arrays are built in locals and handed to the members only when complete, so a failure
// leaves the object with no colours and a count of 0. Success is also the answer when there is
// nothing to copy.
bool KrObject::copyColors(const KrObject &other) {
  if (other.m_color_count == 0) return true;
  KrObjectColor *colors;
  __KrString **names;
  if (!KrMemoryNewArray(other.m_color_count, colors)) return false;
  if (!KrMemoryNewArray(other.m_color_count, names)) {
    KrMemoryDeleteArray(colors);
    return false;
  }
  for (uint16_t index = 0; index < other.m_color_count; ++index) {
    colors[index] = other.m_colors[index];
    // Each name gets its own reference, because freeColors releases them one by one for each
    // object.
    if (other.m_color_names != nullptr && other.m_color_names[index] != nullptr)
      names[index] = KrValueRetain(other.m_color_names[index]);
  }
  m_colors = colors;
  m_color_names = names;
  m_color_count = other.m_color_count;
  return true;
}

// The image ids only: pattern references are made when the clone opens.
bool KrObject::copyPatterns(const KrObject &other) {
  // An object without patterns counts as copied, so the caller keeps the mask as it is.
  if (other.m_pattern_count == 0) return true;
  if (!KrMemoryNewArray(other.m_pattern_count, m_patterns)) return false;
  for (uint16_t index = 0; index < other.m_pattern_count; ++index)
    m_patterns[index] = {other.m_patterns[index].image_id, nullptr};
  // Set last, once every entry is filled in.
  m_pattern_count = other.m_pattern_count;
  return true;
}

// The message path cache may know handlers of this script, so it is invalidated once the list is
// destroyed. Callers must make sure that no handler of the list is still running, as close() does.
void KrObject::freeCompiledScript() {
  if (m_handlers == nullptr) return;
  m_handlers->destroy();
  m_handlers = nullptr;
  KrMessagePathCache::changed();
}

// The pointer is dropped but the proxy is not deleted here, since handles may still refer to it.
void KrObject::clearProxy() {
  if (m_proxy == nullptr) return;
  m_proxy->clear();
  m_proxy = nullptr;
  KrMessagePathCache::changed();
}

// The new name is retained before the old one is released: if both are the same name, releasing
// first could free it.
void KrObject::setName(__KrName *name) {
  __KrName *old = m_name;
  m_name = KrValueRetain(name != nullptr ? name : kKrEmptyName);
  KrValueRelease(old);
}

void KrObject::removeStackReference(KrStack *stack) {}

uint32_t KrObject::getType() const { return kKrObjectTypeNone; }

const char *KrObject::getTypeName() const { return "control"; }

bool KrObject::visitChildren(uint32_t options, uint32_t part, KrObjectVisitor *visitor) { return true; }

uint32_t KrObject::open() {
  // Counted before the work, so isOpen() is already true for whatever the steps below call.
  m_open_count += 1;
  if (m_open_count > 1) return m_open_count;
  // An object without an id, such as a fresh clone, gets one from its stack at its first open. One
  // that has no live parent stays at 0, because an id is only unique within a stack.
  if (m_id == 0 && hasLiveParent()) {
    KrStack *stack = getStack();
    if (stack != nullptr) m_id = stack->newObjectId();
  }
  // Opening goes on without a font, so an error left by the attempt is discarded rather than
  // surfacing in some later, unrelated operation.
  if (!computeFont(false) && KrErrorIsPending()) KrErrorReset();
  for (uint16_t index = 0; index < m_pattern_count; ++index)
    m_patterns[index].pattern = KrThePatternHooks.alloc_pattern(m_patterns[index].image_id, this);
  openNativeLayer();
  return m_open_count;
}

uint32_t KrObject::close() {
  // Guards the unsigned count, which would otherwise wrap round to its largest value.
  if (m_open_count == 0) return 0;
  m_open_count -= 1;
  if (m_open_count != 0) return m_open_count;
  // The native view is detached first, while the object still has its font and patterns.
  closeNativeLayer();
  if (getExtraFlag(kKrObjectStateMenuOpen)) closeMenu(false, true);
  for (uint16_t index = 0; index < m_pattern_count; ++index) {
    // A slot holds null when its image was not found at open. The pointer is nulled after the
    // release, but the image id stays for the next open.
    if (m_patterns[index].pattern != nullptr) KrThePatternHooks.free_pattern(m_patterns[index].pattern);
    m_patterns[index].pattern = nullptr;
  }
  releaseFont();
  // A closed object can no longer be the source or target of a drag. KrDragObject is left alone
  // here.
  if (KrDragTarget.getObject() == this) KrDragTarget.clear();
  if (KrDragSource.getObject() == this) KrDragSource.clear();
  // A behaviour's compiled script serves the objects that use it; others
  // rebuild theirs from the text on demand.
  if (m_running_handlers == 0 && (m_internal_flags & kKrObjectInternalBehaviourTarget) == 0) freeCompiledScript();
  return 0;
}

void KrObject::focusIn() {}

// An object that already has the focus refuses it, which lets a walk through the controls move on
// to the next one. Invisible objects qualify only while the stack shows them.
bool KrObject::acceptsFocus() {
  return getFlag(kKrObjectFlagTraversalOn) && !getExtraFlag(kKrObjectStateFocused) &&
         (getFlag(kKrObjectFlagVisible) || showInvisibles()) && !getFlag(kKrObjectFlagDisabled);
}

bool KrObject::focusNext(bool from_start) { return acceptsFocus(); }

bool KrObject::focusPrevious(bool from_end) { return acceptsFocus(); }

void KrObject::focusOut() {}

// Passed from parent to parent until a class that overrides it takes the control; without a parent
// the request is dropped.
void KrObject::setMouseControl(KrControl *control) {
  if (KrObject *parent = getParent()) parent->setMouseControl(control);
}

void KrObject::mouseLeave() {}

bool KrObject::beginDrag(uint16_t button) {
  // The handler of the message may delete the object, so it becomes the drag object only if the
  // handle is still valid afterwards.
  KrObjectHandle self(this);
  messageWithInteger(KrNameDragStart, button);
  if (!self.isValid()) return false;
  KrDragObject.setObject(this);
  return true;
}

bool KrObject::mouseDoubleDown(uint16_t button) { return false; }

bool KrObject::mouseDoubleUp(uint16_t button) { return false; }

uint16_t KrObject::getDrawMargin() { return 0; }

void KrObject::applyRect(KrRectangle rectangle) { m_rectangle = rectangle; }

void KrObject::select() { setExtraFlag(true, kKrObjectStateSelected); }

void KrObject::deselect() { setExtraFlag(false, kKrObjectStateSelected); }

bool KrObject::deleteObject(bool undoable) { return true; }

void KrObject::placePasted() {}

void KrObject::undo(KrUndoRecord *record) {}

void KrObject::freeUndo(KrUndoRecord *record) {}

void KrObject::removeReferences() {
  KrMessagePathCache::changed();
  // The bit avoids a search for objects that were never cached. The stack is found through the
  // parent, so this must run while the object still has its owner.
  if ((m_edit_tracking & kKrObjectEditInIdCache) != 0) {
    if (KrStack *stack = getStack()) stack->uncacheObject(this);
  }
  KrTheSocketHooks.closeForObject(this);
  KrTheScreen->cancelMessages(this, nullptr, nullptr);
  KrScriptListMarkRemoved(this, KrFrontScripts);
  KrScriptListMarkRemoved(this, KrBackScripts);
  KrDebugClearBreakpoints(this);
  if ((m_internal_flags & kKrObjectInternalBehaviourTarget) != 0) KrParentScriptUnbindObject(this);
  // Last, so that handles to the object still resolve during the steps above.
  clearProxy();
}

// Recursion climbs the parents until a class answers for itself or an object without a parent
// gives the default stack.
KrStack *KrObject::getStack() {
  KrObject *parent = getParent();
  return parent != nullptr ? parent->getStack() : KrDefaultStack.getObject();
}

void KrObject::parentPropertyChanged() {}

void KrObject::toolChanged(uint32_t tool) {
  if (m_native_layer != nullptr) m_native_layer->onToolChanged(tool);
}

void KrObject::layerChanged() {
  if (m_native_layer != nullptr) m_native_layer->onLayerChanged();
}

void KrObject::visibilityChanged(bool visible) {
  if (m_native_layer != nullptr) m_native_layer->onVisibilityChanged(visible);
}

void KrObject::geometryChanged(KrRectangle old_rectangle) {
  // Uses the current rectangle, not the old one, so m_rectangle must be updated before this is
  // called, as setRectangle does.
  if (m_native_layer != nullptr) m_native_layer->onGeometryChanged(getNativeLayerRect(m_rectangle));
}

void KrObject::viewportGeometryChanged(KrRectangle visible_rectangle) {
  if (m_native_layer != nullptr) m_native_layer->onViewportGeometryChanged(visible_rectangle);
}

void KrObject::transformChanged() {
  if (m_native_layer != nullptr) m_native_layer->onViewTransformChanged();
}

void KrObject::openNativeLayer() {
  if (m_native_layer != nullptr) m_native_layer->onAttach();
}

void KrObject::closeNativeLayer() {
  if (m_native_layer != nullptr) m_native_layer->onDetach();
}

void KrObject::attachNativeLayer() { openNativeLayer(); }

void KrObject::detachNativeLayer() { closeNativeLayer(); }

bool KrObject::lockShape(KrObjectShape &r_shape) {
  r_shape = {kKrObjectShapeRectangle, m_rectangle};
  return true;
}

void KrObject::unlockShape(KrObjectShape &x_shape) {}

KrRectangle KrObject::getEffectiveRect(bool effective) {
  if (!effective) return m_rectangle;
  // A negative inset grows the rectangle: a margin of 3 is passed as -3 and moves every side out
  // by 3.
  return KrRectInset(m_rectangle, -int16_t(getDrawMargin()));
}

void KrObject::moveControlBefore(KrControl *control, KrControl *before) {}

void KrObject::extractControl(KrControl *control) {}

void KrObject::insertControl(KrControl *control, KrControl *before) {}

KrRectangle KrObject::getNativeLayerRect(KrRectangle rectangle) { return rectangle; }

void KrObject::queueForDeletion(bool is_child) {
  if (!is_child) scheduleDeletion();
}

bool KrObject::isDeletable(bool check) {
  // The check argument plays no part in the base test.
  if (hasLiveParent() && m_running_handlers == 0 && KrMenuOwner.getObject() != this) return true;
  return refuseDeletion();
}

bool KrObject::refuseDeletion() {
  // Without an error list the deletion is still refused, only silently.
  if (KrExecErrors == nullptr) return false;
  KrAutoValue<__KrString> name;
  // A failure to build the name must not replace the refusal as the pending error.
  if (!KrTheObjectServices->getLongName(this, name.out())) KrErrorReset();
  KrExecErrors->addWithValue(kKrExecErrorCantDelete, 0, 0, name.get());
  return false;
}

bool KrObject::imageChanged(KrImage *image, bool deleting) { return false; }

uint32_t KrObject::getMinimumFileVersion() { return kKrFileVersionOldest; }


uint32_t KrObject::getThemeControlType() { return m_theme_class; }

uint32_t KrObject::getThemeControlPart() { return 0; }

bool KrObject::changeFlag(bool set, uint32_t mask) { return ChangeBits(m_flags, set, mask); }

void KrObject::setFlag(bool set, uint32_t mask) { ChangeBits(m_flags, set, mask); }

bool KrObject::changeExtraFlag(bool set, uint32_t mask) { return ChangeBits(m_state, set, mask); }

void KrObject::setExtraFlag(bool set, uint32_t mask) { ChangeBits(m_state, set, mask); }

bool KrObject::changeOptionFlag(bool set, uint8_t mask) { return ChangeBits(m_option_flags, set, mask); }

void KrObject::setOptionFlag(bool set, uint8_t mask) { ChangeBits(m_option_flags, set, mask); }

void KrObject::setInternalFlag(bool set, uint8_t mask) { ChangeBits(m_internal_flags, set, mask); }

void KrObject::setRectangle(KrRectangle rectangle) {
  // Saved first because applyRect overwrites it, and overrides of geometryChanged are given the
  // old rectangle.
  KrRectangle old = m_rectangle;
  applyRect(rectangle);
  geometryChanged(old);
}

bool KrObject::isVisible(bool effective) {
  if (!getFlag(kKrObjectFlagVisible)) return false;
  if (!effective) return true;
  // The walk ends at the first owner that is not a group, so the visibility of a card or stack
  // does not count.
  for (KrObject *owner = getParent(); owner != nullptr && owner->getType() == kKrObjectTypeGroup;
       owner = owner->getParent()) {
    if (!owner->getFlag(kKrObjectFlagVisible)) return false;
  }
  return true;
}

bool KrObject::showInvisibles() {
  KrStack *stack = getStack();
  return stack != nullptr ? stack->getShowInvisibles() : KrShowInvisibles != 0;
}

uint32_t KrObject::getToolInEffect() {
  KrStack *stack = getStack();
  return stack != nullptr ? stack->getTool(this) : KrCurrentTool;
}

bool KrObject::isSelectable(bool own_only) {
  if (own_only) return (m_option_flags & kKrObjectOptionCantSelect) == 0;
  for (KrObject *object = this; object != nullptr; object = object->getParent()) {
    // Stops at the stack without looking at its flag. For a button (50) in a group (48) on a card
    // (46) in a stack (41), the first three are tested and the 41, being below 45, ends the walk
    // with true. A stack asked about itself does have its own flag tested.
    if (object != this && object->getType() < kKrObjectTypeContainerMin) return true;
    if ((object->m_option_flags & kKrObjectOptionCantSelect) != 0) return false;
  }
  return true;
}

void KrObject::noteChange(uint32_t property) {
  if ((m_edit_tracking & kKrObjectEditTracked) == 0 || property == kKrPropertyCustomPropertySet) return;
  m_edit_tracking |= kKrObjectEditPropertyChanged;
  KrObjectsChanged = 1;
}

void KrObject::noteChangeKind(uint8_t kinds) {
  if ((m_edit_tracking & kKrObjectEditTracked) == 0) return;
  // The shift puts the six kinds in bits 1 to 6: kinds 0x03 become 0x06. The mask keeps a stray
  // high bit from reaching the id cache flag, as 0x40 would become 0x80.
  m_edit_tracking |= (kinds << kKrObjectEditKindsShift) & kKrObjectEditKindsMask;
  KrObjectsChanged = 1;
}

KrCard *KrObject::findCardById(uint32_t id) {
  KrStack *stack = getStack();
  if (stack == nullptr) return nullptr;
  return id == 0 ? stack->getCurrentCard() : stack->getCardById(id);
}

KrWindow KrObject::getStackWindow() {
  KrStack *stack = getStack();
  return stack != nullptr ? stack->getWindowIfOpen() : nullptr;
}

void KrObject::sendHelp() {
  // The handler may delete the object.
  KrObjectHandle self;
  self.setObject(this);
  KrTheObjectServices->message(this, KrNameHelp);
  if (KrOldTool != 0) KrInterfaceChooseTool(nullptr, nullptr, KrOldTool);
  // The tool has been restored whether or not the object survived; only the cursor depends on it.
  // The stack is looked up now because the handler may have moved or deleted the object.
  KrObject *object = self.getObject();
  KrStack *stack = object != nullptr ? object->getStack() : nullptr;
  if (stack != nullptr) stack->resetCursor(true);
}

// An object inside a group lives in the group's view and sees through the
// group's rectangle; any other sees without limit.
bool KrObject::setNativeLayer(void *view) {
  KrNativeLayer *layer = nullptr;
  // The new layer is made before the old one is destroyed, so a refusal leaves the object as it
  // was.
  if (view != nullptr && (!KrTheObjectModelHooks.create_native_layer(this, view, layer) || layer == nullptr))
    return false;
  if (m_native_layer != nullptr) m_native_layer->destroy();
  m_native_layer = layer;
  // A null view ends here: the old layer is gone and nothing takes its place.
  if (layer == nullptr) return true;
  KrObject *parent = getParent();
  bool in_group = parent != nullptr && parent->getType() == kKrObjectTypeGroup;
  // A group without a container of its own gets one now; without it the
  // view stays in the stack's window.
  if (in_group && parent->getNativeLayer() == nullptr) static_cast<KrGroup *>(parent)->createNativeContainer();
  KrNativeLayer *group_layer = in_group ? parent->getNativeLayer() : nullptr;
  void *group_view = nullptr;
  // Whatever a failed call left in the variable is discarded, so the view counts as having no
  // group view.
  if (group_layer != nullptr && !group_layer->getNativeView(group_view)) group_view = nullptr;
  // The parent view is known before the attach, which parents the view.
  layer->setParentView(group_view);
  // For a closed object the attach is left to open(), which calls openNativeLayer.
  if (isOpen()) layer->onAttach();
  // A new layer has heard none of the earlier change notices, so geometry, viewport, tool and
  // visibility are all sent once here.
  layer->onGeometryChanged(getNativeLayerRect(m_rectangle));
  layer->onViewportGeometryChanged(in_group ? parent->getRectangle() : kKrNativeLayerUnlimitedViewport);
  KrStack *stack = getStack();
  layer->onToolChanged(stack != nullptr ? stack->getTool(this) : KrCurrentTool);
  // Inside a group the view shows only if the group and every group around it are visible too.
  layer->onVisibilityChanged(getFlag(kKrObjectFlagVisible) && (!in_group || parent->isVisible(true)));
  return true;
}
