// A platform view hosted by an object (a widget's browser, for one). The
// object tells its layer of every change of its place, visibility, tool and
// layer order; the platform's layer decides what to do with the view.
#pragma once

#include <cstdint>

#include "engine/runtime/geometry.h"

class KrNativeLayer {
 public:
  KrNativeLayer() = default;
  KrNativeLayer(const KrNativeLayer &) = delete;
  KrNativeLayer &operator=(const KrNativeLayer &) = delete;
  virtual ~KrNativeLayer() = default;

  // The view the layer hosts, which the layers of the objects inside a
  // group hosting one place themselves in.
  virtual void *getView() = 0;
  virtual void onParentViewChanged(void *parent_view) = 0;
  virtual void onAttach() = 0;
  virtual void onDetach() = 0;
  virtual void onGeometryChanged(KrRectangle rectangle) = 0;
  virtual void onViewTransformChanged() = 0;
  virtual void onViewportGeometryChanged(KrRectangle rectangle) = 0;
  virtual void onVisibilityChanged(bool visible) = 0;
  virtual void onToolChanged(uint32_t tool) = 0;
  virtual void onLayerChanged() = 0;
};
