// An environment of another scripting language that the platform runs
// (JavaScript for proxy auto-configuration): the engine defines native
// functions in it, runs a script and calls the functions the script made.
// Texts crossing it are zero-terminated UTF-8; those it answers come from the
// foundation's allocator and the receiver frees them (KrMemoryDeallocate).
#pragma once

#include <cstdint>

// A native function offered to the scripts: the argument texts and their
// count in, a new text or null (no value) out.
using KrScriptEnvironmentCallback = char *(*)(const char *const *arguments, uint32_t count);

class KrScriptEnvironment {
 public:
  KrScriptEnvironment(const KrScriptEnvironment &) = delete;
  KrScriptEnvironment &operator=(const KrScriptEnvironment &) = delete;

  // Made with one reference; the last release destroys it.
  virtual void retain() = 0;
  virtual void release() = 0;
  virtual bool define(const char *name, KrScriptEnvironmentCallback callback) = 0;
  // The script's value as text, null when it did not run.
  virtual char *run(const char *script) = 0;
  // The function's answer as text, null when there is none.
  virtual char *call(const char *name, const char *const *arguments, uint32_t count) = 0;

 protected:
  KrScriptEnvironment() = default;
  virtual ~KrScriptEnvironment() = default;
};
