// A native layer for the object model's tests: it hosts whatever view it is
// given and notes each platform operation the base calls while attached.
#pragma once

#include <string>
#include <vector>

#include "engine/objects/native-layer.h"

// Stands in for a platform's layer: each operation the base asks for becomes a line of text in the
// caller's list, so a test can compare the calls and their order.
class KrTestNativeLayer : public KrNativeLayer {
 public:
  // The view and the list are borrowed and never freed here, so the list must outlive the layer.
  // Without a list the calls are dropped.
  KrTestNativeLayer(KrObject *object, void *view, std::vector<std::string> *calls = nullptr)
      : KrNativeLayer(object), m_view(view), m_calls(calls) {}
  bool getNativeView(void *&r_view) override {
    r_view = m_view;
    return true;
  }
  // Passes straight to the base, and stands in the public part so that tests can ask it directly.
  bool shouldShowLayer() override { return KrNativeLayer::shouldShowLayer(); }

 protected:
  void note(const std::string &call) {
    if (m_calls != nullptr) m_calls->push_back(call);
  }
  static std::string Text(KrRectangle r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.width) + "," +
           std::to_string(r.height);
  }
  void doAttach() override { note("do attach"); }
  void doDetach() override { note("do detach"); }
  bool doPaint(KrGContext *) override {
    note("do paint");
    // Answers success although nothing is drawn.
    return true;
  }
  void doSetVisible(bool visible) override { note(visible ? "do show" : "do hide"); }
  void doSetGeometry(KrRectangle r) override { note("do geometry " + Text(r)); }
  void doSetViewportGeometry(KrRectangle r) override { note("do viewport " + Text(r)); }
  void doRelayer() override { note("do relayer"); }

 private:
  void *m_view;
  std::vector<std::string> *m_calls;
};
