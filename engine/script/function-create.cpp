// The function factory's entry: the installed factory's node for a function
// id of table 8. Without one every id answers none, which the parser
// reports as error 110.
#include "engine/script/expression-nodes.h"

KrExpression *KrNewFunction(uint16_t id) {
  return KrTheStatementFactory.createFunction(id);
}
