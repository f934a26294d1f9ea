// The syntax-node library: the statement, function and operator factories
// over the keyword ids, which the script core's KrNewStatement,
// KrNewFunction and KrNewOperator ask once they are installed.
#pragma once

// Makes the script core build its statements, functions and operators
// through the node factories, and its dateTime sort read dates in every
// form of the dates domain. Start-up calls it before any script is
// compiled.
void KrNodesInstall();

