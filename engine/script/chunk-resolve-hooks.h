// What resolving a chunk's object asks of the object model, which lies
// above the script core: the domains install these at start-up. Without
// them a chunk names no object beyond the one its script belongs to and
// what a text held in a variable names.
#pragma once

#include "engine/script/chunk.h"

struct KrChunkResolveHooks {
  // The object a source kind stands for that only the object model knows:
  // the default stack (none and destination), the menu object, the target,
  // the templates, the selected object, the top, click and mouse stacks and
  // the objects of the chunk functions. False, with the lookup's error
  // raised, when there is none.
  bool (*resolve_root)(KrExecContext &context, const KrChunk &chunk, KrChunkObjectRef &r_ref);
  // The owner of the object, in place; false with the error raised when it
  // has none.
  bool (*resolve_owner)(KrExecContext &context, KrChunkObjectRef &x_ref);
  // From the start through the chunk's stack, clip, background, card,
  // group and control components, in place; false with the error of the
  // first level that finds nothing.
  bool (*resolve_components)(KrExecContext &context, const KrChunk &chunk, KrChunkObjectRef &x_ref);
};

extern KrChunkResolveHooks KrTheChunkResolveHooks;
