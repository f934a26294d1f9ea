// delete variable and the deletion of chunks of variables.
#include "engine/exec/engine-commands.h"
#include "engine/script/var-ref.h"

void KrEngineExecDeleteVariable(KrExecContext &context, KrVarRef *variable) {
  if (!variable->remove(context)) context.setStatus(kKrExecStatusError);
}

// Each range comes out of the variable's value as it is by then, so the
// earlier deletions of a list shift the later ones.
void KrEngineExecDeleteVariableChunks(KrExecContext &context, const KrVariableChunkRef *chunks, uint32_t count) {
  for (uint32_t index = 0; index < count; ++index) {
    const KrVariableChunkRef &chunk = chunks[index];
    const KrRange range =
        chunk.end < chunk.start ? KrRange{chunk.end, 0} : KrRange{chunk.start, chunk.end - chunk.start};
    if (!chunk.variable->deleteRange(context, range)) {
      if (!context.hasError()) context.setStatus(kKrExecStatusError);
      return;
    }
  }
}
