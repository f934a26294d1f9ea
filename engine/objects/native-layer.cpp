// The platform-independent half of a native layer: what the object last told
// it, and which of those changes reach the platform's window while attached.
#include "engine/objects/native-layer.h"

#include "engine/objects/object.h"
#include "engine/objects/stack.h"
#include "engine/runtime/interface.h"

namespace {

// Stops at the layer's object, having noted the last child before it that
// hosts a layer.
class KrPreviousLayeredVisitor : public KrObjectVisitor {
 public:
  explicit KrPreviousLayeredVisitor(const KrObject *object) : m_object(object) {}
  bool onObject(KrObject *object) override {
    if (object == m_object) return false;
    if (object->getNativeLayer() != nullptr) previous = object;
    return true;
  }
  KrObject *previous = nullptr;

 private:
  const KrObject *m_object;
};

}  // namespace

void KrNativeLayer::onAttach() {
  // A second attach (the stack's window made after the object opened, or
  // made again) moves the view into the window the stack has now.
  m_attached = true;
  doAttach();
}

void KrNativeLayer::onDetach() {
  if (!m_attached) return;
  doDetach();
  m_attached = false;
}

bool KrNativeLayer::onPaint(KrGContext *context) { return doPaint(context); }

void KrNativeLayer::onGeometryChanged(KrRectangle rectangle) {
  m_rectangle = rectangle;
  if (m_attached) doSetGeometry(rectangle);
}

// The stack's device transform changed: the same rectangle lands elsewhere in
// the window.
void KrNativeLayer::onViewTransformChanged() {
  if (m_attached) doSetGeometry(m_rectangle);
}

void KrNativeLayer::onViewportGeometryChanged(KrRectangle viewport) {
  m_viewport = viewport;
  if (m_attached) doSetViewportGeometry(viewport);
}

void KrNativeLayer::onVisibilityChanged(bool visible) {
  m_shown = visible;
  if (m_attached) doSetVisible(shouldShowLayer());
}

// The tool is read again through the stack, which may browse whatever the
// tool chosen.
void KrNativeLayer::onToolChanged(uint32_t) {
  if (m_attached) doSetVisible(shouldShowLayer());
}

void KrNativeLayer::onLayerChanged() {
  if (m_attached) doRelayer();
}

void KrNativeLayer::destroy() { delete this; }

bool KrNativeLayer::getCanRenderToContext() { return true; }

bool KrNativeLayer::shouldShowLayer() {
  if (!m_shown) return false;
  KrStack *stack = m_object->getStack();
  const uint32_t tool = stack != nullptr ? stack->getTool(m_object) : KrCurrentTool;
  return tool == kKrToolBrowse || tool == kKrToolHelp;
}

KrObject *KrNativeLayer::findPreviousLayered() const {
  KrObject *parent = m_object->getParent();
  if (parent == nullptr) return nullptr;
  KrPreviousLayeredVisitor visitor(m_object);
  parent->visitChildren(0, 0, &visitor);
  return visitor.previous;
}
