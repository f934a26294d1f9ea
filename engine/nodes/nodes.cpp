// Installing the node factories into the script core's hooks.
#include "engine/nodes/nodes.h"

#include "engine/script/exec-context.h"

void KrNodesInstall() {
  KrTheStatementFactory.createCommand = KrNodesCreateStatement;
  KrTheStatementFactory.createFunction = KrNodesCreateFunction;
  KrTheStatementFactory.createOperator = KrNodesCreateOperator;
}
