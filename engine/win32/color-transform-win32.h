// Colour transforms over the system's colour management (mscms): the
// calibrated colour space an image describes, worked out as the system
// takes it, and the matrix arithmetic behind it.
#pragma once

#include <windows.h>

#include "engine/runtime/display.h"

struct KrWin32Chromaticity {
  float x, y;
};
struct KrWin32Vector3 {
  float v[3];
};
// Rows of columns: m[row][column].
struct KrWin32Matrix3 {
  float m[3][3];
};

// The matrix from linear RGB of the primaries to CIE XYZ, scaled so that
// RGB (1, 1, 1) is the white point at luminance 1, and that white point in
// XYZ; false when the primaries do not span the colour space.
bool KrWin32RgbToXyzMatrix(KrWin32Chromaticity white, KrWin32Chromaticity red, KrWin32Chromaticity green,
                           KrWin32Chromaticity blue, KrWin32Vector3 &r_white, KrWin32Matrix3 &r_matrix);
// False, r_inverse unchanged, when the determinant is 0.
bool KrWin32Matrix3Invert(const KrWin32Matrix3 &matrix, KrWin32Matrix3 &r_inverse);

// The system's record of a calibrated RGB description: end points from the
// matrix, the gamma in the system's fixed point; false for degenerate
// primaries.
bool KrWin32CalibratedColorSpace(const KrColorTransformDescription &description, LOGCOLORSPACEA &r_space);
