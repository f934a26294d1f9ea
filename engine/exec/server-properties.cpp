// The server properties' fixed bodies.
#include "engine/exec/server-properties.h"

namespace {

// Answers each property read with a constant and drops each write, so no state is kept and a value
// that was set does not show in a later read. The numeric reads assign their constant directly,
// while the three session texts go through one helper. The context goes unused throughout.
constexpr uint32_t kErrorModeNone = 0;
constexpr uint32_t kLineEndingsCRLF = 2;
constexpr uint32_t kTextEncodingNative = 0;

// The retain gives each caller a reference of its own; without it, the caller's release would take
// one from the shared string.
void EmptyText(__KrString *&r_value) { r_value = KrValueRetain(kKrEmptyString); }

}  // namespace

void KrServerGetErrorMode(KrExecContext &, uint32_t &r_value) { r_value = kErrorModeNone; }
void KrServerSetErrorMode(KrExecContext &, uint32_t) {}
void KrServerGetOutputLineEndings(KrExecContext &, uint32_t &r_value) { r_value = kLineEndingsCRLF; }
void KrServerSetOutputLineEndings(KrExecContext &, uint32_t) {}
void KrServerGetOutputTextEncoding(KrExecContext &, uint32_t &r_value) { r_value = kTextEncodingNative; }
void KrServerSetOutputTextEncoding(KrExecContext &, uint32_t) {}
void KrServerGetSessionLifetime(KrExecContext &, uint32_t &r_value) { r_value = 0; }
void KrServerSetSessionLifetime(KrExecContext &, uint32_t) {}

void KrServerGetSessionSavePath(KrExecContext &, __KrString *&r_value) { EmptyText(r_value); }
void KrServerSetSessionSavePath(KrExecContext &, __KrString *) {}
void KrServerGetSessionCookieName(KrExecContext &, __KrString *&r_value) { EmptyText(r_value); }
void KrServerSetSessionCookieName(KrExecContext &, __KrString *) {}
void KrServerGetSessionId(KrExecContext &, __KrString *&r_value) { EmptyText(r_value); }
void KrServerSetSessionId(KrExecContext &, __KrString *) {}
