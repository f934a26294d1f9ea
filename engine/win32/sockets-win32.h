// The start of the socket library for the engine's sockets, and the hidden
// window whose messages carry their events to the socket layer.
#pragma once

#include <cstdint>

// Set once the socket library has started; a failed start is tried again.
extern bool KrSocketsStarted;
// The hidden window "Krsocket" (a window handle) that the socket library
// posts each socket's events to as kKrSocketMessage; null before the start,
// without a user interface, or when no screen has registered its class.
extern void *KrSocketWindow;
constexpr uint32_t kKrSocketMessage = 1024;

// Starts the socket library (version 1.1) once and makes the window; a
// failure leaves its message in the result. Answers whether the library
// runs, with the C runtime error number cleared.
bool KrSocketsStart();

// Start-up's reading of the proxy setting of the user's Internet settings
// into KrHttpProxy, when the setting is on.
void KrWin32ReadProxySetting();
