// What the engine asks of the network domain's open sockets, which live two
// layers up: the wait's poll, the time-out sweep, closing the sockets of an
// object that goes, whether any socket keeps the engine alive, emptying
// the table at shutdown, and the events a platform delivers as window
// messages. The domain installs the table at start-up.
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
  // One event (the readiness bits of the socket events) or error number of
  // the system socket; a socket the table does not hold is ignored.
  KrHook<void(uint64_t socket, uint32_t event, uint32_t error)> windowEvent;
};
KR_HOOK_TABLE_MEMBERS(KrSocketHooks, "poll", "checkTimeouts", "closeForObject", "count", "finalize", "windowEvent");

extern KrSocketHooks KrTheSocketHooks;
