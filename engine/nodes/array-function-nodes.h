// The array function nodes: keys, extents, transpose, matrixmultiply,
// vectordotproduct, arrayencode and arraydecode.
#pragma once

#include "engine/nodes/function-nodes.h"

class KrArrayDecodeFunction final : public KrFunctionNode<1> {};
class KrArrayEncodeFunction final : public KrFunctionNode<2> {};
class KrExtentsFunction final : public KrFunctionNode<1> {};
class KrMatrixMultiplyFunction final : public KrFunctionNode<2> {};
class KrTransposeFunction final : public KrFunctionNode<1> {};
class KrVectorDotProductFunction final : public KrFunctionNode<2> {};

// keys: the kind of keys asked for, set by the parse.
class KrKeysFunction final : public KrFunctionNode<1> {
 public:
  uint16_t getKind() const { return m_kind; }

 private:
  uint16_t m_kind = 0;
};
