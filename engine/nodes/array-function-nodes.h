// The array function nodes: keys, extents, transpose, matrixmultiply,
// vectordotproduct, arrayencode and arraydecode.
#pragma once

#include "engine/nodes/function-nodes.h"

class KrArrayDecodeFunction final : public KrFunctionNode<1> {
 public:
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override;
  void eval(KrExecContext &context, KrExecValue &r_value) override;
};
class KrArrayEncodeFunction final : public KrFunctionNode<2> {
 public:
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override;
  void eval(KrExecContext &context, KrExecValue &r_value) override;
};
class KrExtentsFunction final : public KrFunctionNode<1> {
 public:
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override;
  void eval(KrExecContext &context, KrExecValue &r_value) override;
};
class KrMatrixMultiplyFunction final : public KrFunctionNode<2> {
 public:
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override;
  void eval(KrExecContext &context, KrExecValue &r_value) override;
};
class KrTransposeFunction final : public KrFunctionNode<1> {
 public:
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override;
  void eval(KrExecContext &context, KrExecValue &r_value) override;
};
class KrVectorDotProductFunction final : public KrFunctionNode<2> {
 public:
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override;
  void eval(KrExecContext &context, KrExecValue &r_value) override;
};

// The kinds of keys: of an expression's array, or of one of the clipboard
// and drag data arrays.
enum KrKeysKind : uint16_t {
  kKrKeysOfExpression = 0,
  kKrKeysOfClipboardData = 1,
  kKrKeysOfDragData = 2,
  kKrKeysOfRawClipboardData = 3,
  kKrKeysOfRawDragData = 4,
  kKrKeysOfFullClipboardData = 5,
  kKrKeysOfFullDragData = 6,
};

// keys: the kind of keys asked for, set by the parse.
class KrKeysFunction final : public KrFunctionNode<1> {
 public:
  uint16_t getKind() const { return m_kind; }
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override;
  void eval(KrExecContext &context, KrExecValue &r_value) override;

 private:
  uint16_t m_kind = kKrKeysOfExpression;
};
