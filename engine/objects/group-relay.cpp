// What a group passes on to its children: changes of the tool, the parent's
// properties, the geometry and the view transform, the native layers, the
// fonts, behaviours, references at deletion, selection handles, and drags
// that start over a child.
#include "engine/objects/group.h"
#include "engine/objects/native-layer.h"
#include "engine/objects/stack-menu.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/display.h"
#include "engine/runtime/interface.h"
#include "foundation/name.h"
#include "foundation/string.h"

void KrGroup::parentPropertyChanged() {
  forEachChild([](KrControl *child) { child->parentPropertyChanged(); });
}

void KrGroup::toolChanged(uint32_t tool) {
  KrControl::toolChanged(tool);
  forEachChild([tool](KrControl *child) { child->toolChanged(tool); });
}

void KrGroup::geometryChanged(KrRectangle old_rectangle) {
  KrControl::geometryChanged(old_rectangle);
  viewportGeometryChanged(getClipRect());
}

// A child shows only through its group.
void KrGroup::viewportGeometryChanged(KrRectangle visible_rectangle) {
  KrControl::viewportGeometryChanged(visible_rectangle);
  const KrRectangle inside = KrRectIntersect(visible_rectangle, m_rectangle);
  forEachChild([inside](KrControl *child) { child->viewportGeometryChanged(inside); });
}

void KrGroup::transformChanged() {
  KrControl::transformChanged();
  forEachChild([](KrControl *child) { child->transformChanged(); });
}

void KrGroup::attachNativeLayer() {
  KrControl::attachNativeLayer();
  forEachChild([](KrControl *child) { child->attachNativeLayer(); });
}

void KrGroup::detachNativeLayer() {
  forEachChild([](KrControl *child) { child->detachNativeLayer(); });
  KrControl::detachNativeLayer();
}

bool KrGroup::createNativeContainer() {
  void *container = nullptr;
  if (!KrTheObjectModelHooks.create_container(this, container) || container == nullptr) return false;
  if (!setNativeLayer(container)) {
    KrTheObjectModelHooks.destroy_container(container);
    return false;
  }
  m_native_container = container;
  // A child whose view was hosted before the group had a container (it was
  // grouped with its view, or the container could not be made then) sits
  // straight in the stack's window, under the container that now covers the
  // group: it moves into the container, as a later child's view does.
  forEachChild([container](KrControl *child) {
    KrNativeLayer *layer = child->getNativeLayer();
    if (layer == nullptr || layer->getParentView() != nullptr) return;
    const bool attached = layer->isAttached();
    layer->onDetach();
    layer->setParentView(container);
    if (attached) layer->onAttach();
  });
  return true;
}

// The children inherit the group's font, so they need a look only when it
// changed; the name on the frame changes with it.
bool KrGroup::recomputeFonts(KrFont *parent_font, bool force) {
  if (!KrControl::recomputeFonts(parent_font, force)) return false;
  __KrName *name = getName();
  bool changed = getFlag(kKrGroupFlagShowName) && ((m_label != nullptr && !KrStringIsEmpty(m_label)) ||
                                                    (name != nullptr && !KrNameIsEmpty(name)));
  forEachChild([&](KrControl *child) { changed = child->recomputeFonts(m_font, force) || changed; });
  return changed;
}

bool KrGroup::resolveParentScript() {
  if (!KrControl::resolveParentScript()) return false;
  KrControl *child = m_controls;
  if (child == nullptr) return true;
  do {
    if (!child->resolveParentScript()) return false;
    child = static_cast<KrControl *>(child->nextNode());
  } while (child != m_controls);
  return true;
}

// A menu bar going away takes the screen's menu bar with it.
void KrGroup::removeReferences() {
  bool menu_bar = false;
  for (KrObjectHandleOf<KrGroup> *bar : {&KrCurrentMenubar, &KrDefaultMenubar}) {
    if (bar->getObject() != this) continue;
    bar->clear();
    menu_bar = true;
  }
  if (menu_bar) KrTheScreen->updateMenubar();
  forEachChild([](KrControl *child) { child->removeReferences(); });
  KrControl::removeReferences();
}

void KrGroup::drawSelection(KrDrawingContext *context) {
  forEachChild([context](KrControl *child) {
    if (child->isOpen() && (child->getFlag(kKrObjectFlagVisible) || child->showInvisibles()))
      child->drawSelection(context);
  });
  KrControl::drawSelection(context);
}

// Only a press in the browse tool that went to a child (not to an own
// scrollbar) starts a drag; the child under the pointer drags when there is
// one, else the group.
bool KrGroup::beginDrag(uint16_t button) {
  if (m_mouse_pressed == 0 || getExtraFlag(kKrControlStateHScrollbarTracked | kKrControlStateVScrollbarTracked) ||
      getToolInEffect() != kKrToolBrowse)
    return false;
  if (KrControl *child = m_mouse_control.getObject()) return child->beginDrag(button);
  return KrControl::beginDrag(button);
}
