// The factory of built-in function nodes by their ids of table 8. This build
// has no function node classes yet, so every id answers none and the parser
// reads the word as a name or reports it.
#include "engine/script/expression-nodes.h"

KrExpression *KrFunctionCreate(uint16_t) {
  return nullptr;
}
