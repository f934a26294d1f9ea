// A platform view hosted by an object (a widget's browser, for one). The
// object tells its layer of every change of its place, visibility, tool and
// layer order; the base keeps what it was told and hands the platform's
// layer (the do-operations) only what it needs while attached to a window.
#pragma once

#include <cstdint>

#include "engine/runtime/geometry.h"

class KrObject;
struct KrGContext;

// The viewport of an object outside any group: it sees without limit.
constexpr KrRectangle kKrNativeLayerUnlimitedViewport = {INT16_MIN, INT16_MIN, UINT16_MAX, UINT16_MAX};

class KrNativeLayer {
 public:
  explicit KrNativeLayer(KrObject *object) : m_object(object) {}
  KrNativeLayer(const KrNativeLayer &) = delete;
  KrNativeLayer &operator=(const KrNativeLayer &) = delete;

  // Virtual operations, in their fixed order.
  virtual void onAttach();
  virtual void onDetach();
  // Draws the view into the context at 0,0 at the stored size; false when
  // nothing was drawn.
  virtual bool onPaint(KrGContext *context);
  virtual void onGeometryChanged(KrRectangle rectangle);
  virtual void onViewTransformChanged();
  virtual void onViewportGeometryChanged(KrRectangle viewport);
  virtual void onVisibilityChanged(bool visible);
  virtual void onToolChanged(uint32_t tool);
  virtual void onLayerChanged();
  // The one way a layer goes: the platform lets its windows go first.
  virtual void destroy();
  virtual bool getNativeView(void *&r_view) = 0;
  virtual bool getCanRenderToContext();

  // The enclosing group's native view when the object lives in a group that
  // hosts one, else null.
  void setParentView(void *view) { m_parent_view = view; }
  void *getParentView() const { return m_parent_view; }

  KrObject *getObject() const { return m_object; }
  KrRectangle getRectangle() const { return m_rectangle; }
  KrRectangle getViewportRectangle() const { return m_viewport; }
  bool isAttached() const { return m_attached; }
  bool isShown() const { return m_shown; }

  // The nearest object before this layer's object in its parent's child
  // order that hosts a native layer, or null.
  KrObject *findPreviousLayered() const;

 protected:
  virtual ~KrNativeLayer() = default;

  virtual void doAttach() = 0;
  virtual void doDetach() = 0;
  virtual bool doPaint(KrGContext *context) = 0;
  virtual void doSetVisible(bool visible) = 0;
  virtual void doSetGeometry(KrRectangle rectangle) = 0;
  virtual void doSetViewportGeometry(KrRectangle viewport) = 0;
  virtual void doRelayer() = 0;
  // True when the object is visible and its stack's tool shows layers: the
  // editing tools hide them, so that clicks reach the engine's objects.
  virtual bool shouldShowLayer();

 private:
  KrObject *m_object;
  KrRectangle m_rectangle = {};
  KrRectangle m_viewport = kKrNativeLayerUnlimitedViewport;
  bool m_attached = false;
  bool m_shown = false;
  void *m_parent_view = nullptr;
};
