// What resolving a chunk's object asks of the object model, which lies
// above the script core: the domains install these at start-up.
#pragma once

#include "engine/runtime/wiring.h"
#include "engine/script/chunk.h"

struct KrChunkResolveHooks {
  // The object a source kind stands for that only the object model knows:
  // the default stack (none and destination), the menu object, the target,
  // the templates, the selected object, the top, click and mouse stacks and
  // the objects of the chunk functions. False, with the lookup's error
  // raised, when there is none.
  KrHook<bool(KrExecContext &context, const KrChunk &chunk, KrChunkObjectRef &r_ref)> resolve_root;
  // The owner of the object, in place; false with the error raised when it
  // has none.
  KrHook<bool(KrExecContext &context, KrChunkObjectRef &x_ref)> resolve_owner;
  // From the start through the chunk's stack, clip, background, card,
  // group and control components, in place; false with the error of the
  // first level that finds nothing.
  KrHook<bool(KrExecContext &context, const KrChunk &chunk, KrChunkObjectRef &x_ref)> resolve_components;
};
KR_HOOK_TABLE_MEMBERS(KrChunkResolveHooks, "resolve_root", "resolve_owner", "resolve_components");

extern KrChunkResolveHooks KrTheChunkResolveHooks;
