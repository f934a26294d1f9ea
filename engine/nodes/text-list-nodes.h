// The text functions of a parameter list: binaryEncode and binaryDecode,
// format, and matchText and matchChunk. Each holds its list as a chain of
// parameter records; binaryDecode, matchText and matchChunk store what they
// found into the containers their later parameters name.
#pragma once

#include "engine/nodes/function-nodes.h"

class KrParameter;

class KrTextListFunction : public KrFunctionNode<0> {
 public:
  ~KrTextListFunction() override;
  KrParameter *getParameters() const { return m_parameters; }

 protected:
  // "(" at least least parameters ")", the node's own error after the
  // list's otherwise. With escapes, a backslash in a quoted literal of the
  // list takes the next character into it, so that it can hold a quote.
  KrParseStatus parseList(KrScriptPoint &reader, uint32_t least, uint16_t error, bool escapes);

  KrParameter *m_parameters = nullptr;
};

class KrBinaryEncodeFunction final : public KrTextListFunction {
 public:
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override;
  void eval(KrExecContext &context, KrExecValue &r_value) override;
};

class KrBinaryDecodeFunction final : public KrTextListFunction {
 public:
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override;
  void eval(KrExecContext &context, KrExecValue &r_value) override;
};

class KrFormatFunction final : public KrTextListFunction {
 public:
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override;
  void eval(KrExecContext &context, KrExecValue &r_value) override;
};

// matchText, and matchChunk (chunk set), which answers the positions of
// the groups rather than their text.
class KrMatchChunkFunction final : public KrTextListFunction {
 public:
  explicit KrMatchChunkFunction(bool chunk) : m_chunk(chunk) {}
  bool isChunk() const { return m_chunk; }
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override;
  void eval(KrExecContext &context, KrExecValue &r_value) override;

 private:
  bool m_chunk;
};
