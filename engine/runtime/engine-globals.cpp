// The engine's global settings and state, each with its start-up default.
#include "engine/runtime/engine-globals.h"

uint32_t KrIdleRate = 200;
uint32_t KrMoveInterval = 20;
uint32_t KrMoveSpeed = 200;
double KrMaxWait = 60.0;
uint8_t KrLockMessages = 0;
uint32_t KrWaitDepth = 0;
uint32_t KrSignalCounts[2] = {0, 0};
uint32_t KrPendingUpdates = 0;

KrColor KrPenColor = {0, 0, 0};
KrColor KrBrushColor = {0, 0, 0};
KrColor KrSelectionHandleColor = {0, 0, 0};
KrColor KrHiliteColor = {0, 0, 0x8080};
KrColor KrAccentColor = {0, 0, 0x8080};

KrScreen *KrTheScreen = nullptr;
