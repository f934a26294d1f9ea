// The engine's global settings and state, each with its start-up default.
#pragma once

#include <cstdint>

class KrScreen;

// A colour of the engine: three 16-bit channels.
struct KrColor {
  uint16_t red;
  uint16_t green;
  uint16_t blue;
};

// Milliseconds between idle messages (the idlerate property).
extern uint32_t KrIdleRate;
// Milliseconds between steps of moving objects (the syncrate property).
extern uint32_t KrMoveInterval;
// Pixels per second of a move given no duration (the movespeed property).
extern uint32_t KrMoveSpeed;
// Seconds the main loop waits at most.
extern double KrMaxWait;
// The lockmessages property.
extern uint8_t KrLockMessages;
// How many waits are running, one inside the other.
extern uint32_t KrWaitDepth;
// Signals received and not yet sent to scripts: signal 1, then signal 2.
extern uint32_t KrSignalCounts[2];
// Bits of the redraw work the main loop still has to do.
extern uint32_t KrPendingUpdates;

// Colour properties the display publishes when it is made.
extern KrColor KrPenColor;
extern KrColor KrBrushColor;
extern KrColor KrSelectionHandleColor;
extern KrColor KrHiliteColor;
extern KrColor KrAccentColor;

// The engine's one display object.
extern KrScreen *KrTheScreen;
