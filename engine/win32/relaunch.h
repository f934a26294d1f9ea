// Single-instance relaunch: a second start of the program offers the name of
// its default stack to an instance that is already running, which takes the
// relaunch over so that the second one can end.
#pragma once

struct __KrString;

// True when a running instance accepted the stack name.
bool KrRelaunchHandOver(__KrString *stack_name);
