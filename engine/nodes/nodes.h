// The syntax-node library: the statement, function and operator factories
// over the keyword ids, which the script core asks through its factory
// hooks once they are installed.
#pragma once

#include <cstdint>

class KrStatement;
class KrExpression;

// Makes the script core build its statements, functions and operators
// through the factories below, and its dateTime sort read dates in every
// form of the dates domain. Start-up calls it before any script is
// compiled.
void KrNodesInstall();

// A new, unparsed statement node for a command id of table 3, owned by the
// caller. An id of no command is offered to the build flavour; when that
// has no node either, the answer is a plain statement. Null only when out
// of memory (the error pending).
KrStatement *KrNodesCreateStatement(uint16_t command_id);
// A new, unparsed function node for a function id of table 8; an id of no
// function is the build flavour's to answer, none by default.
KrExpression *KrNodesCreateFunction(uint16_t function_id);
// A new operator node, with its rank, for the operator ids whose classes
// live here; none for the others, which the script core makes.
KrExpression *KrNodesCreateOperator(uint16_t operator_id);
