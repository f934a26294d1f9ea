// Canvas path values: an immutable graphics path in a custom value of the
// type "com.brindlex.canvas.Path", made from a text of path instructions in
// the SVG path-data grammar (M L H V C S Q T A Z, and their relative lower
// case forms) and printed back as one.
#pragma once

#include "foundation/value.h"

struct KrGPath;

// The value type and the error a text that does not parse throws; both are
// made on first use.
extern __KrTypeInfo *kKrCanvasPathTypeInfo;
extern __KrTypeInfo *kKrCanvasSVGPathParseErrorTypeInfo;

// A new path value from the instruction text. A text that does not parse
// throws "com.brindlex.canvas.SVGPathParseError" (message "Unable to parse
// path data: "<reason>" at position <position>", the position counting from
// 1); false with that error, or an out-of-memory one, pending. The empty text
// gives the empty path.
[[nodiscard]] bool KrCanvasPathMakeWithInstructionsAsString(__KrString *instructions, __KrValue *&r_path);
// The instruction text of a path: absolute M, L, C, Q and Z commands, the
// numbers as "%f", a letter written only when the command changes.
[[nodiscard]] bool KrCanvasPathGetInstructionsAsString(__KrValue *path, __KrString *&r_instructions);
// The graphics path a path value holds (borrowed), null for any other value.
KrGPath *KrCanvasPathGetGPath(__KrValue *path);
