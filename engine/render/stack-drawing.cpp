// The drawing of stacks: a stack is drawn by plain copying at full opacity,
// whatever the context was set to before.
#include "engine/render/stack-drawing.h"

#include "engine/objects/stack.h"
#include "engine/render/drawing-context.h"

namespace {

constexpr uint32_t kInkCopy = 3;

void PrepareContext(KrDrawingContext *context) {
  context->setFunction(kInkCopy);
  context->setOpacity(255);
}

KrWiringPart<KrStackHooks> s_stack_drawing(KrTheStackHooks, [] {
  KrStackHooks part{};
  part.prepare_context = PrepareContext;
  return part;
}());

}  // namespace

void KrRenderInstallStackDrawing() { s_stack_drawing.install(); }

void KrRenderRemoveStackDrawing() { s_stack_drawing.remove(); }
