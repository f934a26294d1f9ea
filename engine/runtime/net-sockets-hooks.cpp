// The engine's one reference to the open sockets' hooks.
#include "engine/runtime/net-sockets-hooks.h"

KrSocketHooks KrTheSocketHooks;
KR_WIRING_TABLE(KrTheSocketHooks, KrSocketHooks);
