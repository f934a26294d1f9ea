// The engine's one reference to the open sockets' hooks.
#include "engine/runtime/net-sockets-hooks.h"

const KrSocketHooks *KrTheSocketHooks = nullptr;
