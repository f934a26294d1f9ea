// What import and export share: the snapshots both take, each failure with
// the caller's error numbers, and the dither choice of an image's flags.
#pragma once

#include <cstdint>

#include "engine/exec/interface-import-export.h"

class KrObject;

struct KrSnapshotErrors {
  // A window id text that is no whole 32-bit number.
  uint16_t window;
  // The screen took nothing, or the object could not be drawn.
  uint16_t screen;
  uint16_t object;
};

// The screen's pixels in the rectangle, of the window whose id the text
// gives (none: the whole screen), on the display; needs privacy access
// (685). Null, with the error thrown, on failure.
KrImageBitmap *KrInterfaceSnapshotScreen(KrExecContext &context, __KrString *window, __KrString *display,
                                         KrRectangle rectangle, const KrPoint *size, const KrSnapshotErrors &errors);
// The object drawn at scale 1, with or without its effects; null, with the
// error thrown, on failure.
KrImageBitmap *KrInterfaceSnapshotObject(KrExecContext &context, KrObject *object, KrRectangle rectangle,
                                         bool with_effects, const KrPoint *size, const KrSnapshotErrors &errors);
