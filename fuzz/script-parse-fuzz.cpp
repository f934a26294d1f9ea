// The expression and chunk parsers: the input's first byte picks the parser
// (bit 2: a chunk, else an expression) and its form (bit 0: one factor, or a
// destination chunk; bit 1: commas join expressions), the rest is the text
// (UTF-8) read as a script of one line.
#include <new>

#include "engine/script/chunk.h"
#include "engine/script/expression-nodes.h"
#include "engine/script/script-point.h"
#include "fuzz/script-fuzz-support.h"

namespace {

const KrFuzzScript s_started;

void Parse(const KrFuzzInput &input, KrScriptPoint &reader) {
  const bool first = (input.choice & 1) != 0;
  if ((input.choice & 4) != 0) {
    KrChunk *chunk = new (std::nothrow) KrChunk(first);
    if (chunk == nullptr) __builtin_trap();
    (void)chunk->parse(reader, false);
    delete chunk;
    return;
  }
  KrExpression *root = nullptr;
  (void)reader.parseExpression(first, (input.choice & 2) != 0, root);
  delete root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const KrFuzzInput input(data, size);
  __KrString *text = KrFuzzScriptText(input.data, input.size);
  if (text == nullptr) return 0;
  {
    KrScriptPoint reader;
    if (!reader.initForObjectText(text, nullptr, nullptr)) __builtin_trap();
    Parse(input, reader);
  }
  KrValueRelease(text);
  KrFuzzScriptDone();
  return 0;
}
