// What the engine asks of the network domain's open sockets, which live two
// layers up: the wait's poll, the time-out sweep, closing the sockets of an
// object that goes, whether any socket keeps the engine alive, and emptying
// the table at shutdown. The domain installs the table at start-up.
#pragma once

#include <cstdint>

#include "engine/runtime/wiring.h"

class KrObject;

struct KrSocketHooks {
  // Services the sockets for up to timeout seconds; true when anything
  // happened.
  KrHook<bool(double timeout)> poll;
  // Answers when the sweep next wants to run.
  KrHook<double(double now)> checkTimeouts;
  KrHook<void(KrObject *object)> closeForObject;
  KrHook<uint32_t()> count;
  KrHook<void()> finalize;
};
KR_HOOK_TABLE_MEMBERS(KrSocketHooks, "poll", "checkTimeouts", "closeForObject", "count", "finalize");

extern KrSocketHooks KrTheSocketHooks;
