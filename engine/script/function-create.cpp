// The function factory's entry: the installed factory's node for a function
// id of table 8. Without one every id answers none, and the parser reads the
// word as a name or reports it.
#include "engine/script/expression-nodes.h"

KrExpression *KrNewFunction(uint16_t id) {
  return KrTheStatementFactory.createFunction != nullptr ? KrTheStatementFactory.createFunction(id) : nullptr;
}
