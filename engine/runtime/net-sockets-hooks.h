// What the engine asks of the network domain's open sockets, which live two
// layers up: the wait's poll, the time-out sweep, closing the sockets of an
// object that goes, whether any socket keeps the engine alive, and emptying
// the table at shutdown. The domain installs the table at start-up; until
// then the engine has no sockets.
#pragma once

#include <cstdint>

class KrObject;

struct KrSocketHooks {
  // Services the sockets for up to timeout seconds; true when anything
  // happened.
  bool (*poll)(double timeout);
  // Answers when the sweep next wants to run.
  double (*checkTimeouts)(double now);
  void (*closeForObject)(KrObject *object);
  uint32_t (*count)();
  void (*finalize)();
};

extern const KrSocketHooks *KrTheSocketHooks;
