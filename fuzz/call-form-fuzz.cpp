// The call forms of function nodes: the input's first byte picks the form
// (its low four bits) and whether "the" came before the word (bit 4); the
// rest is the text after the function word, read as a script of one line by
// a node that keeps whatever the form's reader fills and is then destroyed.
#include <new>

#include "engine/script/chunk.h"
#include "engine/script/parameter.h"
#include "engine/script/statement-nodes.h"
#include "fuzz/script-fuzz-support.h"

namespace {

const KrFuzzScript s_started;

class CallFormNode final : public KrExpression {
 public:
  explicit CallFormNode(uint8_t form) : m_form(form) {}
  ~CallFormNode() override {
    releaseArguments(m_arguments, kMostArguments);
    delete m_chunk;
    KrParameterListDelete(m_chain);
  }

  KrParseStatus parse(KrScriptPoint &reader, bool after_the) override {
    KrExpression **slots = m_arguments;
    switch (m_form % 13) {
      case 0: return parseNoParameterFunction(reader, after_the);
      case 1: return parseOneArgument(reader, slots[0], after_the);
      case 2: return parseOptionalArgument(reader, slots[0], after_the);
      case 3: return parseUpToTwoArguments(reader, slots[0], slots[1], after_the);
      case 4: return parseOneOrTwoArguments(reader, slots[0], slots[1], after_the);
      case 5: return parseArgumentRange(reader, after_the, 2, 2, slots);
      case 6: return parseArgumentRange(reader, after_the, 2, 3, slots);
      case 7: return parseArgumentRange(reader, after_the, 4, 5, slots);
      case 8: return parseArgumentRange(reader, after_the, 6, 6, slots);
      case 9: return parseParameterList(reader, m_chain);
      case 10: return parseObjectArgument(reader, after_the, true, m_chunk);
      case 11: return parseObjectArgument(reader, after_the, false, m_chunk);
      default: return parseNoArguments(reader);
    }
  }

 private:
  const uint8_t m_form;
  KrExpression *m_arguments[kMostArguments] = {};
  KrChunk *m_chunk = nullptr;
  KrParameter *m_chain = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const KrFuzzInput input(data, size);
  __KrString *text = KrFuzzScriptText(input.data, input.size);
  if (text == nullptr) return 0;
  {
    KrScriptPoint reader;
    if (!reader.initForObjectText(text, nullptr, nullptr)) __builtin_trap();
    CallFormNode *node = new (std::nothrow) CallFormNode(input.choice & 0x0F);
    if (node == nullptr) __builtin_trap();
    (void)node->parse(reader, (input.choice & 0x10) != 0);
    delete node;
  }
  KrValueRelease(text);
  KrFuzzScriptDone();
  return 0;
}
